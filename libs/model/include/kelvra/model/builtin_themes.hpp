#pragma once

#include "kelvra/model/theme.hpp"

#include <string_view>
#include <vector>

namespace kelvra::model {

// The ten themes built into the program, read afresh from their texts on
// every call, in their fixed order: Kveld, Lys, Skrift, Tavle, Stillhet,
// Arena, Kontrast, Fjord, Bjørk, Advent. Their ids end in 1001 to 1009 and
// 100a; Kveld stands in where a theme list holds no theme at all.
std::vector<Theme> bundled_themes();

// Reads one built-in theme text. The texts are the program's own data, so a
// text that does not read, or a theme without a body style, stops the
// program with a message rather than returning an error.
Theme read_bundled_theme(std::string_view text);

}
