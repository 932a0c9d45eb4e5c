#pragma once

#include <string>
#include <string_view>

namespace kelvra::base {

// Text in double quotes as diagnostic and debug forms show it: quote and
// backslash escaped, "\n", "\r", "\t", "\0", and other control characters as
// "\u{1b}".
std::string debug_quoted(std::string_view text);

}
