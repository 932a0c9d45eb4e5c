#pragma once

// The theme the picture benchmarks draw lyrics with: white Inter on a plain
// dark blue.

#include "kelvra/model/theme.hpp"

namespace kelvra::bench {

inline model::Theme lyric_theme()
{
    model::Theme theme;
    theme.id = model::ItemId { { 1 } };
    theme.background = { model::ThemeBackground::Case::Color, { 20, 30, 60, 255 }, {} };
    model::TextStyleSpec lyric;
    lyric.family = "Inter";
    lyric.size_pt = 72;
    lyric.min_size_pt = 28;
    lyric.line_height = 1.2f;
    lyric.color = { 255, 255, 255, 255 };
    theme.styles[model::TextRole::Lyric] = lyric;
    return theme;
}

}
