#pragma once

// The running order of the open service in the sidebar: a row per entry
// with its live mark, its tools while the pointer is over it, dragging and
// dropping, and the end zone below the last row.

#include "window/operator_calls.hpp"

#include "window/kit/palette.hpp"

#include <QWidget>

#include <vector>

namespace kelvra::views::sidebar {

// The rows of the open service, then the end zone; nothing without an open
// service. `indented` is the copy inside the library list.
std::vector<QWidget*> program_items(OperatorCalls& calls, bool indented, const theme::Palette& palette);

// The block that stands in the sidebar instead of the library.
QWidget* service_block(OperatorCalls& calls, const theme::Palette& palette);

}
