#pragma once

#include "kelvra/layout/geometry.hpp"
#include "kelvra/layout/layouter.hpp"

#include <pango/pango.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The layouter's use of the engine (Pango over fontconfig and HarfBuzz).
namespace kelvra::layout {

// Owns one reference to a Pango layout.
class LayoutHandle {
public:
    explicit LayoutHandle(PangoLayout* layout)
        : m_layout(layout)
    {
    }
    LayoutHandle(LayoutHandle&& other) noexcept
        : m_layout(other.release())
    {
    }
    LayoutHandle(const LayoutHandle&) = delete;
    LayoutHandle& operator=(const LayoutHandle&) = delete;
    LayoutHandle& operator=(LayoutHandle&&) = delete;
    ~LayoutHandle();

    PangoLayout* get() const { return m_layout; }
    PangoLayout* release();

private:
    PangoLayout* m_layout;
};

struct LayoutRequest {
    std::string_view text;
    const TextAttrs* attrs { nullptr };
    float size { 0 };
    float line_height { 0 };
    // Wrapped at words, falling back to breaks between glyphs; negative: no
    // width limit and no wrapping.
    float width { -1 };
    model::Align align { model::Align::Left };
};

// A length in the engine's units of 1/1024 pixel, clamped to its 32-bit range.
int pango_units(float value);

LayoutHandle lay_out(PangoContext* context, const LayoutRequest& request);

// The share of the free space that goes before the text: 0, 0.5 or 1.
float alignment_fraction(model::Align align);
float alignment_fraction(model::VAlign valign);

// The engine cannot align within a width without wrapping at it. A block with
// a line wider than its frame is therefore laid out without a width, aligned
// against its widest line, and moved by this many pixels so that its lines
// stand where the frame's alignment puts them. 0 for a layout with a width.
float alignment_shift(PangoLayout* layout, model::Align align, float frame_width);

// One glyph of a laid-out line: its cluster's byte range in the line's text,
// and its pen position and advance from the layout's left edge.
struct LaidOutGlyph {
    std::size_t start { 0 };
    std::size_t end { 0 };
    float x { 0 };
    float width { 0 };
};

struct LaidOutLine {
    std::string text;
    float top { 0 };
    float height { 0 };
    // In layout order.
    std::vector<LaidOutGlyph> glyphs;
};

// Every laid-out line, top to bottom, in the layout's units (pixels).
std::vector<LaidOutLine> laid_out_lines(PangoLayout* layout);

struct ShapedPlacement {
    float x { 0 };
    float y { 0 };
    // Pixels per design unit, above 0.
    float scale { 1 };
    float origin_x { 0 };
    float origin_y { 0 };
    // Where the caret of an empty line stands, in pixels from the layout's
    // left edge.
    float empty_line_x { 0 };
};

// Caret geometry of laid-out lines placed as `shape_block` placed them.
TextGeometry geometry_of_lines(const std::vector<LaidOutLine>& lines, const ShapedPlacement& placement);

}
