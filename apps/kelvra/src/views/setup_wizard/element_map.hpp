#pragma once

// Where the wizard's and the console window's elements are, for tests that
// drive the real console from outside: with KELVRA_ELEMENT_MAP naming a
// file, each render of the wizard and each paint of the window writes one
// line per shown element with an id, "id x y width height" in the window's
// coordinates.

class QWidget;

namespace kelvra::views::setup {

void write_element_map(const QWidget& root);

} // namespace kelvra::views::setup
