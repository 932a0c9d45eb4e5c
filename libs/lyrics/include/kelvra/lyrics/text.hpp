#pragma once

// Small Unicode helpers over UTF-8 text that the lyrics functions and the
// show's labels share. White space is the Unicode White_Space property.

#include <string>
#include <string_view>

namespace kelvra::lyrics {

bool is_white_space(char32_t c);

// Alphabetic or numeric (any numeric category).
bool is_alphanumeric(char32_t c);

std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

// Full, locale-independent case mapping; a character may become several.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// The first character of the text and its length in bytes; a byte that does
// not start a UTF-8 sequence reads as U+FFFD of length 1. Empty text gives 0
// with length 0.
struct Decoded {
    char32_t c = 0;
    std::size_t length = 0;
};
Decoded decode_first(std::string_view text);

// Number of characters (Unicode scalar values).
std::size_t char_count(std::string_view text);

}
