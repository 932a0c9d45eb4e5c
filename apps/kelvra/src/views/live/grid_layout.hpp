#pragma once

// The slide grid's arithmetic: columns and tile width from the grid's width,
// the one row height all rows share, and the list state that keeps the
// operator's scroll position while the same entry stays focused.

#include "kelvra/model/ids.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace kelvra::views {

inline constexpr float grid_padding = 24;
inline constexpr float tile_gap = 16;
inline constexpr float column_need = 242;
inline constexpr float narrow_tile_width = 230;

struct GridColumns {
    std::size_t columns = 1;
    float tile_width = narrow_tile_width;
    bool operator==(const GridColumns&) const = default;
};

GridColumns grid_columns(float grid_width);

// A slide row with its 16 px bottom padding; every row has this height.
float row_height(float tile_width);

// What identifies the grid's content: another key starts at the top.
struct GridKey {
    std::optional<std::size_t> focused_row;
    std::optional<std::string> title;
    bool passage = false;
    bool deck = false;
    std::optional<model::ItemId> deck_id;
    bool operator==(const GridKey&) const = default;
};

struct GridListState {
    std::optional<GridKey> key;
    std::size_t rows = 0;
    std::size_t columns = 0;
    float width = 0;
    float row_height = 0;
    int scroll = 0;

    enum class Change { None, Measure, Splice, Reset };
    // Brings the state in line with this render's set-up and says what
    // was done: nothing, new row heights, rows added or removed at the end
    // (scroll kept), or a new list from the top.
    Change update(const GridKey& key, std::size_t slides, float grid_width);
};

} // namespace kelvra::views
