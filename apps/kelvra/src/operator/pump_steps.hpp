#pragma once

// The decisions of one pump pass that need no window: whether the core's tick
// is due, what going on air does to the window's navigation, and which parts
// of the window a pass redraws.

#include "kelvra/appcore/core/status.hpp"
#include "kelvra/show/state.hpp"
#include "shell/navigation.hpp"
#include "window/region_names.hpp"

#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvra::console {

using Monotonic = std::chrono::steady_clock::time_point;

inline constexpr std::chrono::milliseconds tick_period { 250 };

// True (and `last_tick` moved to `now`) when at least 250 ms have passed;
// a clock that reads earlier than `last_tick` never ticks.
bool take_tick(Monotonic& last_tick, Monotonic now);

// The show is on air: a slide on the audience or a current slide on the stage.
bool show_on_air(const show::OutputState& state);
// Something is on the audience screen that quitting would blank.
bool audience_on_air(const show::OutputState& state);

// The window's navigation flags that the pump changes, and whether the show
// was on air at the end of the pass before.
struct Navigation {
    shell::NavigationState state;
    bool was_on_air = false;

    bool operator==(const Navigation&) const = default;
};

// Going on air shows the operate screen, leaves the Bible tab and lets the
// sidebar follow (unless the operator chose a tab). True when the on-air
// state changed, so the last live time is written.
bool follow_on_air(Navigation& navigation, bool on_air);

// The regions a pass redraws, a bit per region.
using region::RegionName;
using region::region_count;
using Regions = std::bitset<region_count>;

inline Regions regions_of(std::initializer_list<RegionName> list)
{
    Regions out;
    for (const RegionName region : list)
        out.set(static_cast<std::size_t>(region));
    return out;
}

// What a pass compares at its end with its start.
struct PumpSnapshot {
    std::uint64_t view_revision = 0;
    std::uint64_t live_revision = 0;
    appcore::Toasts toasts;
    Navigation navigation;
};

// What the steps of a pass report.
struct PumpChanges {
    bool previews = false;
    bool pictures = false;
    bool thumbnails = false;
    bool work = false;
    bool remote = false;
    bool spotify = false;
    bool inbox_handled = false;
};

struct Redraw {
    bool whole = false;
    Regions regions;
    bool stage_panel = false;

    bool operator==(const Redraw&) const = default;
};

struct RedrawContext {
    bool inbox_sheet_open = false;
    bool empty_screen = false;
};

Redraw redraw_after(const PumpSnapshot& before, const PumpSnapshot& after, const PumpChanges& changes,
    const RedrawContext& context);

// Whether either toast slot changed, or the timed one was shown again.
bool toasts_differ(const appcore::Toasts& a, const appcore::Toasts& b);

// Empties the timed toast once its time is up (equal counts).
bool expire_toast(appcore::Toasts& toasts, Monotonic now);

}
