#pragma once

#include "kelvra/layout/layouter.hpp"

#include <pango/pango.h>

#include <cstddef>
#include <limits>
#include <string_view>

// Measuring and wrapping texts of any length. The engine reshapes the rest of
// a run at every line it breaks, and keeps positions in 32-bit units, so a
// long text is given to it a piece at a time and widths are added up here.
namespace kelvra::layout {

// The widest line the engine can place: its positions are 32-bit counts of
// 1/1024 pixel. A line at least this wide fits no box.
inline constexpr double engine_max_width = 2147483647.0 / PANGO_SCALE;

// Measuring reads the style's font only: no features, no letter spacing.
TextAttrs measuring_attrs(const TextStyle& style);

// Width of the widest of the text's lines, unwrapped. Stops as soon as a line
// is known to be wider than `stop_above` and gives what it has measured.
double widest_line(PangoContext* context, std::string_view text, const TextAttrs& attrs, float size,
    double stop_above = std::numeric_limits<double>::infinity());

struct WrapLimits {
    // Stops after the first line whose bottom lies below this.
    float max_height { std::numeric_limits<float>::infinity() };
    // Stops once this many lines are made.
    std::size_t max_lines { std::numeric_limits<std::size_t>::max() };
};

// The text wrapped at `width` (at words, else between glyphs), each line
// trimmed of white space, with the lines' total height. Lines past the limits
// are never laid out.
ShapedText wrap_lines(PangoContext* context, std::string_view text, const TextAttrs& attrs, float size,
    float line_height, float width, WrapLimits limits = {});

}
