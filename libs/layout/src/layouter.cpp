/*
 * Builds the text engine's state from a font database and answers measuring queries. from_db
 * registers in-memory font files in the database's fontconfig configuration, creates a Pango cairo
 * FreeType font map on that configuration, and sets up a context with a fixed language and
 * unhinted, unrounded metrics. Layouter owns the database, the font map and the context. shape and
 * width pass through measuring_attrs, so only family, weight and italic affect them, and hand the
 * work to wrap_lines and widest_line.
 */
#include "engine.hpp"
#include "font_files.hpp"
#include "pieces.hpp"
#include "text.hpp"

#include "kelvra/layout/layouter.hpp"
#include "kelvra/model/theme.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvra::layout {

TextStyle text_style(const model::TextStyleSpec& spec)
{
    // The braced list follows TextStyle's member order, so reordering either one changes which
    // value lands where.
    return { spec.family, spec.weight, spec.size_pt, spec.min_size_pt, spec.line_height, spec.bold, spec.italic,
        spec.uppercase };
}

std::uint16_t effective_weight(const TextStyle& style)
{
    // An explicit weight wins over bold. Otherwise the weight is 700 for bold and 400 for regular.
    if (style.weight)
        return *style.weight;
    return style.bold ? 700 : 400;
}

TextAttrs attrs(std::string_view family, std::uint16_t weight, bool italic, bool tabular_figures, float tracking)
{
    // Features start empty and letter spacing unset. Tabular figures add the "tnum" feature, and a
    // non-zero tracking sets the spacing in em.
    TextAttrs result { std::string(family), weight, italic, {}, std::nullopt };
    if (tabular_figures)
        result.features.push_back({ "tnum", 1 });
    if (tracking != 0)
        result.letter_spacing_em = tracking;
    return result;
}

TextAttrs measuring_attrs(const TextStyle& style)
{
    return attrs(style.family, effective_weight(style), style.italic, false, 0);
}

namespace {

// Unhinted outlines at fractional positions: measurements then scale with
// the size, and a block measures the same at every scale.
void set_measuring_options(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

}

Layouter Layouter::from_db(FontDatabase database, std::span<const std::span<const std::byte>> font_files)
{
    // The files are added before the font map and context are made from the configuration, so it
    // already holds them then.
    for (const auto& file : font_files)
        add_font_file(database.m_config, file);
    PangoFontMap* font_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), database.m_config);
    PangoContext* context = pango_font_map_create_context(font_map);
    // Fixed, so that line breaking and fallback never follow the user's locale.
    pango_context_set_language(context, pango_language_from_string("en-us"));
    set_measuring_options(context);
    // The database moves into the Layouter, so the configuration lives as long as the font map
    // that uses it.
    return Layouter(std::move(database), font_map, context);
}

Layouter::Layouter(FontDatabase database, PangoFontMap* font_map, PangoContext* context)
    : m_database(std::move(database))
    , m_font_map(font_map)
    , m_context(context)
{
}

Layouter::Layouter(Layouter&& other) noexcept
    : m_database(std::move(other.m_database))
    , m_font_map(std::exchange(other.m_font_map, nullptr))
    , m_context(std::exchange(other.m_context, nullptr))
{
}

Layouter& Layouter::operator=(Layouter&& other) noexcept
{
    if (this != &other) {
        // Swapping hands this object's old resources to the source, whose destructor then releases
        // them.
        std::swap(m_database, other.m_database);
        std::swap(m_font_map, other.m_font_map);
        std::swap(m_context, other.m_context);
    }
    return *this;
}

Layouter::~Layouter()
{
    // The context is released before the font map it came from. The database member is destroyed
    // only after this body, so the configuration outlives both.
    if (m_context)
        g_object_unref(m_context);
    if (m_font_map)
        g_object_unref(m_font_map);
}

ShapedText Layouter::shape(std::string_view text, const TextStyle& style, float size, float line_height, float width)
{
    return wrap_lines(m_context, text, measuring_attrs(style), size, size * line_height, width);
}

float Layouter::width(std::string_view text, const TextStyle& style, float size)
{
    return width_with(text, measuring_attrs(style), size);
}

float Layouter::width_with(std::string_view text, const TextAttrs& attrs, float size)
{
    // No stop_above is passed, so every line is measured.
    return static_cast<float>(widest_line(m_context, text, attrs, size));
}

}
