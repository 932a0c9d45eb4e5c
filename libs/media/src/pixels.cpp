/*
 * Implements the shared RGBA helpers on Image values whose pixels hold 4 bytes per pixel, row
 * after row, with no padding between rows.
 */
#include "pixels.hpp"

#include <algorithm>
#include <cmath>

namespace kelvra::media {

Size fit_inside(double width, double height, std::uint32_t largest_width, std::uint32_t largest_height)
{
    // The negated tests also turn away NaN sizes.
    if (!(width > 0) || !(height > 0))
        return {};
    // The 1.0 in the minimum keeps small pictures from growing; e.g. 1920 × 1080 in a 320 × 320
    // box gives scale min(0.167, 0.296, 1) = 0.167, so 320 × 180.
    const double scale = std::min({ largest_width / width, largest_height / height, 1.0 });
    const auto side = [scale](double length) {
        return static_cast<std::uint32_t>(std::max(1.0, std::round(length * scale)));
    };
    return { side(width), side(height) };
}

void premultiply(Image& image)
{
    // `i + 3 < size` leaves any trailing partial pixel untouched.
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned alpha = image.pixels[i + 3];
        if (alpha == 255)
            continue;
        for (std::size_t c = 0; c < 3; ++c)
            image.pixels[i + c] = static_cast<std::uint8_t>((image.pixels[i + c] * alpha + 127) / 255);
    }
}

Image rotate_clockwise(Image image, int turns)
{
    // Negative turns wrap too: -1 becomes 3.
    turns = ((turns % 4) + 4) % 4;
    if (turns == 0)
        return image;
    const std::uint32_t w = image.width;
    const std::uint32_t h = image.height;
    Image out;
    out.width = turns == 2 ? w : h;
    out.height = turns == 2 ? h : w;
    out.pixels.resize(image.pixels.size());
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint32_t to_x = 0;
            std::uint32_t to_y = 0;
            if (turns == 1) {
                // One turn clockwise moves the top-left pixel (0, 0) to (h - 1, 0), the new
                // top-right corner.
                to_x = h - 1 - y;
                to_y = x;
            } else if (turns == 2) {
                to_x = w - 1 - x;
                to_y = h - 1 - y;
            } else {
                to_x = y;
                to_y = w - 1 - x;
            }
            const std::size_t from = (std::size_t { y } * w + x) * 4;
            const std::size_t to = (std::size_t { to_y } * out.width + to_x) * 4;
            std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

}
