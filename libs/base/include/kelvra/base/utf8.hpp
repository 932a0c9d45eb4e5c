#pragma once

#include <string>
#include <string_view>

namespace kelvra::base {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool is_utf8(std::string_view bytes);

// The bytes as UTF-8 text: each maximal ill-formed part of a sequence becomes
// one U+FFFD, as decoders that follow the Unicode standard's advice do.
std::string lossy_utf8(std::string_view bytes);

// The text without the characters of Unicode's White_Space property at
// either end. Text that is not UTF-8 is trimmed only of ASCII white space
// where the bytes around it are broken.
std::string_view trim_white_space(std::string_view text);

}
