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

}
