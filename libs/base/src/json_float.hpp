#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::json::detail {

// The shortest decimal text that reads back to the same number, written in
// plain notation for everyday magnitudes and with an exponent otherwise;
// whole numbers keep a ".0" so they read back as floats.
std::string format_float(float value);
std::string format_double(double value);

// For a JSON number text, the power of ten just above its magnitude: the
// number lies in [10^(p-1), 10^p). Zero gives the smallest value. Tells a
// number too large for a double from one too small, whatever the exponent.
std::int64_t decimal_magnitude(std::string_view number);

// Whether the double lies exactly halfway between two adjacent floats (or at
// the point past the largest float where rounding turns to infinity). Only
// then can rounding the text to a double and that to a float differ from
// rounding the text to a float directly.
bool halfway_between_floats(double value);

// Rounds a JSON number text once, directly to a float. Empty when it lies
// beyond the float range; numbers too small for a float give a signed zero.
std::optional<float> float_from_text(std::string_view number);

}
