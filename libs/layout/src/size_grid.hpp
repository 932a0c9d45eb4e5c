#pragma once

#include "kelvra/layout/layouter.hpp"

#include <cstdint>

namespace kelvra::layout {

// The sizes fitting tries: from the largest down to the smallest in 2-point
// steps, the last step shorter when the range is odd.
struct SizeGrid {
    float largest { 72 };
    float smallest { 32 };
    float line_height { 1.2f };
    std::uint32_t steps { 0 };

    // Size number k, 0 (the largest) to `steps` (the smallest).
    float size(std::uint32_t k) const;
};

// A size, smallest size or line height that is zero, negative, infinite or
// not a number falls back to 72, 32 or 1.2.
SizeGrid size_grid(const TextStyle& style);

}
