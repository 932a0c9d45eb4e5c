#pragma once

// The running order of the open service in the sidebar: a row per entry
// with its live mark, its tools while the pointer is over it, dragging and
// dropping, and the end zone below the last row.

#include "views/sidebar/sidebar_state.hpp"
#include "window/operator_calls.hpp"

#include "window/kit/palette.hpp"

#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace kelvra::views::sidebar {

// Adds the rows of the open service to `column`, then the end zone; nothing
// without an open service. `indented` is the copy inside the library list.
// The rows report the pointer to `flags` and the Operator.
void program_items(QVBoxLayout& column, OperatorCalls& calls, SidebarFlags& flags, const SidebarContext& context,
                   bool indented, const theme::Palette& palette);

// The block that stands in the sidebar instead of the library, made a child
// of `parent` (its ring lies over it there).
QWidget* service_block(OperatorCalls& calls, SidebarFlags& flags, const SidebarContext& context,
                       const theme::Palette& palette, QWidget& parent);

// The colour of the live mark: the live colour, or faint while logo or black
// covers the output.
theme::Hsla mark_colour(const std::optional<show::Override>& cover, const theme::Palette& palette);
// "grid.live", "grid.behind_black" or "grid.behind_logo".
const char* cover_label_key(const std::optional<show::Override>& cover);

}
