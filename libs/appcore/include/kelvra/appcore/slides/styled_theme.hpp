#pragma once

// A song's own look (alignment, shadow, size, background) applied over a
// theme. The styled variant gets an id derived from the theme's id and the
// overrides, the same on every machine, so the renderer and the picture
// caches recognise a variant they already have.

#include "kelvra/model/ids.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/theme.hpp"

namespace kelvra::appcore {

model::ItemId derived_id(const model::ItemId& theme, const model::SongStyle& style);

// An unchanged copy (same id) when the style overrides nothing.
model::Theme styled_theme(const model::Theme& theme, const model::SongStyle& style);

}
