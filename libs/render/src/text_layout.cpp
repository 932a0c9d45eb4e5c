/*
 * Wraps a layout::Layouter so that a Style becomes a TextItem fitted to a box, and so that tracked
 * text widths can be measured. Uppercase styles are converted through ICU before fitting, so the
 * lines that are measured and stored are the same characters that are drawn. Tracking is handled
 * by narrowing the width given to the layouter.
 */
#include "kelvra/render/text_layout.hpp"

#include "kelvra/layout/builtin_fonts.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <utility>

namespace kelvra::render {

std::string upper_cased(std::string_view text)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale gives language-neutral case mapping; the result can be longer than the
    // input, for example "ß" becomes "SS".
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

TextLayout::TextLayout(layout::Layouter layouter)
    : m_layouter(std::move(layouter))
{
}

TextLayout TextLayout::from_db(layout::FontDatabase database)
{
    return TextLayout(layout::Layouter::from_db(std::move(database), layout::builtin_fonts()));
}

TextLayout TextLayout::with_builtin_fonts()
{
    // The system font database, with the built-in fonts added by from_db.
    return from_db(layout::system_fonts());
}

TextItem TextLayout::fit_with(std::string_view text, const Style& style, Rect box, model::VAlign valign, bool prose)
{
    const layout::TextStyle request { style.family, style.weight, style.size_pt, style.min_size_pt, style.line_height,
        style.bold, style.italic, style.uppercase };
    // Positive tracking narrows the fitting width; tracking 0.08 gives box.w / 1.145. Negative
    // tracking is ignored here.
    const float width = box.w / (1.0f + std::max(style.tracking, 0.0f) / 0.55f);
    // `upper` must outlive `cased`, which views it.
    const std::string upper = style.uppercase ? upper_cased(text) : std::string();
    const std::string_view cased = style.uppercase ? std::string_view(upper) : text;
    const layout::Fitted fitted = prose ? m_layouter.fit_prose_cased(cased, request, width, box.h)
                                        : m_layouter.fit_cased(cased, request, width, box.h);
    TextItem item;
    item.lines = fitted.lines;
    item.family = style.family;
    // The whole box is kept; callers may reposition the item afterwards.
    item.rect = box;
    item.size = fitted.size_pt;
    item.line_height = style.line_height;
    item.color = style.color;
    item.tracking = style.tracking;
    item.weight = style.weight;
    item.italic = style.italic;
    item.uppercase = style.uppercase;
    item.bold = style.bold;
    item.shadow = style.shadow;
    item.tabular = style.tabular;
    item.align = style.align;
    item.valign = valign;
    return item;
}

float TextLayout::measure_tracked(std::string_view text, float size, float tracking, bool bold)
{
    // Empty text, or a size that is not positive (NaN included), measures 0.
    if (text.empty() || !(size > 0))
        return 0;
    const layout::TextAttrs attrs
        = layout::attrs("Inter", static_cast<std::uint16_t>(bold ? 700 : 400), false, false, tracking);
    return m_layouter.width_with(text, attrs, size);
}

}
