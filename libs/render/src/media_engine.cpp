/*
 * Runs two playback slots, one for a video cue and one for an audio cue, using players opened
 * through a factory. apply records the sequence number, carries out the command and then ticks.
 * tick retires finished stop fades, applies each clip's end action and pushes gain changes.
 * prepare can open one player ahead of time, and a matching play takes it over. status_due reports
 * at once after a change, and otherwise every 250 ms while a cue is loaded.
 */
#include "kelvra/render/media_engine.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/render/layers.hpp"

#include <algorithm>
#include <cmath>

namespace kelvra::render {
namespace {

namespace fs = std::filesystem;
namespace cmd = show::media_command;
using model::EndAction;
using show::CueState;

// How close to its end a clip counts as ended: players stop a frame or so
// short of the very end.
constexpr std::uint64_t end_margin_ms = 40;
constexpr auto status_interval = std::chrono::milliseconds(250);

// A clock reading earlier than from counts as no time elapsed.
double elapsed_ms(Instant from, Instant now)
{
    if (now < from)
        return 0;
    return std::chrono::duration<double, std::milli>(now - from).count();
}

// The end of the clip as played: its duration cut at the cue's end.
std::optional<std::uint64_t> play_end(const show::MediaCue& cue, std::optional<std::uint64_t> duration)
{
    // Example: a duration of 60 000 with end_ms 45 000 gives 45 000. Without end_ms the result is
    // the duration; with an unknown duration, none.
    if (!duration)
        return std::nullopt;
    return std::min(*duration, cue.settings.end_ms.value_or(*duration));
}

// Callers pass whole only when it is above 0.
float share(std::uint64_t part, std::uint32_t whole)
{
    return std::min(static_cast<float>(part) / static_cast<float>(whole), 1.0f);
}

std::uint64_t minus_or_zero(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}

float Fade::value(Instant now) const
{
    if (duration_ms == 0)
        return to;
    const auto part = static_cast<float>(std::min(elapsed_ms(start, now) / duration_ms, 1.0));
    return from + (to - from) * part;
}

float Cue::gain(Instant now, std::uint64_t position_ms) const
{
    const auto& s = cue.settings;
    // Volume above 100 counts as 100. Example: volume 80, fade_in_ms 1000 and a position 250 past
    // start_ms give 0.8 × 0.25 = 0.2. Fade-out ramps over the last fade_out_ms before the play end
    // and is skipped for looping cues.
    float g = static_cast<float>(std::min<std::uint8_t>(s.volume, 100)) / 100.0f;
    if (fade_in && s.fade_in_ms > 0)
        g *= share(minus_or_zero(position_ms, s.start_ms), s.fade_in_ms);
    if (s.end_action != EndAction::Loop && s.fade_out_ms > 0) {
        if (const auto end = play_end(cue, player->duration_ms()))
            g *= share(minus_or_zero(*end, position_ms), s.fade_out_ms);
    }
    if (mute_fade)
        g *= mute_fade->value(now);
    if (stop_fade)
        g *= stop_fade->value(now);
    return std::clamp(g, 0.0f, 1.0f);
}

show::CueStatus Cue::status() const
{
    return show::CueStatus { cue, state, player->position_ms(), player->duration_ms(), mute_fade.has_value() };
}

MediaEngine::MediaEngine(fs::path root, std::unique_ptr<PlayerFactory> factory)
    : root_(std::move(root))
    , factory_(std::move(factory))
{
}

std::vector<show::CueEnded> MediaEngine::apply(std::uint64_t seq, const show::MediaCommand& command, Instant now)
{
    // Every command marks the status dirty, so the next status_due call reports it.
    seen_ = seq;
    dirty_ = true;
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, cmd::Play>) {
                play(c, now);
            } else if constexpr (std::is_same_v<C, cmd::Prepare>) {
                prepare(c.cue);
            } else if constexpr (std::is_same_v<C, cmd::Pause>) {
                auto& cue = slot(c.slot);
                if (cue && cue->state == CueState::Playing) {
                    cue->player->pause();
                    cue->state = CueState::Paused;
                }
            } else if constexpr (std::is_same_v<C, cmd::Resume>) {
                auto& cue = slot(c.slot);
                // Only paused or held cues resume. A held cue starts over from start_ms with its
                // fade-in.
                if (!cue || (cue->state != CueState::Paused && cue->state != CueState::Held))
                    return;
                if (cue->state == CueState::Held) {
                    cue->player->seek(cue->cue.settings.start_ms);
                    cue->fade_in = true;
                }
                cue->player->play();
                cue->state = CueState::Playing;
            } else if constexpr (std::is_same_v<C, cmd::Seek>) {
                if (auto& cue = slot(c.slot))
                    seek(*cue, c.ms);
            } else if constexpr (std::is_same_v<C, cmd::Stop>) {
                stop(slot(c.slot), c.fade_ms, now);
            } else if constexpr (std::is_same_v<C, cmd::SetVolume>) {
                if (auto& cue = slot(c.slot)) {
                    // Also ends any mute fade started by fade_audio.
                    cue->cue.settings.volume = std::min<std::uint8_t>(c.volume, 100);
                    cue->mute_fade.reset();
                }
            } else if constexpr (std::is_same_v<C, cmd::FadeAudio>) {
                fade_audio(c.fade_ms, now);
            } else {
                // Every other command alternative carries a device and sets the output device.
                set_output_device(c.device);
            }
        },
        command);
    return tick(now);
}

