#pragma once

// The demo songs that a new library and the practice room start with.

#include "kelvra/model/song.hpp"

#include <string>
#include <string_view>

namespace kelvra::appcore::demo {

// "Morgenlys": two verses and a chorus, the chorus given once more after the
// second verse.
extern const std::string_view morgenlys_lyrics;

// A song read from lyrics blocks ("[Label]" lines, blocks apart by a blank
// line), with a fresh id and "Kelvra" as its one author.
model::Song song(std::string title, std::string_view lyrics);

}
