#pragma once

// The names of the ten regions of the console window, in their fixed order;
// the pump says by them which parts of the window to redraw.

#include <cstddef>
#include <cstdint>

namespace kelvra::region {

enum class RegionName : std::uint8_t {
    Sidebar,
    ShowCenter,
    Audience,
    Stage,
    Program,
    Bible,
    Empty,
    SongEditor,
    CanvasEditor,
    Shell,
};

inline constexpr std::size_t region_count = 10;

}
