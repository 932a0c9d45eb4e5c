#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::appcore {

// The text's code point when it holds exactly one well-formed UTF-8 character.
std::optional<char32_t> single_code_point(std::string_view text);

// The UTF-8 form of one code point.
std::string utf8(char32_t code_point);

// Folds A-Z only.
inline char32_t ascii_lower(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Unicode's lower case of the text, the same in every locale.
std::string lower_case(std::string_view text);

// The text without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

}
