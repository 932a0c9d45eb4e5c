#pragma once

#include "kelvra/bible/model.hpp"

#include <expected>
#include <string_view>

namespace kelvra::bible {

// A translation file's bytes read as text: bytes that are not UTF-8 are an
// input error ("io: invalid data: …"), then the text is read as JSON.
std::expected<Translation, LoadError> translation_from_bytes(std::string_view bytes);

}
