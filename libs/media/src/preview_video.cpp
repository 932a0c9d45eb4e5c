/*
 * Keeps a preview player in step with a cue. follow works out where the cue should be, seeks on
 * the first ready call and when far off, and otherwise nudges the playback rate up or down by at
 * most a tenth. poll hands the player's newest frame to m_frame. m_rate records the last rate
 * given, so set_rate is called only when the wanted rate differs by more than rate_step.
 * m_last_seek limits how often seeks happen, and preview_size picks an even-sided size within a
 * 16:9 box.
 */
#include "kelvra/media/preview_video.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::media {

namespace {

// Closer than this the preview is in step with a playing cue.
constexpr double in_step = 0.03;
// A paused preview this close stays where it is.
constexpr double paused_in_step = 0.04;
// Seconds that must pass between seeks while paused.
constexpr double paused_seek_spacing = 0.1;
// Further behind or ahead than this a playing preview seeks, at most once
// per spacing; nearer, it plays up to 10 % faster or slower.
constexpr double far_off = 1.0;
constexpr double far_seek_spacing = 1.0;
constexpr double largest_correction = 0.1;
constexpr double rate_step = 0.005;

// Rounds, keeps at least 2, then drops an odd pixel: 179.4 becomes 178, 181.5 becomes 182.
std::uint32_t even_side(double length)
{
    const double rounded = std::round(length);
    const double kept = std::clamp(rounded, 2.0, double(std::numeric_limits<std::uint32_t>::max()));
    const auto side = static_cast<std::uint32_t>(kept);
    return side - side % 2;
}

}

double steady_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Size preview_size(double natural_width, double natural_height, std::uint32_t largest_width)
{
    const double box_width = largest_width;
    const double box_height = box_width * 9.0 / 16.0;
    if (!(natural_width > 0) || !(natural_height > 0)) {
        // With no natural size the whole 16:9 box is used, evened; e.g. 1001 gives 1000 × 562.
        const std::uint32_t height = largest_width * 9 / 16;
        return { largest_width - largest_width % 2, height - height % 2 };
    }
    // e.g. 1920 × 1080 with largest width 640: box 640 × 360, scale 1/3, so 640 × 360.
    const double scale = std::min({ box_width / natural_width, box_height / natural_height, 1.0 });
    return { even_side(natural_width * scale), even_side(natural_height * scale) };
}

// Starting the last seek at minus infinity lets the first seek pass either spacing test.
PreviewVideo::PreviewVideo(std::unique_ptr<PreviewPlayer> player, HostClock clock)
    : m_player(std::move(player))
    , m_clock(std::move(clock))
    , m_last_seek(-std::numeric_limits<double>::infinity())
{
}

bool PreviewVideo::poll()
{
    return m_player->take_frame(m_frame);
}

void PreviewVideo::follow(std::uint64_t position_ms, bool playing, std::chrono::duration<double> elapsed)
{
    double target = static_cast<double>(position_ms) / 1000.0;
    if (playing)
        target += elapsed.count();
    // Returning before m_started is set means the first call made while the player is ready
    // performs the initial sync.
    if (!m_player->ready())
        return;
    const double now = m_clock();
    const double current = m_player->position();
    const double drift = std::fabs(current - target);

    if (!m_started) {
        m_started = true;
        if (drift > in_step)
            seek(target, now);
        if (playing)
            play_at_normal_rate();
        return;
    }
    if (!playing) {
        if (std::fabs(m_rate) > rate_step)
            give_rate(0.0);
        if (drift > paused_in_step && now - m_last_seek >= paused_seek_spacing)
            seek(target, now);
        return;
    }
    if (!m_player->playing()) {
        // Asked to play and waiting: leave it be.
        if (m_rate == 0.0)
            play_at_normal_rate();
        return;
    }
    // Far off but seeked under a second ago, it falls through to the clamped rate correction.
    if (drift > far_off && now - m_last_seek >= far_seek_spacing) {
        seek(target, now);
        return;
    }
    if (drift > in_step) {
        // Half the drift, at most 0.1: 0.2 s ahead gives rate 0.9, 0.5 s behind gives 1.1.
        const double correction = std::clamp((current - target) * 0.5, -largest_correction, largest_correction);
        const double wanted = 1.0 - correction;
        if (std::fabs(wanted - m_rate) > rate_step)
            give_rate(wanted);
        return;
    }
    play_at_normal_rate();
}

void PreviewVideo::seek(double target, double now)
{
    // Seconds to milliseconds, with targets before the start sent as 0.
    m_player->seek(static_cast<std::uint64_t>(std::max(0.0, std::round(target * 1000.0))));
    m_last_seek = now;
}

void PreviewVideo::play_at_normal_rate()
{
    if (std::fabs(m_rate - 1.0) > rate_step)
        give_rate(1.0);
}

void PreviewVideo::give_rate(double rate)
{
    m_rate = rate;
    m_player->set_rate(rate);
}

}
