#pragma once

// Where the elements of the setup wizard and of the settings window are, for
// tests that drive the real console from outside: with KELVRA_ELEMENT_MAP
// naming a file, each render writes one line per shown element with an id,
// "id x y width height" in the window's coordinates.

#include <QByteArray>

class QWidget;

namespace kelvra::views::setup {

// Whether a map is asked for (KELVRA_ELEMENT_MAP names a file).
bool element_map_wanted();
// `painted` adds lines of the same form for elements drawn without a
// widget of their own.
void write_element_map(const QWidget& root, const QByteArray& painted = {});

} // namespace kelvra::views::setup
