#pragma once

// Text made comparable regardless of case and diacritics, and the words that
// book names and the search index are made of.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::bible {

// Canonical decomposition, combining marks dropped, full lower case, and
// "ß" "æ" "œ" "þ" "ð" "đ" "ø" "ł" spelt out as "ss" "ae" "oe" "th" "d" "d"
// "o" "l": "Første" gives "forste", "Straße" gives "strasse".
std::string fold(std::string_view text);

// The words of a text, one at a time, as slices of it: runs of letters,
// digits and combining marks.
class Words {
public:
    explicit Words(std::string_view text) : text_(text) { }

    std::optional<std::string_view> next();

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}
