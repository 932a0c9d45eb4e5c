#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::lyrics {

// A row of chords: at least one chord or "N.C." token and nothing but
// chords, "N.C." and bar tokens ("|").
bool is_chord_line(std::string_view line);

// The line without a trailing repeat mark ("x2", "(2x)", "[ x 3 ]"), trailing
// white space removed.
std::string strip_repeat_marker(std::string_view line);

// A copyright or CCLI line of a licensing footer.
bool is_footer_line(std::string_view line);

// Boiler-plate of a licensing footer that carries no data.
bool is_footer_noise(std::string_view line);

// The CCLI song number of a footer line ("CCLI Song # 476" gives "476").
std::optional<std::string> find_ccli_number(std::string_view line);

}
