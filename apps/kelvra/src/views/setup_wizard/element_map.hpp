#pragma once

// Where the elements are, for tests that drive the real console from
// outside: with KELVRA_ELEMENT_MAP naming a file, each render of the setup
// wizard and of the settings window, and each paint of the main window while
// no other window shows, writes one line per shown element with an id,
// "id x y width height" in the window's coordinates.

#include <QByteArray>

class QWidget;

namespace kelvra::views::setup {

// A widget that draws elements without widgets of their own gives their
// lines, of the same form, when the map is written.
class PaintedElements {
public:
    virtual ~PaintedElements() = default;
    virtual QByteArray painted_elements() const = 0;
};

// Whether a map is asked for (KELVRA_ELEMENT_MAP names a file).
bool element_map_wanted();
void write_element_map(const QWidget& root);
// The main window's elements, unless another window (the settings window)
// shows: that one writes the map while it is open.
void write_main_window_map(const QWidget& window);

} // namespace kelvra::views::setup
