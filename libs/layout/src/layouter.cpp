#include "engine.hpp"
#include "font_files.hpp"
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
    return { spec.family, spec.weight, spec.size_pt, spec.min_size_pt, spec.line_height, spec.bold, spec.italic,
        spec.uppercase };
}

std::uint16_t effective_weight(const TextStyle& style)
{
    if (style.weight)
        return *style.weight;
    return style.bold ? 700 : 400;
}

TextAttrs attrs(std::string_view family, std::uint16_t weight, bool italic, bool tabular_figures, float tracking)
{
    TextAttrs result { std::string(family), weight, italic, {}, std::nullopt };
    if (tabular_figures)
        result.features.push_back({ "tnum", 1 });
    if (tracking != 0)
        result.letter_spacing_em = tracking;
    return result;
}

namespace {

// Measuring reads the style's font only: no features, no letter spacing.
TextAttrs measuring_attrs(const TextStyle& style)
{
    return attrs(style.family, effective_weight(style), style.italic, false, 0);
}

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
    for (const auto& file : font_files)
        add_font_file(database.m_config, file);
    PangoFontMap* font_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), database.m_config);
    PangoContext* context = pango_font_map_create_context(font_map);
    // Fixed, so that line breaking and fallback never follow the user's locale.
    pango_context_set_language(context, pango_language_from_string("en-us"));
    set_measuring_options(context);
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
        std::swap(m_database, other.m_database);
        std::swap(m_font_map, other.m_font_map);
        std::swap(m_context, other.m_context);
    }
    return *this;
}

Layouter::~Layouter()
{
    if (m_context)
        g_object_unref(m_context);
    if (m_font_map)
        g_object_unref(m_font_map);
}

ShapedText Layouter::shape(std::string_view text, const TextStyle& style, float size, float line_height, float width)
{
    const TextAttrs text_attrs = measuring_attrs(style);
    const LayoutHandle layout = lay_out(m_context,
        { .text = text,
            .attrs = &text_attrs,
            .size = size,
            .line_height = size * line_height,
            .width = std::max(width, 0.0f) });

    ShapedText result;
    const char* layout_text = pango_layout_get_text(layout.get());
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        int start = -1;
        int end = -1;
        for (GSList* run = line->runs; run; run = run->next) {
            const PangoItem* item = static_cast<PangoGlyphItem*>(run->data)->item;
            start = start < 0 ? item->offset : std::min(start, item->offset);
            end = std::max(end, item->offset + item->length);
        }
        const std::string_view line_text
            = start < 0 ? std::string_view {} : trim_white_space(std::string_view(layout_text + start, end - start));
        // Falling back to breaks between glyphs, the engine may also break
        // inside a run of spaces at a wrap and give the rest a line of its
        // own. That white space belongs at the end of the line before.
        if (line_text.empty() && !line->is_paragraph_start)
            continue;
        result.lines.emplace_back(line_text);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        result.height += static_cast<float>(logical.height) / PANGO_SCALE;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return result;
}

float Layouter::width(std::string_view text, const TextStyle& style, float size)
{
    const TextAttrs text_attrs = measuring_attrs(style);
    const LayoutHandle layout
        = lay_out(m_context, { .text = text, .attrs = &text_attrs, .size = size, .line_height = size });

    float widest = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const float line_width = static_cast<float>(logical.width) / PANGO_SCALE;
        if (!std::isnan(line_width))
            widest = std::max(widest, line_width);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return widest;
}

}
