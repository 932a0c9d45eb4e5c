#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::appcore {

// Bytes of a text file as UTF-8: UTF-16 after its byte-order mark, UTF-8 as
// it is, an XML text in the encoding its declaration names when ICU knows
// it, anything else as Windows-1252. One leading U+FEFF is dropped.
std::string decode_text(std::string_view bytes);

// UTF-8 with every byte that is no part of a character as U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The name in an XML declaration's encoding="…", if the bytes begin with one.
std::optional<std::string> declared_encoding(std::string_view bytes);

}
