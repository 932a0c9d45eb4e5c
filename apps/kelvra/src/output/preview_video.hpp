#pragma once

// The console's own muted copy of the video on the outputs (or of the one
// prepared), kept in step with the renderer by the preview tick.

#include "kelvra/appcore/media/desk.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelvra::console {

// A preview player: shows the frame at a position, or runs along.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;
    virtual void follow(std::uint64_t position_ms, bool playing, std::chrono::nanoseconds since_position) = 0;
    // True when a new frame is ready.
    virtual bool poll() = 0;
    virtual const std::filesystem::path& path() const = 0;
};

using PreviewOpener
    = std::function<std::expected<std::unique_ptr<PreviewPlayer>, std::string>(const std::filesystem::path&, std::uint32_t)>;

struct PreviewSource {
    enum class Kind { Armed, Live };
    Kind kind = Kind::Live;
    std::string file;
    std::uint64_t cue = 0;
    std::uint64_t position_ms = 0;
    bool playing = false;
};

// The live video unless it is stopping, else the prepared one, else none.
std::optional<PreviewSource> preview_source(const appcore::MediaDesk& desk);

class PreviewTick {
public:
    using Clock = std::chrono::steady_clock;

    explicit PreviewTick(PreviewOpener opener) : opener_(std::move(opener)) { }

    struct Result {
        bool video = false;  // there is a video to preview: tick again in 8 ms
        bool redraw = false; // the preview region shows something new
    };
    // `perf`: KELVRA_PERF is set now.
    Result run(const std::optional<PreviewSource>& source, const std::filesystem::path& library, Clock::time_point now,
        bool perf);

    bool showing() const { return video_.has_value(); }

private:
    struct Video {
        PreviewSource::Kind kind = PreviewSource::Kind::Live;
        std::uint64_t cue = 0;
        std::unique_ptr<PreviewPlayer> player;
        std::uint64_t position = 0;
        Clock::time_point position_since;
        std::optional<Clock::time_point> perf_since;
        std::uint32_t frames = 0;
        Clock::time_point window_since;
    };

    bool keeps(const PreviewSource& source, const std::filesystem::path& path, Clock::time_point now);
    void open(const PreviewSource& source, const std::filesystem::path& path, Clock::time_point now, bool perf);
    void count_frame(Clock::time_point now);

    PreviewOpener opener_;
    std::optional<Video> video_;
};

}
