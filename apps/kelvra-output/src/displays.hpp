#pragma once

#include "kelvra/ipc/display_id.hpp"
#include "kelvra/ipc/protocol.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QScreen;

// The displays the outputs can be placed on, as the window toolkit reports
// them, and which of them the console's wishes give each output.
namespace kelvra::output::displays {

// The display ids that the console shares.
using ipc::display_id;
using ipc::same_id;
using ipc::ScreenFacts;

// The displays now connected, in the toolkit's order.
std::vector<ipc::DisplayInfo> list();

// The connected screen with this id, or null.
QScreen* find_screen(std::string_view id);

// The lines that tell which displays are present after a change, from the
// "[displays] " tag on: the count, then one line per display.
std::vector<std::string> present_lines(const std::vector<ipc::DisplayInfo>& list);

// Where an output goes: full screen on a display, or in an ordinary window
// when it has none.
struct OutputPlacement {
    std::optional<std::string> display; // empty: windowed

    bool operator==(const OutputPlacement&) const = default;
};

// "Windowed", or "Fullscreen" with the quoted display id in parentheses.
std::string to_string(const OutputPlacement& placement);

// A frame in the toolkit's coordinates: logical pixels of the desktop,
// origin top left, y downwards.
struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Frame&) const = default;
};

// How often an output's window was put back on its display since it was
// last found in place, and whether giving up was written.
struct RepinCount {
    std::uint32_t tries = 0;
    bool gave_up = false;

    bool operator==(const RepinCount&) const = default;
};

// What the once-a-second check does about one pinned window.
struct Drift {
    bool repin = false;
    std::optional<std::string> line; // to log, from the "[displays] " tag on
};

// A window within one point of its display's frame on every side is in
// place and its count clears; one further off is pinned again three times,
// then left alone (said once) until it is found in place or the displays
// change.
Drift check_drift(RepinCount& count, std::string_view surface, std::string_view display_id, const Frame& window,
    const Frame& display);

// The audience display and the stage display that the assignment names
// among the records; a display wished for both carries the audience.
std::pair<std::optional<std::string>, std::optional<std::string>> reconcile(const ipc::ScreenAssignment& assignment,
    const std::vector<ipc::DisplayInfo>& records);

// Whether a new list differs from the old one (count, or any field at any
// position; a scale that is not a number always differs).
bool changed(const std::vector<ipc::DisplayInfo>& before, const std::vector<ipc::DisplayInfo>& after);

}