std::unique_ptr<CuePlayer> MediaEngine::open(const show::MediaCue& cue, std::string_view verb)
{
    // Cue paths resolve like every other media path: inside the assets folder.
    const auto path = inside(root_, root_, cue.path);
    if (!path) {
        base::log("[media] cannot {} {}: outside the assets folder", verb, (root_ / cue.path).string());
        return nullptr;
    }
    auto player = factory_->open(cue, *path);
    if (!player) {
        base::log("[media] cannot {} {}: {}", verb, path->string(), player.error());
        return nullptr;
    }
    return std::move(*player);
}

void MediaEngine::play(const cmd::Play& command, Instant now)
{
    const auto& cue = command.cue;
    auto& target_slot = cue.kind == model::MediaKind::Video ? video_ : audio_;
    // The slot is emptied first, so the old cue of the same kind stops even if the new one fails
    // to open.
    target_slot.reset();

    const std::uint64_t start = cue.settings.start_ms;
    const std::uint64_t target = command.from_ms ? std::max(*command.from_ms, start) : start;
    std::unique_ptr<CuePlayer> player;
    // Any prepared player is used up here, whether it matches or not. It is reused only when path,
    // end_ms and start position all match, and because prepare seeks to start_ms, that means a
    // play from the start.
    auto prepared = std::exchange(prepared_, std::nullopt);
    if (prepared && prepared->key == PrepKey { cue.path, cue.settings.end_ms, target }) {
        player = std::move(prepared->player);
    } else {
        prepared.reset();
        player = open(cue, "play");
        if (player && target != 0)
            player->seek(target);
    }
    if (!player)
        return;
    player->set_output_device(output_device_);

    Cue playing;
    playing.cue = cue;
    playing.player = std::move(player);
    playing.state = command.paused ? CueState::Paused : CueState::Playing;
    // The fade-in applies only from start_ms. The gain is set before play, so the opening is heard
    // at the computed level.
    playing.fade_in = target == start;
    playing.last_gain = playing.gain(now, target);
    playing.player->set_gain(playing.last_gain);
    if (!command.paused)
        playing.player->play();
    target_slot = std::move(playing);
}

void MediaEngine::prepare(const show::MediaCue& cue)
{
    PrepKey key { cue.path, cue.settings.end_ms, cue.settings.start_ms };
    if (prepared_ && prepared_->key == key)
        return;
    prepared_.reset();
    auto player = open(cue, "prepare");
    if (!player)
        return;
    player->seek(cue.settings.start_ms);
    prepared_ = Prepared { std::move(key), std::move(player) };
}

void MediaEngine::seek(Cue& cue, std::uint64_t ms)
{
    const std::uint64_t start = cue.cue.settings.start_ms;
    const auto duration = cue.player->duration_ms();
    const auto end_ms = cue.cue.settings.end_ms;
    // The target is clamped between start_ms and the lesser of duration and end_ms, and never
    // falls below start. Example: with start 5 000, end 30 000 and duration 60 000, 40 000 becomes
    // 30 000 and 1 000 becomes 5 000.
    std::optional<std::uint64_t> upper = duration;
    if (end_ms)
        upper = upper ? std::min(*upper, *end_ms) : *end_ms;
    std::uint64_t to = std::max(ms, start);
    if (upper)
        to = std::min(to, std::max(*upper, start));
    cue.player->seek(to);
    // A seek cancels the fade-in. A held cue becomes paused, so a later resume continues from here
    // instead of rewinding.
    cue.fade_in = false;
    if (cue.state == CueState::Held)
        cue.state = CueState::Paused;
}

