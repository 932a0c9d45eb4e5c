/*
 * Window-free decisions of one pump pass: when the core's tick is due, how going on air changes
 * the navigation flags, when the timed toast ends, and how much of the window a pass redraws from
 * the snapshots taken at its start and end.
 */
#include "operator/pump_steps.hpp"

namespace kelvra::console {

bool take_tick(Monotonic& last_tick, Monotonic now)
{
    // With last_tick at 1000 ms, a call at 1200 ms gives false and 1250 ms gives true and moves
    // last_tick to 1250 ms.
    if (now < last_tick || now - last_tick < tick_period)
        return false;
    last_tick = now;
    return true;
}

bool show_on_air(const show::OutputState& state)
{
    return state.audience.slide.has_value() || state.stage.current.has_value();
}

bool audience_on_air(const show::OutputState& state)
{
    const show::AudienceState& audience = state.audience;
    return audience.slide || audience.message || audience.override_ || audience.background || audience.countdown
        || audience.background_suppressed;
}

bool follow_on_air(Navigation& navigation, bool on_air)
{
    shell::NavigationState& state = navigation.state;
    // Acts only on the pass where the show goes on air, not on every pass while it stays on.
    if (on_air && !navigation.was_on_air) {
        if (!state.sidebar_chosen)
            state.sidebar_follow = true;
        if (!state.presenting) {
            state.presenting = true;
            // Tab 2 is swapped for tab 1 only when presenting is switched on here.
            if (state.sidebar_tab == 2)
                state.sidebar_tab = 1;
        }
    }
    // True both when going on air and when leaving it.
    const bool changed = on_air != navigation.was_on_air;
    navigation.was_on_air = on_air;
    return changed;
}

bool toasts_differ(const appcore::Toasts& a, const appcore::Toasts& b)
{
    return a.sticky != b.sticky || a.transient != b.transient || a.expires != b.expires;
}

bool expire_toast(appcore::Toasts& toasts, Monotonic now)
{
    // When now equals expires, the toast is cleared.
    if (!toasts.transient || now < toasts.expires)
        return false;
    toasts.transient.reset();
    return true;
}

Redraw redraw_after(const PumpSnapshot& before, const PumpSnapshot& after, const PumpChanges& changes,
    const RedrawContext& context)
{
    Redraw redraw;
    // Any of these changes redraws the whole window; inbox work counts only while the inbox sheet
    // is open, and previews only on the empty screen.
    redraw.whole = before.navigation != after.navigation || before.view_revision != after.view_revision
        || changes.pictures || changes.thumbnails || changes.work || changes.remote || changes.spotify
        || (changes.inbox_handled && context.inbox_sheet_open) || (changes.previews && context.empty_screen);
    if (redraw.whole)
        return redraw;
    const bool live_changed = before.live_revision != after.live_revision;
    // Previews or a live change redraw the audience region and the stage panel; a live change or a
    // toast change also redraws the shell region.
    if (changes.previews || live_changed) {
        redraw.regions.set(static_cast<std::size_t>(RegionName::Audience));
        redraw.stage_panel = true;
    }
    if (live_changed || toasts_differ(before.toasts, after.toasts))
        redraw.regions.set(static_cast<std::size_t>(RegionName::Shell));
    return redraw;
}

}
