/*
 * Keeps the app's own view of the renderer's two media slots, one for video and one for audio, and
 * turns operator actions into numbered media commands appended to the caller's command list. Each
 * change is made to the local status first and then sent, and take_status refuses reports that
 * have not yet seen the latest command, so a stale report cannot undo a local change. Clearing
 * stores the cleared cues in one undo record that undo can replay within ten seconds; playing
 * anything new drops that record. After a reconnect, connected replays the kept cues so the
 * renderer picks up where the app left off.
 */
#include "kelvra/appcore/media/desk.hpp"

#include "kelvra/base/overloaded.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace kelvra::appcore {

namespace {

using show::CueState;
using show::CueStatus;
using show::MediaSlot;
namespace cmd = show::media_command;

// Fade length used when clearing audio, both for the audio fade and for the fading audio stop in
// clear_all.
constexpr std::uint32_t clear_fade_ms = 1000;
constexpr std::uint8_t full_volume = 100;
// How long after a clear undo still restores it.
constexpr auto undo_window = std::chrono::seconds(10);

// Every kind other than Video goes to the audio slot.
MediaSlot slot_of(model::MediaKind kind)
{
    return kind == model::MediaKind::Video ? MediaSlot::Video : MediaSlot::Audio;
}

// Library files are stored relative to the media folder, so "clips/<id>/a.mp4" becomes
// "media/clips/<id>/a.mp4".
std::string media_path(const model::MediaItem& item)
{
    return "media/" + item.file;
}

// An empty slot counts as not stopping.
bool is_stopping(const std::optional<CueStatus>& slot)
{
    return slot && slot->state == CueState::Stopping;
}

}

// The cue's end point is used only when it falls within the known duration: with a 60000 ms clip,
// an end of 45000 gives 45000 and an end of 90000 gives 60000. With no known duration there is no
// end, even if one is set.
std::optional<std::uint64_t> effective_end(const CueStatus& status)
{
    if (!status.duration_ms)
        return std::nullopt;
    const auto end = status.cue.settings.end_ms;
    if (end && *end <= *status.duration_ms)
        return end;
    return status.duration_ms;
}

TransportView transport_view(MediaSlot slot, const CueStatus& status)
{
    const auto& cue = status.cue;
    TransportView view;
    view.slot = slot;
    view.kind = cue.kind;
    view.title = cue.title;
    view.item = cue.item;
    view.state = status.state;
    view.muted = status.muted;
    view.volume = cue.settings.volume;
    view.end_action = cue.settings.end_action;
    view.start_ms = cue.settings.start_ms;
    view.position_ms = status.position_ms;
    // Elapsed time counts from the cue's start and never goes below zero: start 10000 and position
    // 4000 give 0.
    view.elapsed_ms = status.position_ms > view.start_ms ? status.position_ms - view.start_ms : 0;
    view.end_ms = effective_end(status);
    // Remaining time is given only when an end is known, and a position past the end gives 0.
    if (view.end_ms)
        view.remaining_ms = *view.end_ms > status.position_ms ? *view.end_ms - status.position_ms : 0;
    return view;
}

// Returns a copy of the report with the seen counter and both slots' playheads set to zero;
// everything else is left as it was.
show::MediaStatus without_positions(show::MediaStatus status)
{
    status.seen = 0;
    for (auto* slot : { &status.video, &status.audio }) {
        if (*slot)
            (*slot)->position_ms = 0;
    }
    return status;
}

std::optional<CueStatus>& MediaDesk::slot(MediaSlot slot)
{
    return slot == MediaSlot::Video ? status_.video : status_.audio;
}

// Pre-increments, so each call returns one more than the last id given out.
std::uint64_t MediaDesk::next_cue_id()
{
    return ++last_cue_id_;
}

// Every command gets the next sequence number, and after any command a report that has not seen it
// is turned away (see take_status).
void MediaDesk::send(show::MediaCommand command, RendererCommands& commands)
{
    commands.push_back(ipc::renderer_command::Media { ++last_seq_, std::move(command) });
    accept_next_status_ = false;
}

// A pre-load changes nothing the renderer reports, so a report awaited after
// a reconnect is still taken.
void MediaDesk::send_prepare(show::MediaCue cue, RendererCommands& commands)
{
    commands.push_back(ipc::renderer_command::Media { ++last_seq_, cmd::Prepare { std::move(cue) } });
}

