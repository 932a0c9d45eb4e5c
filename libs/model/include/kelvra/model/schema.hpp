#pragma once

#include <cstdint>

namespace kelvra::model {

// The schema number that songs, services, media items and presentations are
// written with; files with a greater number come from a newer Kelvra.
inline constexpr std::uint32_t current_schema = 3;

}
