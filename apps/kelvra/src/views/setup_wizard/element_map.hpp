#pragma once

// Where the elements of the console's windows are, for tests that drive the
// real console from outside: with KELVRA_ELEMENT_MAP naming a file, each
// render of the setup wizard and of the settings window and each paint of
// the main window writes one line per shown element with an id, "id x y
// width height" in the coordinates of its own window. Every write holds all
// shown windows, so one window's write never hides another's elements; the
// window that wrote comes last, and wins where an id repeats.

class QWidget;

namespace kelvra::views::setup {

void write_element_map(const QWidget& root);

} // namespace kelvra::views::setup