void MediaDesk::play(const model::MediaItem& item, const model::MediaCueSettings& settings,
                     std::optional<std::uint64_t> entry, RendererCommands& commands)
{
    // The entry travels with the cue so that on_ended can return it when the end action is Next.
    show::MediaCue cue { next_cue_id(), item.id, item.title, item.kind, media_path(item), settings, entry };
    // A new play ends the chance to undo an earlier clear, so undo cannot replay over this cue.
    undo_record_.reset();
    // The local slot shows the cue as playing from its start point before the renderer has
    // reported anything.
    slot(slot_of(item.kind)) = CueStatus { cue, CueState::Playing, settings.start_ms, item.duration_ms, false };
    send(cmd::Play { std::move(cue), std::nullopt, false }, commands);
}

// Plays a file from outside the library on the audio slot at full volume, and it keeps playing
// under slides; the item id is new each time, and the returned cue id lets the caller match later
// reports to this cue.
std::uint64_t MediaDesk::play_file(std::string title, std::string path, std::uint64_t duration_ms,
                                   RendererCommands& commands)
{
    const model::MediaCueSettings settings { .end_action = model::EndAction::Stop,
                                             .start_ms = 0,
                                             .end_ms = std::nullopt,
                                             .volume = full_volume,
                                             .fade_in_ms = 0,
                                             .fade_out_ms = 0,
                                             .play_under_slides = true };
    const std::uint64_t id = next_cue_id();
    show::MediaCue cue { id, model::ItemId::generate(), std::move(title), model::MediaKind::Audio, std::move(path),
                         settings, std::nullopt };
    undo_record_.reset();
    status_.audio = CueStatus { cue, CueState::Playing, 0, duration_ms, false };
    send(cmd::Play { std::move(cue), std::nullopt, false }, commands);
    return id;
}

void MediaDesk::prepare(const model::MediaItem& item, const model::MediaCueSettings& settings,
                        RendererCommands& commands)
{
    // Only video is loaded ahead of time; audio items are ignored.
    if (item.kind != model::MediaKind::Video)
        return;
    PreparedVideo key { media_path(item), settings.start_ms, settings.end_ms };
    // The same file and range already loaded sends nothing; connected clears this so the next
    // prepare is sent again.
    if (prepared_ == key)
        return;
    prepared_ = key;
    // The loaded cue uses id 0 instead of calling next_cue_id, so loading ahead uses up no cue id.
    send_prepare(show::MediaCue { 0, item.id, item.title, model::MediaKind::Video, std::move(key.path), settings,
                                  std::nullopt },
                 commands);
}

void MediaDesk::transport_action(const Transport& action, RendererCommands& commands)
{
    // Each action takes effect only when its slot holds a cue; on an empty slot nothing changes
    // and nothing is sent.
    std::visit(base::overloaded {
                   [&](const transport::TogglePause& a) {
                       if (auto& status = slot(a.slot))
                           toggle_pause(a.slot, *status, commands);
                   },
                   [&](const transport::Seek& a) {
                       if (auto& status = slot(a.slot))
                           seek(a.slot, a.ms, *status, commands);
                   },
                   [&](const transport::Stop& a) {
                       if (slot(a.slot))
                           stop(a.slot, commands);
                   },
                   [&](const transport::SetVolume& a) {
                       if (auto& status = slot(a.slot))
                           set_volume(a.slot, a.volume, *status, commands);
                   },
               },
               action);
}

// Playing and Paused swap; a held cue starts again from its start point, so one held at 60000 ms
// with a 5000 ms start goes to 5000 ms and resumes. A stopping cue ignores the toggle.
void MediaDesk::toggle_pause(MediaSlot slot, CueStatus& status, RendererCommands& commands)
{
    switch (status.state) {
    case CueState::Playing:
        status.state = CueState::Paused;
        send(cmd::Pause { slot }, commands);
        return;
    case CueState::Paused:
        status.state = CueState::Playing;
        send(cmd::Resume { slot }, commands);
        return;
    case CueState::Held:
        status.position_ms = status.cue.settings.start_ms;
        status.state = CueState::Playing;
        send(cmd::Resume { slot }, commands);
        return;
    case CueState::Stopping:
        return;
    }
}

// The local head stays within the clip; the renderer gets the request as it
// was made. A start beyond the end leaves the head at the start.
void MediaDesk::seek(MediaSlot slot, std::uint64_t ms, CueStatus& status, RendererCommands& commands)
{
    // For example, with a start of 5000 ms and an effective end of 60000 ms, a seek to 90000 sets
    // the local head to 60000 and a seek to 2000 sets it to 5000, while the renderer is sent 90000
    // or 2000. A held cue becomes paused at the new place.
    const std::uint64_t upper = effective_end(status).value_or(std::numeric_limits<std::uint64_t>::max());
    status.position_ms = std::max(status.cue.settings.start_ms, std::min(ms, upper));
    if (status.state == CueState::Held)
        status.state = CueState::Paused;
    send(cmd::Seek { slot, ms }, commands);
}

