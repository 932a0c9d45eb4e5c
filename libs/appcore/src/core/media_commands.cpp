// The arms of media playback, the audio output with its test tone, and the
// Spotify app; and what the renderer reports of the playing cues.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"

#include <variant>

namespace kelvra::appcore {
namespace {

// Handles media playback, the audio output device with its test tone, and the link to the music
// app, and digests what the renderer reports about playing cues. Playback goes through media_desk
// with settings from cue_settings: the service entry's own cue settings while that entry still
// holds the clip, defaults otherwise. Each settings change pushes a machine-settings save. When a
// cue ends, media_ended finds the clip it played and, if the desk asks to follow on, focuses the
// next non-header entry and plays or triggers it.
constexpr std::uint32_t spotify_fade_ms = 1000;
constexpr auto undo_window = std::chrono::seconds(10);

}

model::MediaCueSettings AppCore::cue_settings(const model::MediaItem& item, std::optional<std::size_t> entry) const
{
    const model::Service* service = open_service_record();
    // The entry's cue settings apply only when the index is in range and that entry is a media
    // entry holding this very item.
    if (entry && service && *entry < service->entries.size()) {
        const auto* media = std::get_if<model::ServiceEntry::Media>(&service->entries[*entry].value);
        if (media && media->item == item.id)
            return media->cue;
    }
    model::MediaCueSettings defaults;
    // By default audio plays under the slides and other kinds do not.
    defaults.play_under_slides = item.kind == model::MediaKind::Audio;
    return defaults;
}

void AppCore::prepare_focused_video(Effects& effects)
{
    if (!focus)
        return;
    const model::MediaItem* item = media_items.get(focus->item);
    if (!item)
        return;
    media_desk.prepare(*item, cue_settings(*item, focus->entry), effects.renderer);
}

Effects AppCore::handle_media(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    handled = true;
    const auto machine_save = [&] { effects.saves.push_back(settings_op()); };
    std::visit(
        base::overloaded {
            [&](command::PlayMedia& play) {
                const model::MediaItem* item = media_items.get(play.item);
                if (!item)
                    return;
                // The desk is handed a local copy of the item rather than the stored one.
                const model::MediaItem copy = *item;
                media_desk.play(copy, cue_settings(copy, play.entry), play.entry, effects.renderer);
            },
            [&](command::MediaTransport& transport) { media_desk.transport_action(transport.action, effects.renderer); },
            [&](command::ClearAudio&) {
                // An undo window opens only if the desk actually cleared audio; the music app
                // fades whenever it is linked.
                if (media_desk.clear_audio(now.instant, effects.renderer))
                    undo_clear_until = now.instant + undo_window;
                if (settings.spotify_linked)
                    effects.spotify.push_back(spotify_action::FadeOut { spotify_fade_ms });
            },
            [&](command::SetAudioDevice& device) {
                // Choosing the current device again does nothing, so no save is pushed.
                if (device.device == settings.audio_device)
                    return;
                settings.audio_device = device.device;
                machine_save();
                media_desk.set_output_device(std::move(device.device), effects.renderer);
            },
            [&](command::PlayTestTone&) {
                // Starting the test tone replaces any earlier check held in audio_check.
                audio_check = AudioCheck::start(media_desk, renderer_status, settings.audio_device, library_dir,
                                                now.instant, effects.renderer);
            },
            [&](command::Spotify& spotify) {
                // Any music app action links the app first if it was not, saving that setting
                // once.
                if (!settings.spotify_linked) {
                    settings.spotify_linked = true;
                    machine_save();
                }
                effects.spotify.push_back(spotify.action);
            },
            [&](command::LinkSpotify&) {
                if (settings.spotify_linked)
                    return;
                settings.spotify_linked = true;
                machine_save();
            },
            [&](command::UnlinkSpotify&) {
                if (!settings.spotify_linked)
                    return;
                settings.spotify_linked = false;
                machine_save();
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

void AppCore::media_status(const show::MediaStatus& status)
{
    // A test tone counts as heard once the renderer reports the check's own cue playing on the
    // audio slot; the state then moves to WentTo for the check's device.
    if (audio_check && audio_check->state.kind == AudioCheckState::Case::Playing && audio_check->cue && status.audio
        && status.audio->cue.id == *audio_check->cue && status.audio->state == show::CueState::Playing)
        audio_check->state = AudioCheckState { AudioCheckState::Case::WentTo, audio_check->device, {} };
    media_desk.take_status(status);
}

Effects AppCore::media_ended(const show::CueEnded& ended, const show::Now& now)
{
    // The clip of the cue, asked before the desk lets go of it.
    std::optional<model::ItemId> clip;
    // Both slots are searched; if the ended cue is in neither, clip stays empty and the follow-on
    // below is refused.
    for (const std::optional<show::CueStatus>& slot : { media_desk.status().video, media_desk.status().audio }) {
        if (slot && slot->cue.id == ended.cue)
            clip = slot->cue.item;
    }
    // The desk decides whether the end leads on; without a follow-on entry nothing more happens.
    const std::optional<FollowOn> follow = media_desk.on_ended(ended.cue, ended.action);
    if (!follow || !follow->entry)
        return {};
    const std::size_t entry = *follow->entry;
    const model::Service* service = open_service_record();
    if (!service) {
        base::log("[core] not moving on after the cue of entry {}: no service is open", entry);
        return {};
    }
    const auto* media = entry < service->entries.size()
        ? std::get_if<model::ServiceEntry::Media>(&service->entries[entry].value)
        : nullptr;
    // The follow-on is refused when the entry at that index no longer holds the clip that ended.
    if (!media || media->item != clip) {
        base::log("[core] not moving on after the cue of entry {}: the entry no longer holds its clip", entry);
        return {};
    }
    // Headers are skipped and the first other entry is focused: for media, header, song after the
    // ended entry, the song is focused and triggered at slide 0, while a media entry would be
    // played.
    for (std::size_t at = entry + 1; at < service->entries.size(); ++at) {
        const model::ServiceEntry& next = service->entries[at];
        if (std::holds_alternative<model::ServiceEntry::Header>(next.value))
            continue;
        const auto* next_media = std::get_if<model::ServiceEntry::Media>(&next.value);
        const std::optional<model::ItemId> next_clip = next_media ? std::optional(next_media->item) : std::nullopt;
        Effects effects = dispatch(command::FocusEntry { at }, now);
        if (next_clip)
            effects.merge(dispatch(command::PlayMedia { *next_clip, at }, now));
        else
            effects.merge(dispatch(command::Trigger { 0 }, now));
        return effects;
    }
    // With no further entry in the service, nothing happens.
    return {};
}

}
