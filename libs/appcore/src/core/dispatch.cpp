// The one door through which an intent changes the core: dispatch, the
// follow-ups of live commands, and settling the show into effects.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/live/sermon_timer.hpp"
#include "kelvra/base/overloaded.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// Commands that step the live show; after them, dispatch runs the speaker, went-live and
// auto-advance follow-ups.
bool is_live_step(const Command& command)
{
    return std::holds_alternative<command::Next>(command) || std::holds_alternative<command::Prev>(command)
        || std::holds_alternative<command::Trigger>(command) || std::holds_alternative<command::JumpSection>(command)
        || std::holds_alternative<command::NextChorus>(command);
}

// Commands that always stop any running auto-advance.
bool ends_auto_advance(const Command& command)
{
    return std::holds_alternative<command::Clear>(command) || std::holds_alternative<command::Logo>(command)
        || std::holds_alternative<command::Black>(command);
}

// Commands after which something new on air ends the undo of a clear.
bool ends_undo_window(const Command& command)
{
    return is_live_step(command) || std::holds_alternative<command::RefreshLive>(command)
        || std::holds_alternative<command::Logo>(command) || std::holds_alternative<command::Black>(command)
        || std::holds_alternative<command::SetMessage>(command)
        || std::holds_alternative<command::SetStageMessage>(command);
}

}

// Lists are appended and a new output replaces the old one. A toast from other replaces the
// current one unless the current one is sticky and other's is not: a sticky toast survives a plain
// one but yields to another sticky one. load_versions stays set once either side sets it.
void Effects::merge(Effects other)
{
    if (other.output)
        output = std::move(other.output);
    std::move(other.saves.begin(), other.saves.end(), std::back_inserter(saves));
    std::move(other.renderer.begin(), other.renderer.end(), std::back_inserter(renderer));
    std::move(other.spotify.begin(), other.spotify.end(), std::back_inserter(spotify));
    if (other.toast && (other.toast->sticky || !toast || !toast->sticky))
        toast = std::move(other.toast);
    load_versions = load_versions || other.load_versions;
}

Effects AppCore::dispatch(Command command, const show::Now& now)
{
    // The revision, on-air state and live item are taken before handling; comparing against them
    // afterwards is how the follow-ups tell whether the command changed the show.
    const std::uint64_t revision = show.state().revision;
    const bool was_on_air = live && slide_on_air();
    const std::optional<model::ItemId> live_before = live ? std::optional(live->item) : std::nullopt;
    const bool step = is_live_step(command);
    const bool ends_auto = ends_auto_advance(command);
    const bool ends_undo = ends_undo_window(command);

    Effects effects = handle(std::move(command), now);
    prepare_focused_video(effects);
    if (step) {
        auto_speaker(now);
        // Follow-ups run only when the step actually moved the show.
        if (show.state().revision != revision) {
            media_desk.slide_went_live(effects.renderer);
            note_presented(now, effects);
            const bool now_on_air = live && slide_on_air();
            // Auto-advance is scheduled only when a slide came on air after none was, or the live
            // item differs from before; a step within the same live item resets it instead.
            if (now_on_air && (!was_on_air || live_before != live->item))
                schedule_auto(live->item, now);
            else
                auto_advance.reset();
        }
    }
    if (ends_auto)
        auto_advance.reset();
    // The undo window of a clear closes only when one of these commands actually changed the show.
    if (ends_undo && show.state().revision != revision)
        undo_clear_until.reset();
    // Settling runs before the view is rebuilt.
    effects = settle(revision, std::move(effects), now);
    rebuild_view(now);
    return effects;
}

// Adds the sermon timer, saves timers when due and sends themes when they changed; output is set
// only when the revision moved past revision_before.
Effects AppCore::settle(std::uint64_t revision_before, Effects effects, const show::Now& now)
{
    add_sermon_timer(now);
    if (std::optional<show::TimersSnapshot> due = timers_saves.take_due(show.timers_snapshot()))
        effects.saves.push_back(SaveOp { SaveOp::LiveTimers { profile_dir, std::move(*due) } });
    // The flag is cleared here, so the themes go to the renderer once per change.
    if (themes_dirty) {
        themes_dirty = false;
        effects.renderer.emplace_back(std::in_place_type<ipc::renderer_command::SetThemes>, renderer_themes());
    }
    if (show.state().revision != revision_before)
        effects.output = show.state();
    return effects;
}

// Adds the open service's sermon timer at most once per service.
void AppCore::add_sermon_timer(const show::Now& now)
{
    const model::Service* service = open_service_record();
    if (!service || sermon_timer_services.contains(service->id))
        return;
    const std::optional<NewTimer> timer = timer_for(*service);
    if (!timer)
        return;
    // The service is recorded before the name check, so a service whose timer name is already
    // shown is never tried again.
    sermon_timer_services.insert(service->id);
    const std::vector<show::TimerView>& shown = show.state().stage.timers;
    const bool already = std::any_of(shown.begin(), shown.end(),
                                     [&](const show::TimerView& view) { return view.name == timer->name; });
    if (already)
        return;
    const show::TimerId id = show.add_timer_with(timer->name, timer->kind, timer->display.stage,
                                                 timer->display.audience_before_start);
    timer_running[id] = false;
    // The current state has its time refreshed and is published, so the new timer appears without
    // waiting for another change.
    show::OutputState state = show.state();
    show.refresh_time(state, now);
    show.publish(std::move(state));
}

// Offers the command to each group in turn; the first group that leaves handled set to true
// supplies the effects, and the later groups are skipped.
Effects AppCore::handle(Command command, const show::Now& now)
{
    bool handled = false;
    Effects effects = handle_live(command, now, handled);
    if (!handled)
        effects = handle_media(command, now, handled);
    if (!handled)
        effects = handle_focus(command, now, handled);
    if (!handled)
        effects = handle_songs(command, now, handled);
    if (!handled)
        effects = handle_canvas(command, now, handled);
    if (!handled)
        effects = handle_program(command, now, handled);
    if (!handled)
        effects = handle_settings(command, now, handled);
    // The scripture arms change nothing until they are built.
    return effects;
}

}
