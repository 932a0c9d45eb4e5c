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

enum class Wrap { None, WordThenGlyph };

struct LayoutRequest {
    std::string_view text;
    const TextAttrs* attrs { nullptr };
    float size { 0 };
    float line_height { 0 };
    Wrap wrap { Wrap::None };
    // Negative: no width limit.
    float width { -1 };
    model::Align align { model::Align::Left };
};

LayoutHandle lay_out(PangoContext* context, const LayoutRequest& request);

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
    float scale { 1 };
    float origin_x { 0 };
    float origin_y { 0 };
    float block_width { 0 };
    model::Align align { model::Align::Left };
};

// Caret geometry of laid-out lines placed as `shape_block` placed them.
TextGeometry geometry_of_lines(const std::vector<LaidOutLine>& lines, const ShapedPlacement& placement);

}
