#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvra::lyrics {

// Cuts the lines, in order and unchanged, into slides of `lines_per_slide`
// lines (0 counts as 1, more than 4 as 4); the last slide holds the rest.
std::vector<std::vector<std::string>> split_slides(std::span<const std::string> lines,
                                                   std::uint8_t lines_per_slide);

}