// Expects the slot to hold a cue, as transport_action checks first. Only a playing cue with a
// fade-out keeps its slot, marked Stopping, until a report replaces it; a paused or held cue, or
// one with no fade, is cleared at once and stopped without a fade.
void MediaDesk::stop(MediaSlot slot, RendererCommands& commands)
{
    auto& status = this->slot(slot);
    const std::uint32_t fade_ms = status->cue.settings.fade_out_ms;
    if (status->state == CueState::Playing && fade_ms > 0) {
        status->state = CueState::Stopping;
        send(cmd::Stop { slot, fade_ms }, commands);
        return;
    }
    status.reset();
    send(cmd::Stop { slot, 0 }, commands);
}

void MediaDesk::set_volume(MediaSlot slot, std::uint8_t volume, CueStatus& status, RendererCommands& commands)
{
    // Volume is capped at 100, so a request for 150 sets 100; any change of volume also unmutes
    // the slot.
    const std::uint8_t limited = std::min(volume, full_volume);
    status.cue.settings.volume = limited;
    status.muted = false;
    send(cmd::SetVolume { slot, limited }, commands);
}

void MediaDesk::set_output_device(std::optional<std::string> device, RendererCommands& commands)
{
    send(cmd::SetOutputDevice { std::move(device) }, commands);
}

// Fades out the audio and mutes the video's sound without stopping the video. Returns false,
// leaving any earlier undo record in place, when there was no active audio and the video made no
// sound. The saved audio copy is taken before it is marked Stopping, so undo replays it in its
// earlier state.
bool MediaDesk::clear_audio(show::Instant now, RendererCommands& commands)
{
    std::optional<CueStatus> saved_audio;
    if (status_.audio && !is_stopping(status_.audio)) {
        saved_audio = status_.audio;
        status_.audio->state = CueState::Stopping;
    }
    auto& video = status_.video;
    // Video counts as sounding only when it is unmuted and its volume is not zero.
    const bool video_sounding = video && !video->muted && video->cue.settings.volume != 0;
    if (!saved_audio && !video_sounding)
        return false;

    if (video)
        video->muted = true;
    send(cmd::FadeAudio { clear_fade_ms }, commands);
    UndoRecord record;
    if (saved_audio)
        record.cues.push_back(std::move(*saved_audio));
    record.cleared_at = now;
    record.restore_video_sound = video_sounding;
    // The volume is kept so undo can send it back to the renderer after unmuting.
    record.video_volume = video ? video->cue.settings.volume : 0;
    undo_record_ = std::move(record);
    return true;
}

// Video is stopped at once and leaves the local status; audio fades over clear_fade_ms and stays
// Stopping until a report replaces it. Cues already stopping are not saved, and when nothing is
// saved the earlier undo record stays and false is returned.
bool MediaDesk::clear_all(show::Instant now, RendererCommands& commands)
{
    std::vector<CueStatus> saved;
    const bool video_saved = status_.video && !is_stopping(status_.video);
    if (video_saved)
        saved.push_back(*status_.video);
    status_.video.reset();
    const bool audio_saved = status_.audio && !is_stopping(status_.audio);
    if (audio_saved)
        saved.push_back(*status_.audio);

    if (video_saved)
        send(cmd::Stop { MediaSlot::Video, 0 }, commands);
    if (audio_saved) {
        status_.audio->state = CueState::Stopping;
        send(cmd::Stop { MediaSlot::Audio, clear_fade_ms }, commands);
    }
    if (saved.empty())
        return false;
    // No video sound to restore here, since the video cue itself is replayed.
    undo_record_ = UndoRecord { std::move(saved), now, false, 0 };
    return true;
}