void MediaEngine::stop(std::optional<Cue>& cue, std::uint32_t fade_ms, Instant now)
{
    if (!cue)
        return;
    // With no fade, or when the cue is not playing, the cue goes at once; otherwise tick removes
    // it once the fade ends.
    if (fade_ms == 0 || cue->state != CueState::Playing) {
        cue.reset();
        return;
    }
    cue->stop_fade = Fade { now, fade_ms };
    cue->state = CueState::Stopping;
}

void MediaEngine::fade_audio(std::uint32_t fade_ms, Instant now)
{
    stop(audio_, fade_ms, now);
    // The video is muted, not stopped, and a mute already running is not restarted.
    if (video_ && !video_->mute_fade)
        video_->mute_fade = Fade { now, fade_ms };
}

void MediaEngine::set_output_device(const std::optional<std::string>& device)
{
    for (auto* cue : { &video_, &audio_ }) {
        if (*cue)
            (*cue)->player->set_output_device(device);
    }
    output_device_ = device;
}

std::vector<show::CueEnded> MediaEngine::tick(Instant now)
{
    std::vector<show::CueEnded> ended;
    for (auto* cue : { &video_, &audio_ }) {
        if (auto report = tick_slot(*cue, now))
            ended.push_back(*report);
    }
    return ended;
}

std::optional<show::CueEnded> MediaEngine::tick_slot(std::optional<Cue>& slot, Instant now)
{
    if (!slot)
        return std::nullopt;
    Cue& cue = *slot;
    const std::uint64_t position = cue.player->position_ms();
    if (cue.stop_fade && elapsed_ms(cue.stop_fade->start, now) >= cue.stop_fade->duration_ms) {
        slot.reset();
        dirty_ = true;
        return std::nullopt;
    }

    std::optional<show::CueEnded> report;
    const auto end = play_end(cue.cue, cue.player->duration_ms());
    const bool running = cue.state == CueState::Playing || cue.state == CueState::Stopping;
    // A clip ends within end_margin_ms of its play end, and only while it is playing or stopping.
    // A playing loop cue restarts without fade-in. A playing hold cue pauses and reports once,
    // because a held cue no longer counts as running. Any other case, including a stopping cue
    // reaching its end, reports and clears the slot.
    if (end && position + end_margin_ms >= *end && running) {
        dirty_ = true;
        const EndAction action = cue.cue.settings.end_action;
        const bool playing = cue.state == CueState::Playing;
        if (action == EndAction::Loop && playing) {
            cue.player->seek(cue.cue.settings.start_ms);
            cue.player->play();
            cue.fade_in = false;
        } else if (action == EndAction::HoldLastFrame && playing) {
            cue.player->pause();
            cue.state = CueState::Held;
            report = show::CueEnded { cue.cue.id, action };
        } else {
            report = show::CueEnded { cue.cue.id, action };
            slot.reset();
            return report;
        }
    }

    const float gain = cue.gain(now, position);
    if (std::abs(gain - cue.last_gain) > 0.001f) {
        cue.player->set_gain(gain);
        cue.last_gain = gain;
    }
    return report;
}

std::optional<show::MediaStatus> MediaEngine::status_due(Instant now)
{
    bool due = dirty_;
    // Without a change, a loaded cue reports every status_interval. A clock reading earlier than
    // the last report holds reports back.
    if (has_cue() && !due)
        due = !last_status_ || (now >= *last_status_ && now - *last_status_ >= status_interval);
    if (!due)
        return std::nullopt;
    dirty_ = false;
    last_status_ = now;
    return current_status();
}

show::MediaStatus MediaEngine::current_status() const
{
    show::MediaStatus status;
    status.seen = seen_;
    if (video_)
        status.video = video_->status();
    if (audio_)
        status.audio = audio_->status();
    return status;
}

show::MediaStatus MediaEngine::restart_for_new_console()
{
    seen_ = 0;
    dirty_ = true;
    return current_status();
}

std::optional<show::StageMedia> MediaEngine::stage_countdown()
{
    // The video cue takes precedence. A held cue counts as at its end, so its remaining time is 0.
    const auto& cue = video_ ? video_ : audio_;
    if (!cue)
        return std::nullopt;
    const auto end = play_end(cue->cue, cue->player->duration_ms());
    if (!end)
        return std::nullopt;
    const std::uint64_t position = cue->state == CueState::Held ? *end : cue->player->position_ms();
    return show::StageMedia { cue->cue.title, minus_or_zero(*end, position) };
}

std::optional<VideoFrame> MediaEngine::video_frame(Instant when)
{
    if (!video_)
        return std::nullopt;
    return video_->player->texture(when);
}

}
