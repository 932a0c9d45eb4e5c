#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kelvra::base {

// Text in double quotes as diagnostic and debug forms show it: quote and
// backslash escaped, "\n", "\r", "\t", "\0", and other control characters as
// "\u{1b}".
std::string debug_quoted(std::string_view text);

// A duration as diagnostic lines write it: the largest unit of s, ms, µs and
// ns that holds a whole one, with the exact fraction and no trailing zeros
// ("3s", "500ms", "41.237916ms", "0ns"). A negative duration counts as 0.
std::string debug_duration(std::chrono::nanoseconds duration);

}
