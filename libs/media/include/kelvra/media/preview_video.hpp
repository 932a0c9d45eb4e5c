#pragma once

// The console's own small, silent copy of the video the audience screens
// play, kept in step with the live player's reported position.

#include "kelvra/media/media.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace kelvra::media {

// The player a preview drives: mpv in the console, a fake in tests.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;
    // The file is loaded and can play.
    virtual bool ready() = 0;
    // Seconds into the file; 0 when unknown.
    virtual double position() = 0;
    // Moving now (asked to play and neither waiting nor seeking).
    virtual bool playing() = 0;
    // 0 pauses; any other rate plays at that speed.
    virtual void set_rate(double rate) = 0;
    // To the millisecond, exactly (not to a key frame).
    virtual void seek(std::uint64_t ms) = 0;
    // Draws the newest frame into `frame` when there is one not yet taken.
    virtual bool take_frame(Image& frame) = 0;
};

// Seconds on the host's monotonic clock.
using HostClock = std::function<double()>;
double steady_seconds();

// The frame size for a video of the natural (upright) size within
// `largest_width` and 16:9 of it: never enlarged, even on both sides, at
// least 2; an unknown size counts as filling the box.
Size preview_size(double natural_width, double natural_height, std::uint32_t largest_width);

class PreviewVideo {
public:
    static constexpr std::uint32_t console_width = 640;

    // mpv, muted and without a display, reading only the file itself; off
    // the application's thread: "not on the main thread"; anything but a
    // regular media file: "file not found" or the probe's reason.
    static std::expected<PreviewVideo, std::string> open(
        const std::filesystem::path& path, std::uint32_t largest_width, HostClock clock = steady_seconds);

    PreviewVideo(std::unique_ptr<PreviewPlayer> player, HostClock clock);

    // Takes a new frame when one is ready; true when it did.
    bool poll();
    const Image& frame() const { return m_frame; }

    // Follows the live cue: its last reported position, whether it plays
    // and how long ago the position was reported.
    void follow(std::uint64_t position_ms, bool playing, std::chrono::duration<double> elapsed);
    // An exact seek, remembered as the last at `now`.
    void seek(double target, double now);

private:
    void play_at_normal_rate();
    void give_rate(double rate);

    std::unique_ptr<PreviewPlayer> m_player;
    HostClock m_clock;
    Image m_frame;
    double m_last_seek;
    double m_rate { 0.0 };
    bool m_started { false };
};

}
