#pragma once

#include "kelvra/ipc/protocol.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The displays the outputs can be placed on, as the window toolkit reports
// them, and which of them the console's wishes give each output.
namespace kelvra::output::displays {

// What identifies a screen across restarts.
struct ScreenFacts {
    std::string name;
    std::string manufacturer;
    std::string model;
    std::string serial;
};

// A UUID-form id (8-4-4-4-12, upper-case hexadecimal) made from the screen's
// facts; the same screen gets the same id in every run. The trailing "-"
// that some toolkits leave on EDID texts does not count.
std::string display_id(const ScreenFacts& facts);

// Display ids compare ignoring ASCII case, as the console compares them
// (it writes them in lower case).
bool same_id(std::string_view a, std::string_view b);

// The displays now connected, in the toolkit's order.
std::vector<ipc::DisplayInfo> list();

// The audience display and the stage display that the assignment names
// among the records; a display wished for both carries the audience.
std::pair<std::optional<std::string>, std::optional<std::string>> reconcile(const ipc::ScreenAssignment& assignment,
    const std::vector<ipc::DisplayInfo>& records);

// Whether a new list differs from the old one (count, or any field at any
// position; a scale that is not a number always differs).
bool changed(const std::vector<ipc::DisplayInfo>& before, const std::vector<ipc::DisplayInfo>& after);

}
