#pragma once

#include <string>
#include <string_view>

namespace kelvra::lyrics {

// The normalised form of a whole lyrics text: every kind of line end becomes
// a line feed, byte-order marks and zero-width spaces go, the text is brought
// into Normalization Form C, and in every line each white-space character
// becomes a plain space and trailing spaces go. The number of lines never
// changes.
std::string normalize(std::string_view text);

}