bool MediaDesk::undo(show::Instant now, RendererCommands& commands)
{
    // The record is used up even if it has expired, so a second undo never finds it.
    auto record = std::exchange(undo_record_, std::nullopt);
    if (!record)
        return false;
    const auto elapsed = now - record->cleared_at;
    // A clear further back than ten seconds, or a clock that reads earlier than the clear, gives
    // false: cleared at t and undone at t + 12 s fails.
    if (elapsed < show::Instant::duration::zero() || elapsed > undo_window)
        return false;

    for (CueStatus status : record->cues) {
        // Every state but Playing comes back paused, so a held cue returns paused at its saved
        // position.
        const bool paused = status.state != CueState::Playing;
        // Replayed cues get new ids, so an end report for the cleared cue no longer matches them
        // in on_ended.
        status.cue.id = next_cue_id();
        status.muted = false;
        status.state = paused ? CueState::Paused : CueState::Playing;
        slot(slot_of(status.cue.kind)) = status;
        send(cmd::Play { std::move(status.cue), status.position_ms, paused }, commands);
    }
    // Video sound is restored only if a video is still in its slot.
    if (record->restore_video_sound && status_.video) {
        status_.video->muted = false;
        send(cmd::SetVolume { MediaSlot::Video, record->video_volume }, commands);
    }
    return true;
}

// Finds the slot whose cue has this id; an unknown id, such as one from a cue since replaced,
// changes nothing. Loop leaves the slot as it is, HoldLastFrame marks it Held, Stop empties it,
// and Next empties it and returns the cue's entry so the caller can go on from there.
std::optional<FollowOn> MediaDesk::on_ended(std::uint64_t cue, model::EndAction action)
{
    auto* holder = status_.video && status_.video->cue.id == cue   ? &status_.video
                   : status_.audio && status_.audio->cue.id == cue ? &status_.audio
                                                                   : nullptr;
    if (!holder)
        return std::nullopt;
    switch (action) {
    case model::EndAction::Loop:
        return std::nullopt;
    case model::EndAction::HoldLastFrame:
        (*holder)->state = CueState::Held;
        return std::nullopt;
    case model::EndAction::Stop:
        holder->reset();
        return std::nullopt;
    case model::EndAction::Next: {
        FollowOn follow { (*holder)->cue.entry };
        holder->reset();
        return follow;
    }
    }
    // Only reached for an end action not listed above.
    return std::nullopt;
}

// A live slide always stops video at once. Audio goes on when it plays under slides or is already
// stopping; otherwise it fades over its own fade-out, and with no fade it leaves the slot at once.
void MediaDesk::slide_went_live(RendererCommands& commands)
{
    if (status_.video) {
        status_.video.reset();
        send(cmd::Stop { MediaSlot::Video, 0 }, commands);
    }
    auto& audio = status_.audio;
    if (!audio || audio->cue.settings.play_under_slides || audio->state == CueState::Stopping)
        return;
    const std::uint32_t fade_ms = audio->cue.settings.fade_out_ms;
    audio->state = CueState::Stopping;
    if (fade_ms == 0)
        audio.reset();
    send(cmd::Stop { MediaSlot::Audio, fade_ms }, commands);
}

// Sets the output device again and forgets what was loaded ahead. Stopping cues are dropped; the
// rest are replayed at their saved positions, paused unless they were playing. Each slot is
// emptied first and filled again only after its Play is sent.
void MediaDesk::connected(const std::optional<std::string>& device, RendererCommands& commands)
{
    send(cmd::SetOutputDevice { device }, commands);
    prepared_.reset();
    std::vector<std::pair<MediaSlot, CueStatus>> retained;
    for (const MediaSlot from : { MediaSlot::Video, MediaSlot::Audio }) {
        auto taken = std::exchange(slot(from), std::nullopt);
        if (taken && taken->state != CueState::Stopping)
            retained.emplace_back(from, std::move(*taken));
    }
    // The seen counter is set to zero in the local status.
    status_.seen = 0;

    for (auto& [from, status] : retained) {
        send(cmd::Play { status.cue, status.position_ms, status.state != CueState::Playing }, commands);
        slot(from) = std::move(status);
    }
    // When nothing was replayed the next report is taken even if it is behind; otherwise reports
    // are turned away until one has seen the replayed commands.
    accept_next_status_ = retained.empty();
}

// A report counts as stale when its seen counter is below the last sequence number sent: with
// last_seq_ at 7, a report with seen 5 is refused unless one stale report is allowed, and that
// allowance is then used up. A report that is taken replaces the whole local status, slots
// included.
bool MediaDesk::take_status(const show::MediaStatus& report)
{
    if (report.seen < last_seq_) {
        if (!accept_next_status_)
            return false;
        accept_next_status_ = false;
    }
    status_ = report;
    return true;
}

// Video comes first, then audio; empty slots give no view.
std::vector<TransportView> MediaDesk::transport_views() const
{
    std::vector<TransportView> views;
    if (status_.video)
        views.push_back(transport_view(MediaSlot::Video, *status_.video));
    if (status_.audio)
        views.push_back(transport_view(MediaSlot::Audio, *status_.audio));
    return views;
}

}
