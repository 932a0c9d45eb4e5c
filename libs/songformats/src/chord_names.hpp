#pragma once

#include <string>
#include <string_view>

namespace kelvra::songformats {

// The name a chord of an OpenLyrics 0.9 file is usually written with, from
// its root, its structure (a formula such as "m3-5" or a short code such as
// "min") and its bass: "B" "min" gives "Bm", "G" "m3-5-m7" "B" gives
// "Gm7/B". A structure the format's chord list does not know is kept as
// written.
std::string chord_name(std::string_view root, std::string_view structure, std::string_view bass);

}
