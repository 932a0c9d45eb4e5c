#pragma once

// Where a slide picture shows: a row of tiles whose visibility is tracked,
// and the tile's place along it. Pictures on no such row (an inspector's
// large picture, a template card) have no position.

#include <cstddef>

namespace kelvra::console::pictures {

enum class Strip { Grid, Editor, Canvas };

struct StripPosition {
    Strip strip;
    std::size_t index;
    bool operator==(const StripPosition&) const = default;
};

} // namespace kelvra::console::pictures
