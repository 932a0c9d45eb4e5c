#pragma once

// How the console and the renderer name a display: one id made from what the
// window system tells of the screen, the same in both programs and in every
// run, so a stored screen assignment finds its display again.

#include <string>
#include <string_view>

namespace kelvra::ipc {

// What identifies a screen across restarts.
struct ScreenFacts {
    std::string name;
    std::string manufacturer;
    std::string model;
    std::string serial;
};

// A UUID-form id (8-4-4-4-12, upper-case hexadecimal) made from the screen's
// facts. The trailing "-" that some toolkits leave on EDID texts does not
// count.
std::string display_id(const ScreenFacts& facts);

// Display ids compare ignoring ASCII case (the console writes them in lower
// case, the renderer in upper case).
bool same_id(std::string_view a, std::string_view b);

// The text without the "-" that some toolkits leave at the end of EDID texts.
std::string_view without_trailing_dash(std::string_view text);

}
