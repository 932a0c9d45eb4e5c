/*
 * Lays out a block's given lines as one Pango layout placed in device pixels. shape_block scales
 * the block, places its top by vertical alignment, and can lay out only the lines that reach into
 * a visible range of rows. The lines are aligned within the frame width without letting any of
 * them wrap. The result is a move-only ShapedBlock that owns the layout, releases it on
 * destruction, and carries the rounded pixel position of its first laid-out line.
 */
#include "engine.hpp"

#include "kelvra/base/lines.hpp"
#include "kelvra/layout/layouter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvra::layout {

ShapedBlock::ShapedBlock(PangoLayout* buffer, float x_, float y_)
    : x(x_)
    , y(y_)
    , m_buffer(buffer)
{
}

ShapedBlock::ShapedBlock(ShapedBlock&& other) noexcept
    : x(other.x)
    , y(other.y)
    , m_buffer(std::exchange(other.m_buffer, nullptr))
{
}

ShapedBlock& ShapedBlock::operator=(ShapedBlock&& other) noexcept
{
    if (this != &other) {
        // The buffer is swapped rather than released, so the source's destructor frees this
        // object's old layout.
        std::swap(m_buffer, other.m_buffer);
        x = other.x;
        y = other.y;
    }
    return *this;
}

ShapedBlock::~ShapedBlock()
{
    if (m_buffer)
        g_object_unref(m_buffer);
}

namespace {

float vertical_offset(const Block& block, float scale, float line_height)
{
    const float free_height = block.h * scale - line_height * static_cast<float>(block.lines.size());
    return free_height * alignment_fraction(block.valign);
}

// A line that does not start a paragraph means the engine broke one of the given lines.
bool was_wrapped(PangoLayout* layout)
{
    for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
        if (!static_cast<PangoLayoutLine*>(line->data)->is_paragraph_start)
            return true;
    }
    return false;
}

struct LineRange {
    std::size_t first { 0 };
    std::size_t end { 0 };
};

// The lines that reach into the rows, for a block whose top is at `top` and
// whose lines follow each other `pitch` apart.
LineRange lines_within(Rows rows, double top, double pitch, std::size_t count)
{
    // A zero, negative or NaN pitch gives up on culling and returns every line.
    if (!(pitch > 0))
        return { 0, count };
    const auto line_at = [&](double y) {
        return static_cast<std::size_t>(std::clamp((y - top) / pitch, 0.0, static_cast<double>(count)));
    };
    const std::size_t first = line_at(std::floor(rows.top));
    const auto end = static_cast<std::size_t>(
        std::clamp(std::ceil((std::ceil(rows.bottom) - top) / pitch), 0.0, static_cast<double>(count)));
    return { first, std::max(first, end) };
}

}

ShapedBlock shape_block(Layouter& layouter, const Block& block, float scale, float origin_x, float origin_y,
    std::optional<Rows> visible)
{
    const float size = block.size_pt * scale;
    const float line_height = size * block.line_height;
    // The top is rounded to a whole pixel.
    const float y = std::round(origin_y + block.y * scale + vertical_offset(block, scale, line_height));
    // The engine sets lines apart by the line height in its own units.
    const double pitch = static_cast<double>(pango_units(line_height)) / PANGO_SCALE;
    const LineRange shown
        = visible ? lines_within(*visible, y, pitch, block.lines.size()) : LineRange { 0, block.lines.size() };
    const TextAttrs block_attrs = attrs(block.family, block.weight, block.italic, block.tabular_figures, block.tracking);
    // Only the lines within the visible range are joined and laid out.
    const std::string text = base::join_lines(std::vector<std::string>(
        block.lines.begin() + static_cast<std::ptrdiff_t>(shown.first), block.lines.begin() + static_cast<std::ptrdiff_t>(shown.end)));
    // The width only aligns the lines: each given line stays one line.
    const float frame_width = std::max(block.w * scale, 0.0f);
    LayoutHandle layout = lay_out(layouter.context(),
        { .text = text,
            .attrs = &block_attrs,
            .size = size,
            .line_height = line_height,
            .width = frame_width,
            .align = block.align });
    // A width of −1 turns wrapping off, so each given line is one line again.
    if (was_wrapped(layout.get()))
        pango_layout_set_width(layout.get(), -1);

    // The alignment shift is measured on the unwrapped layout against the frame width, and the
    // result is rounded to a whole pixel.
    const float x = origin_x + block.x * scale + alignment_shift(layout.get(), block.align, frame_width);
    // Lines skipped above move y down by that many pitches: first 2 at pitch 24 adds 48, so the
    // shown lines sit where the full block would put them.
    return ShapedBlock(layout.release(), std::round(x), y + static_cast<float>(static_cast<double>(shown.first) * pitch));
}

}
