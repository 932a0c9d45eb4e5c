#pragma once

// What the sidebar reads besides the view model: the Operator's flags that
// it reads and flips between renders, and what the window knows of the
// output and the coach.

#include "views/live/targets.hpp"

#include "kelvra/show/state.hpp"

#include <cstddef>
#include <optional>

namespace kelvra::views::sidebar {

struct SidebarFlags {
    bool search_focused = false;
    bool running_order_folded = false;
    bool running_order_in_sidebar = false;
    // The running-order row under the pointer.
    std::optional<std::size_t> hovered_entry;
};

struct SidebarContext {
    // Logo or black over the audience output.
    std::optional<show::Override> cover;
    // The spot the coach rings in this render: the practice step's target, or
    // the recap's show-me pointer while it is fresh.
    std::optional<CoachTarget> ring;
};

}
