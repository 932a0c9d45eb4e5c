#pragma once

// Small operations on RGBA pictures shared by stills and pictures.

#include "kelvra/media/media.hpp"

namespace kelvra::media {

// The size that fits inside the box keeping the aspect, never enlarged,
// each side rounded and at least 1 (0 × 0 for an empty picture).
Size fit_inside(double width, double height, std::uint32_t largest_width, std::uint32_t largest_height);

// Multiplies the colours by alpha, rounding.
void premultiply(Image& image);

// Turns the picture by `turns` quarter turns clockwise.
Image rotate_clockwise(Image image, int turns);

}
