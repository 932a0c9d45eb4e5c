#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 helpers shared by measuring, fitting and caret geometry.
namespace kelvra::layout {

struct Utf8Char {
    std::size_t offset { 0 };
    std::size_t size { 0 };
    char32_t code { 0 };
};

// The character that starts at `offset` (below the text's size); a byte
// that starts no valid character is one character U+FFFD of one byte.
Utf8Char next_char(std::string_view text, std::size_t offset);

// The characters of the text; a byte that starts no valid character counts
// as one character U+FFFD of one byte.
std::vector<Utf8Char> utf8_chars(std::string_view text);

// Unicode White_Space.
bool is_white_space(char32_t code);

std::string_view trim_white_space(std::string_view text);

// The first piece between runs of white space from `offset` on, which moves
// past it; empty once no piece is left.
std::string_view next_word(std::string_view text, std::size_t& offset);


bool is_char_boundary(std::string_view text, std::size_t offset);

// Number of characters in the full upper-case form of the character.
std::size_t uppercase_length(char32_t code);

// Byte offsets at which the extended grapheme clusters of the text start.
std::vector<std::size_t> grapheme_starts(std::string_view text);

}
