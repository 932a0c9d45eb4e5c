#pragma once

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

#include <cstdint>

namespace kelvra::model {

// Red, green, blue and alpha, 0 to 255 each; alpha 255 is opaque.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend bool operator==(const Color&, const Color&) = default;
};

// Written as an array of exactly four integers [r, g, b, a].
json::Status read(const json::Value& value, Color& out);
void write(json::Writer& writer, const Color& color);

}
