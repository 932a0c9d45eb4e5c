#pragma once

#include <string>

namespace kelvra::json::detail {

// The shortest decimal text that reads back to the same number, written in
// plain notation for everyday magnitudes and with an exponent otherwise;
// whole numbers keep a ".0" so they read back as floats.
std::string format_float(float value);
std::string format_double(double value);

}
