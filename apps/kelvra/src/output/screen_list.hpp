#pragma once

// The displays the console's own window system sees, named as the renderer
// names them (in lower case), for the core and for the stand-in link.

#include "kelvra/ipc/protocol.hpp"

#include <optional>
#include <string>
#include <vector>

class QScreen;
class QWidget;

namespace kelvra::console {

// Every screen, sorted: the one at (0, 0) first, then by x and y.
std::vector<ipc::DisplayInfo> local_displays();

// The id of the display that shows the window, if any.
std::optional<std::string> window_display(const QWidget& window);

}
