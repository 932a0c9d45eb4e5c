#pragma once

// A renderer for the picture thread's tests: it fills each picture with one
// colour, records what it drew, may hold a render until the test lets it go,
// and fails the sizes it is told to.

#include "pictures/picture_thread.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvra::console::pictures::testing {

struct FakeState {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::filesystem::path> roots; // one per renderer source call
    std::vector<std::pair<std::uint32_t, std::uint32_t>> drawn;
    std::vector<std::string> drawn_first_lines;
    std::uint32_t failing_width { 0 };
    bool hold { false };   // renders wait while set
    bool holding { false }; // a render is waiting
    bool refuse { false }; // the renderer cannot be made
    int alive { 0 };
    int made { 0 };

    // Waits, within a generous limit, until `ready` holds.
    template <typename Ready>
    bool wait_for(Ready ready)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), ready);
    }
    void release()
    {
        std::lock_guard guard(lock);
        hold = false;
        changed.notify_all();
    }
};

// Red 200, green 100, blue 50: BGRA bytes 50, 100, 200, 255.
inline constexpr std::uint8_t fake_red = 200;
inline constexpr std::uint8_t fake_green = 100;
inline constexpr std::uint8_t fake_blue = 50;

class FakeRenderer final : public PictureRenderer {
public:
    explicit FakeRenderer(std::shared_ptr<FakeState> state);
    ~FakeRenderer() override;

    std::expected<render::Bitmap, std::string> render_transparent(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) override;
    std::expected<render::SlideWithText, std::string> render_with_text(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) override;
    render::RenderTimings timings() const override;

private:
    std::expected<render::Bitmap, std::string> draw(const show::AudienceState& audience, std::uint32_t width,
        std::uint32_t height, bool bgra);
    std::shared_ptr<FakeState> m_state;
};

RendererSource fake_renderers(std::shared_ptr<FakeState> state);

}
