#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvra::base {

// An optional "+" and decimal digits whose value fits in 64 bits; nothing
// else (no sign, no spaces, no other characters).
std::optional<std::uint64_t> parse_unsigned(std::string_view text);

}
