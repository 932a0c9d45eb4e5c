#pragma once

// Caret movement by user-perceived characters (extended grapheme clusters) and
// by words, as Unicode text segmentation defines them. Positions are byte
// offsets into UTF-8 text on character boundaries.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvra::appcore::text_edit {

// The end of the grapheme that starts at `pos` (the length at the end).
std::size_t next_grapheme(std::string_view text, std::size_t pos);

// The start of the grapheme that ends at `pos`, looking only before it.
std::size_t prev_grapheme(std::string_view text, std::size_t pos);

// The end of the next word: inside a word, its end; before spaces or
// punctuation, the end of the word after them; the length when none follows.
std::size_t next_word(std::string_view text, std::size_t pos);

// The start of the previous word; 0 when none comes before.
std::size_t prev_word(std::string_view text, std::size_t pos);

// The text with each line trimmed of white space, blank lines dropped and the
// rest joined with single line feeds.
std::string normalized(std::string_view text);

}
