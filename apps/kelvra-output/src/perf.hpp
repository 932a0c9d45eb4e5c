#pragma once

#include "glass.hpp"

#include "kelvra/render/video_source.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kelvra::render {
enum class Shows;
}

// The renderer's frame timing log: how long frames take, how regularly the
// audience window is presented, how soon a new state and a started video cue
// are on screen, and how evenly video frames reach the glass. Switched on by
// KELVRA_PERF=1 and summarised every 5 seconds; off, it costs nothing.
namespace kelvra::output::perf {

using Clock = std::chrono::steady_clock;
using WallClock = std::chrono::system_clock;

// The steady clock is also the media clock of video and on-glass times.
struct Clocks {
    std::function<Clock::time_point()> steady = [] { return Clock::now(); };
    std::function<WallClock::time_point()> wall = [] { return WallClock::now(); };
};

// A presented video frame still waiting for its on-glass time.
struct Pending {
    glass::Drawable drawable;
    double started_host = 0; // media clock seconds of the frame's present
    render::Shown shown;
};

class Perf {
public:
    // Off.
    Perf();
    Perf(Perf&&) noexcept;
    Perf& operator=(Perf&&) noexcept;
    ~Perf();

    // On exactly when KELVRA_PERF is "1"; then KELVRA_PERF_FRAMES names the
    // frame file, one line per presented video frame.
    static Perf from_env(Clocks clocks = {});

    bool enabled() const { return active_ != nullptr; }

    // After every present of the audience window, and after the window's
    // glass::note_swapped: `frame_start` is the clock reading taken right
    // after the frame was acquired, `cue_playing` whether a video cue is on
    // air, `animated` whether the compositor asked for another frame, `shown`
    // the video frame on screen.
    void presented(Clock::time_point frame_start, render::Shows shows, bool cue_playing, bool animated,
        std::optional<render::Shown> shown);

    // When a new state is taken: its trace ends at the first complete present.
    void start_state_trace(std::uint64_t revision);
    // When a cue is played unpaused: its trace ends when its picture is shown.
    void start_cue_trace(std::uint64_t seq);
    // How long a new state took to reach the compositor.
    void add_apply(Clock::duration took);
    // How long a preview picture took to prepare.
    void add_preview(Clock::duration took);

private:
    struct Active;
    explicit Perf(std::unique_ptr<Active> active);

    std::unique_ptr<Active> active_;
};

}
