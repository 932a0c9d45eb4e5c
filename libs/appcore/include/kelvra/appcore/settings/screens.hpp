#pragma once

// Screen assignments without a given display, to keep the outputs off the
// operator's own screen.

#include "kelvra/ipc/protocol.hpp"

#include <string_view>

namespace kelvra::appcore {

// Both lists without the id, compared ignoring ASCII case.
ipc::ScreenAssignment without_display(const ipc::ScreenAssignment& assignment, std::string_view display);

}
