#pragma once

// The short messages the operator sees about the outputs: the screen status
// line, the banners over the window, the toasts and whether anything is on
// air.

#include "kelvra/appcore/core/effects.hpp"
#include "kelvra/ipc/protocol.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/show/clock.hpp"
#include "kelvra/show/state.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::appcore {

// What the console knows of the output renderer.
struct RendererStatus {
    enum class Case { Starting, Live, Reconnecting, Down, NotFound };
    Case kind = Case::Starting;
    std::string reason; // Down

    friend bool operator==(const RendererStatus&, const RendererStatus&) = default;
};

struct ScreenStatus {
    enum class Tone { Neutral = 0, Good = 1, Warning = 2, Error = 3 };
    std::string_view key;
    Tone tone = Tone::Neutral;

    friend bool operator==(const ScreenStatus&, const ScreenStatus&) = default;
};

ScreenStatus screen_status(const RendererStatus& status, const std::vector<std::string>& audience,
                           const std::vector<ipc::DisplayInfo>& displays);

enum class Banner { Down, Unplugged, Recap };

struct RecapInput {
    std::optional<show::Instant> last_presented;
    show::Instant now;
    model::Date today;
    std::optional<model::Date> service_date;
    std::optional<model::Date> dismissed_on;
    std::optional<model::Date> opened_on;
    bool busy = false;
    bool blocked = false;
    bool no_history = false;
};

bool recap_reminder(const RecapInput& input);

std::vector<Banner> banners(const RendererStatus& status, const std::vector<std::string>& audience,
                            const std::vector<ipc::DisplayInfo>& displays, const std::optional<RecapInput>& recap);

// Something is on the audience or stage screen; `extra`: a media cue is loaded.
bool on_air(const show::OutputState& state, bool extra);

// The two toast slots of the window: a sticky toast stays until replaced or
// dismissed, a plain one for five seconds.
struct Toasts {
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds transient_time { 5 };

    std::optional<Toast> sticky;
    std::optional<Toast> transient;
    Clock::time_point expires {};

    void show(Toast toast, Clock::time_point now);
};

}
