#pragma once

// Which parts of a title match the library search, as byte ranges of the
// title's UTF-8 text. Free of Qt: the rows turn the ranges into their own
// text positions only to style them.

#include <cstddef>
#include <string_view>
#include <vector>

namespace kelvra::views::sidebar {

struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The search text is trimmed and both texts are lower-cased with full
// Unicode case mapping; matches are found left to right without overlap.
// Nothing is marked for a blank search, or when lower-casing changes the
// title's length in bytes (the places found in the lower-cased copy would
// not line up with the title).
std::vector<ByteRange> highlighted(std::string_view title, std::string_view search);

}
