#pragma once

// The character classes and UTF-8 steps the Bible library's text functions
// share, over the lyrics library's helpers and ICU.

#include "kelvra/lyrics/text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kelvra::bible {

using lyrics::char_count;
using lyrics::decode_first;
using lyrics::Decoded;
using lyrics::is_alphanumeric;
using lyrics::is_white_space;
using lyrics::to_lower;
using lyrics::to_upper;
using lyrics::trim;

// General categories Mn, Mc and Me.
bool is_combining_mark(char32_t c);

// Alphanumeric or a combining mark: what words are made of.
bool is_word_character(char32_t c);

bool is_alphabetic(char32_t c);

void append_utf8(std::string& out, char32_t c);

// The text with every byte that is not UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

// The text's runs between white space, in order.
std::vector<std::string_view> white_space_words(std::string_view text);

// The text's runs between white space, joined by single spaces.
std::string collapse(std::string_view text);

}
