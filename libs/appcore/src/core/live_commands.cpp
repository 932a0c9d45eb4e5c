// The arms of the commands that act on what the room sees and hears: live
// navigation, the layers with the undo of a clear, messages, the stage
// layout, timers, the look preview and the renderer restart.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/appcore/text/song_text.hpp"
#include "kelvra/base/overloaded.hpp"

namespace kelvra::appcore {
namespace {

// Handles the commands that change what the audience and stage see: navigation, triggering slides
// and sections, clears and their undo, logo and black, messages, stage layout, timers, the look
// preview and the renderer restart. handle_live sets handled to true and resets it only in the
// catch-all arm, so the caller learns whether this group owned the command. Navigation runs
// through on_live first, so it can act on the live item while the focus has moved elsewhere. A
// clear that changed something opens an undo window of ten seconds in undo_clear_until.
constexpr auto undo_window = std::chrono::seconds(10);
// The fade-out, in milliseconds, sent to the linked music app when everything is cleared.
constexpr std::uint32_t spotify_fade_ms = 1000;

}

Effects AppCore::handle_live(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    handled = true;
    // When on_live gives nothing, the navigation runs on the focus as it stands.
    const auto navigate_live = [&](const std::function<Effects()>& navigate) {
        if (std::optional<Effects> on = on_live(navigate))
            return std::move(*on);
        return navigate();
    };
    const auto start_undo_window = [&] { undo_clear_until = now.instant + undo_window; };
    std::visit(
        base::overloaded {
            [&](command::Next&) { effects = navigate_live([&] { return step(true, now); }); },
            [&](command::Prev&) { effects = navigate_live([&] { return step(false, now); }); },
            [&](command::Trigger& trigger) {
                // A focused media item is played with its service entry instead of being triggered
                // as a slide.
                if (focus && media_items.contains(focus->item)) {
                    effects = handle(command::PlayMedia { focus->item, focus->entry }, now);
                    return;
                }
                // A slide index past the focused item's slides is ignored: nothing is triggered
                // and the live position stays.
                if (trigger.slide >= focused_slide_count())
                    return;
                show.trigger(trigger.slide, now);
                set_live(trigger.slide);
                record_usage(true, now, effects);
            },
            [&](command::JumpSection& jump) {
                // Sections are numbered from 1; 0 is ignored and section 3 selects chip index 2.
                if (jump.section == 0)
                    return;
                const std::size_t chip = jump.section - 1u;
                const std::vector<JumpChip> chips = focused_jump_chips();
                if (chip >= chips.size())
                    return;
                // The show is triggered at the cue list's strip start for that chip when there is
                // one, while the core's live position takes the chip's first slide.
                if (show.cues() && chip < show.cues()->strip_starts.size())
                    show.trigger(show.cues()->strip_starts[chip], now);
                set_live(chips[chip].first_slide);
                record_usage(true, now, effects);
            },
            [&](command::NextChorus&) { effects = navigate_live([&] { return next_chorus(now); }); },
            [&](command::RefreshLive&) {
                // Refresh prefers the live item through on_live; failing that, it reshows only
                // when something is live and a slide is on air.
                if (std::optional<Effects> on = on_live([&] { return reshow(now); }))
                    effects = std::move(*on);
                else if (live && slide_on_air())
                    effects = reshow(now);
            },
            [&](command::Clear& clear) {
                // The revision is read before the clear so a clear that changed nothing, and
                // stopped no media, opens no undo window.
                const std::uint64_t revision = show.state().revision;
                show.clear(clear.kind, now);
                bool stopped = false;
                // Only a clear of everything also stops media and fades the linked music app.
                if (clear.kind == ClearKind::All) {
                    stopped = media_desk.clear_all(now.instant, effects.renderer);
                    if (settings.spotify_linked)
                        effects.spotify.push_back(spotify_action::FadeOut { spotify_fade_ms });
                }
                if (show.state().revision != revision || stopped)
                    start_undo_window();
            },
            [&](command::UndoClear&) {
                // Both the show and the media desk are asked to undo; the expired toast appears
                // only when neither brought anything back, and the window closes either way.
                const bool restored = show.undo_clear(now);
                const bool media_back = media_desk.undo(now.instant, effects.renderer);
                if (!restored && !media_back)
                    effects.toast = Toast::from(std::string(i18n::t_in(i18n::current_language(), "toast.undo_expired")));
                undo_clear_until.reset();
            },
            [&](command::Logo&) {
                // Logo and Black each toggle: the same one again removes it, while the other one
                // replaces it.
                const std::optional<show::Override> now_shown = show.state().audience.override_;
                const bool logo_up = now_shown == show::Override::Logo;
                show.set_override(logo_up ? std::nullopt : std::optional(show::Override::Logo), now);
            },
            [&](command::Black&) {
                const std::optional<show::Override> now_shown = show.state().audience.override_;
                const bool black_up = now_shown == show::Override::Black;
                show.set_override(black_up ? std::nullopt : std::optional(show::Override::Black), now);
            },
            [&](command::SetMessage& message) { show.set_message(std::move(message.text), now); },
            [&](command::SetStageMessage& message) { show.set_stage_message(std::move(message.text), now); },
            [&](command::SetStageLayout& layout) {
                // A layout chosen by hand clears speaker_auto, the flag auto_speaker sets when it
                // switches the stage itself.
                speaker_auto = false;
                show.set_stage_layout(layout.layout, now);
            },
            [&](command::AddTimer& add) {
                const show::TimerId id = show.add_timer_with(std::move(add.timer.name), add.timer.kind,
                                                             add.timer.display.stage,
                                                             add.timer.display.audience_before_start);
                // A new timer starts stopped; start, stop and reset ignore any id timer_running
                // does not hold.
                timer_running[id] = false;
                show.tick(now);
            },
            [&](command::StartTimer& start) {
                if (!timer_running.contains(start.id))
                    return;
                timer_running[start.id] = true;
                show.start_timer(start.id, now);
            },
            [&](command::StopTimer& stop) {
                if (!timer_running.contains(stop.id))
                    return;
                timer_running[stop.id] = false;
                show.stop_timer(stop.id, now);
            },
            [&](command::ResetTimer& reset) {
                if (!timer_running.contains(reset.id))
                    return;
                timer_running[reset.id] = false;
                show.reset_timer(reset.id, now);
            },
            [&](command::PreviewLook& preview) {
                // The preview shows look_sample with the default theme.
                if (preview.on)
                    show.preview(look_sample(), theme_or_default(std::nullopt), now);
                else
                    show.end_preview(now);
            },
            [&](command::RestartRenderer&) {
                // Restart is skipped when no renderer was found; otherwise the status goes back to
                // its default before the restart command is sent.
                if (renderer_status.kind == RendererStatus::Case::NotFound)
                    return;
                renderer_status = RendererStatus {};
                effects.renderer.emplace_back(std::in_place_type<ipc::renderer_command::Restart>);
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

}
