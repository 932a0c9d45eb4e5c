/*
 * Turns a LayoutRequest into a Pango layout: a font description, an attribute list, wrapping,
 * width, alignment and text. Lengths go into Pango units through pango_units. The file also gives
 * the share of free space that alignment puts before the text, and the shift for layouts with no
 * width. laid_out_lines reads a finished layout back as lines whose glyphs carry their cluster's
 * byte range and pen position, which caret geometry is built from.
 */
#include "engine.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvra::layout {

// A handle emptied by release or by a move holds null and unrefs nothing, so one reference is
// never dropped twice.
LayoutHandle::~LayoutHandle()
{
    if (m_layout)
        g_object_unref(m_layout);
}

PangoLayout* LayoutHandle::release()
{
    return std::exchange(m_layout, nullptr);
}

namespace {

// The caller frees the description. For example, size 12 becomes an absolute size of 12 × 1024 =
// 12288 units.
PangoFontDescription* font_description(const TextAttrs& attrs, float size)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, attrs.family.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(attrs.weight));
    pango_font_description_set_style(description, attrs.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(description, PANGO_STRETCH_NORMAL);
    // Absolute: the em size in the layout's own unit, with no resolution applied.
    pango_font_description_set_absolute_size(description, static_cast<double>(size) * PANGO_SCALE);
    return description;
}

// For the features {tnum, 1} and {liga, 0}, this gives "tnum=1,liga=0".
std::string features_text(const std::vector<FontFeature>& features)
{
    std::string text;
    for (const FontFeature& feature : features) {
        if (!text.empty())
            text += ',';
        text += feature.tag + '=' + std::to_string(feature.value);
    }
    return text;
}

// Letter spacing is ems times the size: 0.05 em at size 20 is 1 pixel, or 1024 units.
PangoAttrList* attribute_list(const LayoutRequest& request)
{
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_line_height_new_absolute(pango_units(request.line_height)));
    // Breaking inside a word falls back to breaking between glyphs, with no
    // hyphen drawn at the break.
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    if (request.attrs->letter_spacing_em) {
        const float spacing = *request.attrs->letter_spacing_em * request.size;
        pango_attr_list_insert(list, pango_attr_letter_spacing_new(pango_units(spacing)));
    }
    if (!request.attrs->features.empty())
        pango_attr_list_insert(list, pango_attr_font_features_new(features_text(request.attrs->features).c_str()));
    return list;
}

// Left, and any value not listed, maps to left.
PangoAlignment pango_alignment(model::Align align)
{
    switch (align) {
    case model::Align::Center:
        return PANGO_ALIGN_CENTER;
    case model::Align::Right:
        return PANGO_ALIGN_RIGHT;
    case model::Align::Left:
        break;
    }
    return PANGO_ALIGN_LEFT;
}

}

// Rounds to the nearest unit and clamps, so a value that overflows (3 million pixels is about
// 3.07e9 units) or is infinite ends at ±2147483647, while NaN gives 0.
int pango_units(float value)
{
    if (std::isnan(value))
        return 0;
    const double units = std::round(static_cast<double>(value) * PANGO_SCALE);
    return static_cast<int>(std::clamp(units, -2147483647.0, 2147483647.0));
}

float alignment_fraction(model::Align align)
{
    switch (align) {
    case model::Align::Center:
        return 0.5f;
    case model::Align::Right:
        return 1;
    case model::Align::Left:
        break;
    }
    return 0;
}

float alignment_fraction(model::VAlign valign)
{
    switch (valign) {
    case model::VAlign::Center:
        return 0.5f;
    case model::VAlign::Bottom:
        return 1;
    case model::VAlign::Top:
        break;
    }
    return 0;
}

// Only a layout with no width (-1) gets shifted. For example, a frame 200 wide with text 150 wide,
// centred, moves by 50 × 0.5 = 25 pixels.
float alignment_shift(PangoLayout* layout, model::Align align, float frame_width)
{
    if (pango_layout_get_width(layout) != -1)
        return 0;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const float free_width = frame_width - static_cast<float>(logical.width) / PANGO_SCALE;
    return free_width * alignment_fraction(align);
}

// Pango copies the font description and takes its own reference to the attribute list, so both are
// released here right after being set.
LayoutHandle lay_out(PangoContext* context, const LayoutRequest& request)
{
    LayoutHandle layout(pango_layout_new(context));
    PangoFontDescription* description = font_description(*request.attrs, request.size);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);

    PangoAttrList* list = attribute_list(request);
    pango_layout_set_attributes(layout.get(), list);
    pango_attr_list_unref(list);

    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // A negative width becomes -1, which means no width and no wrapping.
    pango_layout_set_width(layout.get(), request.width < 0 ? -1 : pango_units(request.width));
    pango_layout_set_alignment(layout.get(), pango_alignment(request.align));
    pango_layout_set_text(layout.get(), request.text.data(), static_cast<int>(request.text.size()));
    return layout;
}

namespace {

float pixels(int units)
{
    return static_cast<float>(units) / PANGO_SCALE;
}

// Appends the glyphs of one run, in layout order, with their clusters' byte
// ranges relative to the line.
void add_run_glyphs(PangoGlyphItem* run, const char* text, int line_start, float& pen_x,
    std::vector<LaidOutGlyph>& glyphs)
{
    // The first pass gives each glyph the byte range of its cluster. The second lays pen positions
    // out in glyph order, so x keeps growing even within a right-to-left run.
    const int count = run->glyphs->num_glyphs;
    std::vector<std::pair<int, int>> clusters(static_cast<std::size_t>(count), { 0, 0 });
    PangoGlyphItemIter iter;
    for (gboolean more = pango_glyph_item_iter_init_start(&iter, run, text); more;
         more = pango_glyph_item_iter_next_cluster(&iter)) {
        // In a right-to-left run a cluster's glyphs run downward, from start_glyph to just above
        // end_glyph.
        const int step = iter.start_glyph <= iter.end_glyph ? 1 : -1;
        for (int glyph = iter.start_glyph; glyph != iter.end_glyph; glyph += step)
            clusters[static_cast<std::size_t>(glyph)] = { iter.start_index, iter.end_index };
    }
    for (int glyph = 0; glyph < count; ++glyph) {
        const float advance = pixels(run->glyphs->glyphs[glyph].geometry.width);
        const auto [start, end] = clusters[static_cast<std::size_t>(glyph)];
        glyphs.push_back({ static_cast<std::size_t>(start - line_start), static_cast<std::size_t>(end - line_start),
            pen_x, advance });
        pen_x += advance;
    }
}

}

// The do-while reads the current line before advancing, so even an empty text gives one line.
std::vector<LaidOutLine> laid_out_lines(PangoLayout* layout)
{
    std::vector<LaidOutLine> lines;
    const char* text = pango_layout_get_text(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        LaidOutLine out;
        out.text.assign(text + line->start_index, static_cast<std::size_t>(line->length));
        out.top = pixels(logical.y);
        out.height = pixels(logical.height);
        // The pen starts at the line's logical x, so the offset from alignment is included in
        // every glyph's x.
        float pen_x = pixels(logical.x);
        for (GSList* run = line->runs; run; run = run->next)
            add_run_glyphs(static_cast<PangoGlyphItem*>(run->data), text, line->start_index, pen_x, out.glyphs);
        lines.push_back(std::move(out));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

}
