/*
 * Keeps the console's preview of the outputs' video. preview_source picks the live cue unless it
 * is stopping, else the prepared video. PreviewTick::run is called each tick with that choice:
 * keeps decides whether the open player can stay, open replaces it through the injected opener,
 * and the player then follows the source's position. count_frame logs the time to the first frame
 * and the frame rate when perf logging is on.
 */
#include "output/preview_video.hpp"

#include "kelvra/base/log.hpp"

namespace kelvra::console {

namespace {

constexpr std::uint32_t preview_max_width = 640;

}

std::optional<PreviewSource> preview_source(const appcore::MediaDesk& desk)
{
    const std::optional<show::CueStatus>& live = desk.status().video;
    if (live && live->state != show::CueState::Stopping)
        return PreviewSource { PreviewSource::Kind::Live, live->cue.path, live->cue.id, live->position_ms,
            live->state == show::CueState::Playing };
    if (const auto& prepared = desk.prepared())
        return PreviewSource { PreviewSource::Kind::Armed, prepared->path, 0, prepared->start_ms, false };
    return std::nullopt;
}

bool PreviewTick::keeps(const PreviewSource& source, const std::filesystem::path& path, Clock::time_point now)
{
    using Kind = PreviewSource::Kind;
    if (!video_)
        return false;
    Video& video = *video_;
    // An armed player serves any armed source without a path check, but a live player never goes
    // back to armed.
    if (video.kind == Kind::Armed && source.kind == Kind::Armed)
        return true;
    if (video.kind == Kind::Live && source.kind == Kind::Armed)
        return false;
    if (video.kind == Kind::Live && source.cue == video.cue)
        return true;
    // A new live cue keeps an armed or live player only when it shows the same file, and the
    // player then becomes live for that cue.
    if (video.player->path() != path)
        return false;
    // Going live from armed restarts the perf timing, so the first-frame log is reported against
    // go-live.
    if (video.kind == Kind::Armed && video.perf_since) {
        video.perf_since = now;
        video.frames = 0;
        video.window_since = now;
    }
    video.kind = Kind::Live;
    video.cue = source.cue;
    video.position = source.position_ms;
    video.position_since = now;
    return true;
}

void PreviewTick::open(const PreviewSource& source, const std::filesystem::path& path, Clock::time_point now, bool perf)
{
    // The old player is dropped before opening, so a failed open leaves no video at all.
    video_.reset();
    auto player = opener_(path, preview_max_width);
    if (!player) {
        base::log("[preview] video {}: {}", path.string(), player.error());
        return;
    }
    video_ = Video { source.kind, source.kind == PreviewSource::Kind::Live ? source.cue : 0, std::move(*player),
        source.position_ms, now, perf ? std::optional(now) : std::nullopt, 0, now };
}

void PreviewTick::count_frame(Clock::time_point now)
{
    Video& video = *video_;
    if (!video.perf_since)
        return;
    // Logs once, only for the first frame after the perf timing started or restarted.
    if (video.frames == 0 && video.window_since == *video.perf_since)
        base::log("[perf] preview video first frame {} ms after {}",
            std::chrono::duration_cast<std::chrono::milliseconds>(now - *video.perf_since).count(),
            video.kind == PreviewSource::Kind::Armed ? "arming" : "go-live");
    ++video.frames;
    const auto elapsed = now - video.window_since;
    // Every 5 s the frame count is logged as a rate and counting begins again; 150 frames over 5 s
    // logs 30.0 fps.
    if (elapsed >= std::chrono::seconds(5)) {
        base::log("[perf] preview video {:.1f} fps", video.frames / std::chrono::duration<double>(elapsed).count());
        video.frames = 0;
        video.window_since = now;
    }
}

PreviewTick::Result PreviewTick::run(const std::optional<PreviewSource>& source, const std::filesystem::path& library,
    Clock::time_point now, bool perf)
{
    if (!source) {
        const bool had = video_.has_value();
        video_.reset();
        return Result { false, had };
    }
    const std::filesystem::path path = library / source->file;
    bool redraw = false;
    if (!keeps(*source, path, now)) {
        // Without an opener there is a video to preview but nothing changes on screen.
        if (!opener_)
            return Result { true, false }; // no preview player in this build
        open(*source, path, now, perf);
        // A failed open still asks for a redraw, so the preview region stops showing the old
        // player's frame.
        if (!video_)
            return Result { true, true };
        redraw = true;
    }
    Video& video = *video_;
    if (source->position_ms != video.position) {
        video.position = source->position_ms;
        video.position_since = now;
    }
    // The player gets the time since its position last changed, clamped to zero when the clock has
    // not moved on.
    video.player->follow(video.position, source->playing,
        now > video.position_since ? now - video.position_since : Clock::duration(0));
    if (!video.player->poll())
        return Result { true, redraw };
    count_frame(now);
    return Result { true, true };
}

}
