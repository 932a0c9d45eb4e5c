#include "app.hpp"
#include "countdown.hpp"

#include "kelvra/render/mpv_player.hpp"

namespace kelvra::output {

namespace {

using namespace std::chrono_literals;

constexpr auto media_tick_interval = 30ms;

}

void App::start_media()
{
    // The players draw video in the shared context, which is current here.
    media_engine_ = std::make_unique<render::MediaEngine>(
        assets_, std::make_unique<render::MpvFactory>(render::MpvSettings { settings_.audio_output }));
    auto pending = std::exchange(pending_media_, {});
    for (const auto& [seq, command] : pending)
        media_command(seq, command);
}

void App::media_command(std::uint64_t seq, const show::MediaCommand& command)
{
    if (!media_engine_) {
        pending_media_.emplace_back(seq, command);
        return;
    }
    if (const auto* play = std::get_if<show::media_command::Play>(&command); play && !play->paused)
        perf_.start_cue_trace(seq);
    // A cue may end within the command itself (a play or seek near its end):
    // its end is reported like any other.
    for (const auto& ended : media_engine_->apply(seq, command, Clock::now()))
        reply(ipc::from_renderer::MediaEnded { ended });
    // A video cue played takes the place of the one before, whose player
    // took its frame texture with it: the compositor forgets that frame
    // rather than hold it until the new cue's first frame comes.
    if (const auto* play = std::get_if<show::media_command::Play>(&command);
        play && play->cue.kind == model::MediaKind::Video && compositor_)
        compositor_->set_video_cue({});
    redraw_outputs();
}

void App::media_connected()
{
    if (!media_engine_) {
        // No cue plays before the media engine exists, so the status holds no cue.
        reply(ipc::from_renderer::Media { show::MediaStatus {} });
        return;
    }
    reply(ipc::from_renderer::Media { media_engine_->restart_for_new_console() });
}

Clock::time_point App::media_tick(Clock::time_point now, Clock::time_point wake_at)
{
    if (!media_engine_)
        return wake_at;
    const bool had_video = media_engine_->has_video_cue();
    for (const auto& ended : media_engine_->tick(now))
        reply(ipc::from_renderer::MediaEnded { ended });
    if (const auto status = media_engine_->status_due(now))
        reply(ipc::from_renderer::Media { *status });
    if (auto countdown = whole_seconds(media_engine_->stage_countdown()); countdown != stage_media_) {
        stage_media_ = std::move(countdown);
        if (compositor_)
            compositor_->set_stage_media(stage_media_, now);
        if (stage_window_)
            stage_window_->requestUpdate();
    }
    // The audience shows its slide again once the cue video has gone.
    if (had_video && !media_engine_->has_video_cue() && audience_window_)
        audience_window_->requestUpdate();
    if (media_engine_->has_cue())
        wake_at = std::min(wake_at, now + media_tick_interval);
    return wake_at;
}

}
