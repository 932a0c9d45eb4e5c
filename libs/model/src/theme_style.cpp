#include "kelvra/model/theme.hpp"

#include <cmath>

namespace kelvra::model {

const TextStyleSpec& fallback_style()
{
    // A function-local static: built by the first caller while any others
    // wait, then only read.
    static const TextStyleSpec style {
        .family = "Inter",
        .size_pt = 72,
        .min_size_pt = 28,
        .line_height = 1.2f,
        .bold = false,
        .color = Color { 255, 255, 255, 255 },
        .shadow = true,
        .align = Align::Center,
        .weight = std::nullopt,
        .italic = false,
        .uppercase = false,
        .tracking = 0,
    };
    return style;
}

const TextStyleSpec& style_for(const Theme& theme, TextRole role)
{
    if (const auto own = theme.styles.find(role); own != theme.styles.end())
        return own->second;
    if (const auto body = theme.styles.find(TextRole::Body); body != theme.styles.end())
        return body->second;
    return fallback_style();
}

float Theme::scripture_max_pt() const
{
    // fmax yields the other operand when one is not a number.
    return std::fmax(style_for(*this, TextRole::ScriptureText).size_pt, style_for(*this, TextRole::Lyric).size_pt);
}

ReferenceBand Theme::scripture_reference_band() const
{
    const TextStyleSpec& reference = style_for(*this, TextRole::ScriptureRef);
    return ReferenceBand { reference.size_pt * reference.line_height, reference.size_pt * 0.6f };
}

}
