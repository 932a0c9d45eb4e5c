#pragma once

#include <string_view>

namespace kelvra::model {

// The text without the characters of Unicode's White_Space property at
// either end. Text that is not UTF-8 is trimmed only of ASCII white space
// where the bytes around it are broken.
std::string_view trim_white_space(std::string_view text);

}
