#pragma once

#include <cstddef>
#include <span>

namespace kelvra::layout {

// The fourteen slide fonts built into the programs, in the order they are
// added to a font database: Inter Regular, SemiBold, Bold; Source Serif 4
// Regular, SemiBold, Bold; DM Sans Light, Regular; Cormorant Garamond Medium
// Italic; Barlow Condensed Bold; Archivo SemiCondensed ExtraBold, Black;
// Fraunces Medium, SemiBold.
std::span<const std::span<const std::byte>> builtin_fonts();

}
