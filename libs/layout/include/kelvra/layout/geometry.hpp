#pragma once

#include "kelvra/layout/layouter.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Caret geometry of laid-out text for the in-place editors. Coordinates are
// design units of the block's frame; offsets are UTF-8 byte offsets.
namespace kelvra::layout {

struct Caret {
    std::size_t offset { 0 };
    float x { 0 };

    bool operator==(const Caret&) const = default;
};

// One shown line: where a caret can stand, by offset into the shown text.
struct GeomLine {
    std::string text;
    // Sorted by offset, offsets distinct, never empty.
    std::vector<Caret> carets;
    float top { 0 };
    float height { 0 };

    bool operator==(const GeomLine&) const = default;
};

// One shown line seen from the source text.
struct SourceLine {
    // Offsets into the source, strictly increasing; at least one.
    std::vector<Caret> carets;
    // The source line (counted by line feeds) in force when this shown line
    // was entered.
    std::size_t line { 0 };
    float top { 0 };
    float height { 0 };

    bool operator==(const SourceLine&) const = default;
};

struct Rect {
    float x { 0 };
    float y { 0 };
    float w { 0 };
    float h { 0 };

    bool operator==(const Rect&) const = default;
};

struct LocatedCaret {
    std::size_t line { 0 };
    float x { 0 };

    bool operator==(const LocatedCaret&) const = default;
};

class SourceGeometry {
public:
    std::vector<SourceLine> lines;
    // Where each source line starts: 0, then one past every line feed.
    std::vector<std::size_t> line_starts;
    std::size_t len { 0 };

    // The shown line and x of the caret for a source offset; nothing when
    // there are no shown lines.
    std::optional<LocatedCaret> locate(std::size_t offset) const;

    // The rectangles that show the selection between two offsets.
    std::vector<Rect> selection(std::size_t a, std::size_t b) const;

    // The source range of the shown line under the caret.
    std::pair<std::size_t, std::size_t> line_range(std::size_t offset) const;
};

class TextGeometry {
public:
    std::vector<GeomLine> lines;
    // The shown text is the source upper-cased; the producer sets it.
    bool uppercase { false };

    // Takes the scale and origin that `shape_block` was given.
    static TextGeometry from_shaped(const ShapedBlock& shaped, const Block& block, float scale, float origin_x,
        float origin_y);

    // Lines the source (the editable text) up against the shown lines.
    SourceGeometry for_source(std::string_view source) const;
};

}
