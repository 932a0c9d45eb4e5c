/*
 * Turns the grid's width into a column count and a whole-pixel tile width, gives the one row
 * height all rows use, and lets GridListState decide on each render whether the list needs a
 * reset, a row splice or only a re-measure.
 */
#include "views/live/grid_layout.hpp"

#include <cmath>
#include <limits>

namespace kelvra::views {

GridColumns grid_columns(float grid_width)
{
    const float inner = grid_width - 2 * grid_padding;
    if (inner <= 0)
        return {};
    // Each column needs column_need plus one gap, less one gap overall; e.g. 800 px gives inner
    // 752, floor(768 / 242) = 3 columns and tiles of floor((752 - 32) / 3) = 240.
    const float fit = std::floor((inner + tile_gap) / column_need);
    std::size_t columns = 1;
    if (fit >= static_cast<float>(std::numeric_limits<std::size_t>::max()))
        columns = std::numeric_limits<std::size_t>::max();
    else if (fit > 1)
        columns = static_cast<std::size_t>(fit);
    const float width = std::floor((inner - static_cast<float>(columns - 1) * tile_gap) / static_cast<float>(columns));
    return {columns, width};
}

float row_height(float tile_width)
{
    return (tile_width - 6) * 9 / 16 + 6 + tile_gap;
}

GridListState::Change GridListState::update(const GridKey& new_key, std::size_t slides, float grid_width)
{
    const auto layout = grid_columns(grid_width);
    // One row more than the slides fill; 7 slides in 3 columns give (7 + 2) / 3 + 1 = 4.
    const std::size_t new_rows = (slides + layout.columns - 1) / layout.columns + 1;
    Change change = Change::None;
    // The checks run in order, so a new key always wins over a row-count or width change; only a
    // Reset zeroes scroll.
    if (!key || *key != new_key) {
        change = Change::Reset;
        scroll = 0;
    } else if (new_rows != rows) {
        change = Change::Splice;
    } else if (layout.columns != columns || std::abs(grid_width - width) > 0.5f) {
        change = Change::Measure;
    }
    if (change != Change::None)
        row_height = views::row_height(layout.tile_width);
    key = new_key;
    rows = new_rows;
    columns = layout.columns;
    width = grid_width;
    return change;
}

} // namespace kelvra::views
