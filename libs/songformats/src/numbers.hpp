#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvra::songformats {

// One optional leading "+" and ASCII digits only, no greater than `max`.
std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max);

}
