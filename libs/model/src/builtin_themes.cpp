/*
 * Turns the program's own themes, kept as constant JSON texts in the theme file form, into Theme
 * records. bundled_themes walks the text table in order and hands each text to read_bundled_theme.
 * That function parses the text with json::read_text and then checks it with Theme::validate, the
 * check that themes built into the program must pass. A text that fails either step is reported
 * through base::fatal with the reader's or validator's message; it is neither skipped nor returned
 * as an error. Nothing is cached: each call parses all ten texts again.
 */
#include "kelvra/model/builtin_themes.hpp"

#include "kelvra/base/log.hpp"

namespace kelvra::model {

namespace {

// The texts are in the theme file form; sizes written as whole numbers read
// as floats.
constexpr std::string_view bundled_texts[] = {
    // Kveld
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001",
  "name": "Kveld",
  "styles": {
    "lyric": { "family": "Inter", "size_pt": 84, "min_size_pt": 44, "line_height": 1.25, "bold": true, "color": [255, 255, 255, 255], "shadow": true, "align": "center" },
    "scripture_text": { "family": "Inter", "size_pt": 64, "min_size_pt": 40, "line_height": 1.35, "bold": false, "color": [245, 247, 250, 255], "shadow": true, "align": "left" },
    "scripture_ref": { "family": "Inter", "size_pt": 40, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [143, 178, 255, 255], "shadow": true, "align": "left" },
    "title": { "family": "Inter", "size_pt": 96, "min_size_pt": 56, "line_height": 1.15, "bold": true, "color": [255, 255, 255, 255], "shadow": true, "align": "center" },
    "body": { "family": "Inter", "size_pt": 64, "min_size_pt": 40, "line_height": 1.3, "bold": false, "color": [245, 247, 250, 255], "shadow": true, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [255, 255, 255, 170], "shadow": true, "align": "center" },
    "message": { "family": "Inter", "size_pt": 96, "min_size_pt": 48, "line_height": 1.2, "bold": true, "color": [255, 255, 255, 255], "shadow": true, "align": "center" }
  },
  "background": { "type": "color", "value": [10, 12, 22, 255] },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 }
}
)json",
    // Lys
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002",
  "name": "Lys",
  "styles": {
    "lyric": { "family": "Inter", "size_pt": 84, "min_size_pt": 44, "line_height": 1.25, "bold": true, "color": [20, 24, 33, 255], "shadow": false, "align": "center" },
    "scripture_text": { "family": "Inter", "size_pt": 64, "min_size_pt": 40, "line_height": 1.35, "bold": false, "color": [28, 32, 42, 255], "shadow": false, "align": "left" },
    "scripture_ref": { "family": "Inter", "size_pt": 40, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [0, 82, 190, 255], "shadow": false, "align": "left" },
    "title": { "family": "Inter", "size_pt": 96, "min_size_pt": 56, "line_height": 1.15, "bold": true, "color": [20, 24, 33, 255], "shadow": false, "align": "center" },
    "body": { "family": "Inter", "size_pt": 64, "min_size_pt": 40, "line_height": 1.3, "bold": false, "color": [28, 32, 42, 255], "shadow": false, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [20, 24, 33, 150], "shadow": false, "align": "center" },
    "message": { "family": "Inter", "size_pt": 96, "min_size_pt": 48, "line_height": 1.2, "bold": true, "color": [20, 24, 33, 255], "shadow": false, "align": "center" }
  },
  "background": { "type": "color", "value": [248, 247, 243, 255] },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 }
}
)json",
    // Skrift
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1003",
  "name": "Skrift",
  "styles": {
    "lyric": { "family": "Inter", "size_pt": 80, "min_size_pt": 44, "line_height": 1.25, "bold": true, "color": [250, 246, 236, 255], "shadow": true, "align": "center" },
    "scripture_text": { "family": "Source Serif 4", "size_pt": 68, "min_size_pt": 40, "line_height": 1.4, "bold": false, "color": [250, 246, 236, 255], "shadow": true, "align": "left" },
    "scripture_ref": { "family": "Source Serif 4", "size_pt": 42, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [214, 178, 106, 255], "shadow": true, "align": "left" },
    "title": { "family": "Source Serif 4", "size_pt": 96, "min_size_pt": 56, "line_height": 1.15, "bold": true, "color": [250, 246, 236, 255], "shadow": true, "align": "center" },
    "body": { "family": "Source Serif 4", "size_pt": 64, "min_size_pt": 40, "line_height": 1.35, "bold": false, "color": [250, 246, 236, 255], "shadow": true, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [250, 246, 236, 160], "shadow": true, "align": "center" },
    "message": { "family": "Source Serif 4", "size_pt": 96, "min_size_pt": 48, "line_height": 1.2, "bold": true, "color": [250, 246, 236, 255], "shadow": true, "align": "center" }
  },
  "background": { "type": "color", "value": [24, 18, 14, 255] },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 }
}
)json",
    // Tavle
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1004",
  "name": "Tavle",
  "styles": {
    "lyric": { "family": "Inter", "size_pt": 92, "min_size_pt": 48, "line_height": 1.2, "bold": true, "color": [255, 255, 255, 255], "shadow": false, "align": "center" },
    "scripture_text": { "family": "Inter", "size_pt": 72, "min_size_pt": 44, "line_height": 1.3, "bold": true, "color": [255, 255, 255, 255], "shadow": false, "align": "left" },
    "scripture_ref": { "family": "Inter", "size_pt": 44, "min_size_pt": 32, "line_height": 1.2, "bold": true, "color": [255, 214, 0, 255], "shadow": false, "align": "left" },
    "title": { "family": "Inter", "size_pt": 96, "min_size_pt": 60, "line_height": 1.15, "bold": true, "color": [255, 214, 0, 255], "shadow": false, "align": "center" },
    "body": { "family": "Inter", "size_pt": 72, "min_size_pt": 44, "line_height": 1.25, "bold": true, "color": [255, 255, 255, 255], "shadow": false, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 30, "min_size_pt": 24, "line_height": 1.2, "bold": false, "color": [255, 255, 255, 255], "shadow": false, "align": "center" },
    "message": { "family": "Inter", "size_pt": 96, "min_size_pt": 56, "line_height": 1.2, "bold": true, "color": [255, 214, 0, 255], "shadow": false, "align": "center" }
  },
  "background": { "type": "color", "value": [0, 0, 0, 255] },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 }
}
)json",
    // Stillhet
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005",
  "name": "Stillhet",
  "styles": {
    "lyric": { "family": "DM Sans", "size_pt": 88, "min_size_pt": 48, "line_height": 1.22, "bold": false, "color": [26, 26, 26, 255], "shadow": false, "align": "left", "weight": 300, "tracking": -0.01 },
    "scripture_text": { "family": "DM Sans", "size_pt": 64, "min_size_pt": 40, "line_height": 1.4, "bold": false, "color": [26, 26, 26, 255], "shadow": false, "align": "left", "weight": 300 },
    "scripture_ref": { "family": "Cormorant Garamond", "size_pt": 60, "min_size_pt": 40, "line_height": 1.2, "bold": false, "color": [64, 90, 80, 255], "shadow": false, "align": "left", "weight": 500, "italic": true },
    "title": { "family": "DM Sans", "size_pt": 150, "min_size_pt": 80, "line_height": 1.05, "bold": false, "color": [26, 26, 26, 255], "shadow": false, "align": "left", "weight": 300, "tracking": -0.01 },
    "body": { "family": "DM Sans", "size_pt": 60, "min_size_pt": 40, "line_height": 1.35, "bold": false, "color": [26, 26, 26, 255], "shadow": false, "align": "left", "weight": 300 },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [26, 26, 26, 150], "shadow": false, "align": "left" },
    "message": { "family": "DM Sans", "size_pt": 84, "min_size_pt": 48, "line_height": 1.2, "bold": false, "color": [26, 26, 26, 255], "shadow": false, "align": "center", "weight": 400 }
  },
  "background": { "type": "video", "value": "kelvra/kelvra-stillhet.mp4" },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 },
  "lyric_position": "bottom",
  "backdrop": [233, 227, 224, 255]
}
)json",
    // Arena
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006",
  "name": "Arena",
  "styles": {
    "lyric": { "family": "Barlow Condensed", "size_pt": 96, "min_size_pt": 56, "line_height": 1.08, "bold": true, "color": [255, 255, 255, 255], "shadow": true, "align": "center", "uppercase": true, "tracking": 0.02 },
    "scripture_text": { "family": "Barlow Condensed", "size_pt": 68, "min_size_pt": 44, "line_height": 1.4, "bold": true, "color": [255, 255, 255, 255], "shadow": true, "align": "center" },
    "scripture_ref": { "family": "Inter", "size_pt": 40, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [255, 138, 76, 255], "shadow": true, "align": "center", "weight": 600, "tracking": 0.06 },
    "title": { "family": "Barlow Condensed", "size_pt": 220, "min_size_pt": 96, "line_height": 0.9, "bold": true, "color": [255, 255, 255, 255], "shadow": true, "align": "center", "uppercase": true, "tracking": 0.02 },
    "body": { "family": "Inter", "size_pt": 56, "min_size_pt": 36, "line_height": 1.4, "bold": false, "color": [255, 255, 255, 230], "shadow": true, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [255, 255, 255, 150], "shadow": true, "align": "center" },
    "message": { "family": "Barlow Condensed", "size_pt": 96, "min_size_pt": 48, "line_height": 1.1, "bold": true, "color": [255, 255, 255, 255], "shadow": true, "align": "center", "uppercase": true }
  },
  "background": { "type": "video", "value": "kelvra/kelvra-arena.mp4" },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 },
  "lyric_position": "bottom",
  "backdrop": [7, 8, 12, 255]
}
)json",
    // Kontrast
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1007",
  "name": "Kontrast",
  "styles": {
    "lyric": { "family": "Archivo SemiCondensed", "size_pt": 92, "min_size_pt": 52, "line_height": 1.0, "bold": true, "color": [255, 255, 255, 255], "shadow": false, "align": "center", "weight": 800, "uppercase": true, "tracking": -0.02 },
    "scripture_text": { "family": "Archivo SemiCondensed", "size_pt": 68, "min_size_pt": 44, "line_height": 1.05, "bold": true, "color": [255, 255, 255, 255], "shadow": false, "align": "center", "weight": 800 },
    "scripture_ref": { "family": "Inter", "size_pt": 40, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [255, 90, 54, 255], "shadow": false, "align": "center", "weight": 600, "tracking": 0.06 },
    "title": { "family": "Archivo SemiCondensed", "size_pt": 230, "min_size_pt": 96, "line_height": 0.9, "bold": true, "color": [255, 255, 255, 255], "shadow": false, "align": "center", "weight": 900, "uppercase": true, "tracking": -0.02 },
    "body": { "family": "Inter", "size_pt": 56, "min_size_pt": 36, "line_height": 1.4, "bold": false, "color": [255, 255, 255, 220], "shadow": false, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [255, 255, 255, 160], "shadow": false, "align": "center" },
    "message": { "family": "Archivo SemiCondensed", "size_pt": 92, "min_size_pt": 48, "line_height": 1.05, "bold": true, "color": [255, 255, 255, 255], "shadow": false, "align": "center", "weight": 800, "uppercase": true }
  },
  "background": { "type": "video", "value": "kelvra/kelvra-kontrast.mp4" },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 },
  "backdrop": [0, 0, 0, 255]
}
)json",
    // Fjord
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1008",
  "name": "Fjord",
  "styles": {
    "lyric": { "family": "Inter", "size_pt": 84, "min_size_pt": 44, "line_height": 1.25, "bold": true, "color": [242, 245, 242, 255], "shadow": true, "align": "center", "weight": 600 },
    "scripture_text": { "family": "Source Serif 4", "size_pt": 64, "min_size_pt": 40, "line_height": 1.4, "bold": false, "color": [242, 245, 242, 255], "shadow": true, "align": "left" },
    "scripture_ref": { "family": "Source Serif 4", "size_pt": 40, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [168, 213, 200, 255], "shadow": true, "align": "left", "weight": 600 },
    "title": { "family": "Source Serif 4", "size_pt": 160, "min_size_pt": 80, "line_height": 1.05, "bold": true, "color": [242, 245, 242, 255], "shadow": true, "align": "center", "weight": 600 },
    "body": { "family": "Inter", "size_pt": 60, "min_size_pt": 40, "line_height": 1.35, "bold": false, "color": [242, 245, 242, 255], "shadow": true, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [242, 245, 242, 170], "shadow": true, "align": "center" },
    "message": { "family": "Inter", "size_pt": 88, "min_size_pt": 48, "line_height": 1.2, "bold": true, "color": [242, 245, 242, 255], "shadow": true, "align": "center", "weight": 600 }
  },
  "background": { "type": "video", "value": "kelvra/kelvra-fjord.mp4" },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 },
  "backdrop": [23, 58, 67, 255]
}
)json",
    // Bjørk
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1009",
  "name": "Bjørk",
  "styles": {
    "lyric": { "family": "Inter", "size_pt": 84, "min_size_pt": 44, "line_height": 1.25, "bold": true, "color": [28, 34, 38, 255], "shadow": false, "align": "center", "weight": 600 },
    "scripture_text": { "family": "Source Serif 4", "size_pt": 64, "min_size_pt": 40, "line_height": 1.4, "bold": false, "color": [28, 34, 38, 255], "shadow": false, "align": "left" },
    "scripture_ref": { "family": "Source Serif 4", "size_pt": 40, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [46, 111, 122, 255], "shadow": false, "align": "left", "weight": 600 },
    "title": { "family": "Source Serif 4", "size_pt": 160, "min_size_pt": 80, "line_height": 1.05, "bold": true, "color": [28, 34, 38, 255], "shadow": false, "align": "center", "weight": 600 },
    "body": { "family": "Inter", "size_pt": 60, "min_size_pt": 40, "line_height": 1.35, "bold": false, "color": [28, 34, 38, 235], "shadow": false, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [28, 34, 38, 150], "shadow": false, "align": "center" },
    "message": { "family": "Inter", "size_pt": 88, "min_size_pt": 48, "line_height": 1.2, "bold": true, "color": [28, 34, 38, 255], "shadow": false, "align": "center", "weight": 600 }
  },
  "background": { "type": "video", "value": "kelvra/kelvra-bjork.mp4" },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 },
  "backdrop": [243, 241, 236, 255]
}
)json",
    // Advent
    R"json({
  "schema": 1,
  "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100a",
  "name": "Advent",
  "styles": {
    "lyric": { "family": "Fraunces", "size_pt": 84, "min_size_pt": 44, "line_height": 1.25, "bold": false, "color": [246, 238, 223, 255], "shadow": true, "align": "center", "weight": 500 },
    "scripture_text": { "family": "Fraunces", "size_pt": 64, "min_size_pt": 40, "line_height": 1.4, "bold": false, "color": [246, 238, 223, 255], "shadow": true, "align": "left", "weight": 500 },
    "scripture_ref": { "family": "Fraunces", "size_pt": 40, "min_size_pt": 28, "line_height": 1.2, "bold": true, "color": [233, 184, 114, 255], "shadow": true, "align": "left", "weight": 600 },
    "title": { "family": "Fraunces", "size_pt": 160, "min_size_pt": 80, "line_height": 1.05, "bold": true, "color": [246, 238, 223, 255], "shadow": true, "align": "center", "weight": 600 },
    "body": { "family": "Inter", "size_pt": 60, "min_size_pt": 40, "line_height": 1.35, "bold": false, "color": [246, 238, 223, 255], "shadow": true, "align": "center" },
    "copyright": { "family": "Inter", "size_pt": 26, "min_size_pt": 20, "line_height": 1.2, "bold": false, "color": [246, 238, 223, 170], "shadow": true, "align": "center" },
    "message": { "family": "Fraunces", "size_pt": 88, "min_size_pt": 48, "line_height": 1.2, "bold": true, "color": [246, 238, 223, 255], "shadow": true, "align": "center", "weight": 600 }
  },
  "background": { "type": "video", "value": "kelvra/kelvra-advent.mp4" },
  "safe_area_pct": 5.0,
  "transition": { "type": "crossfade", "ms": 500 },
  "backdrop": [36, 19, 41, 255]
}
)json",
};

}

// Parses one table text into a Theme and checks it. Every text in the table holds schema 1, an id,
// a name, all seven role styles, a background, safe_area_pct and a transition. "lyric_position"
// appears only in Stillhet and Arena, where it is bottom. "backdrop" appears only in the six
// themes with a video background, where it is drawn behind the video. The four colour-background
// themes, Kveld, Lys, Skrift and Tavle, have neither key and keep the centred position and the
// opaque black backdrop default.
Theme read_bundled_theme(std::string_view text)
{
    // json::read_text turns the whole text into a Theme in one step; any failure comes back as a
    // json::Error whose text() carries the reader's description, used in the message below.
    std::expected<Theme, json::Error> theme = json::read_text<Theme>(text);
    // A failure here lies in the table above, not in user data, so it goes to base::fatal with a
    // fixed prefix and the reader's message. A library theme file that fails the same way is not
    // fatal: the store lists it among a listing's failures.
    if (!theme)
        base::fatal("bundled theme parses: " + theme.error().text());
    if (const auto valid = theme->validate(); !valid)
        base::fatal("bundled theme is valid: " + debug_string(valid.error()));
    // Moves the record out of the expected, so the styles map and strings are handed over rather
    // than copied.
    return std::move(*theme);
}

// Returns the built-in themes in table order: Kveld, Lys, Skrift, Tavle, Stillhet, Arena,
// Kontrast, Fjord, Bjørk, Advent. Each carries the fixed id written in its text, so every call
// yields the same ids. Every theme keeps safe_area_pct 5, which on the 1920 × 1080 slide leaves 96
// pixels free on the left and right and 54 at the top and bottom. Every theme replaces slides with
// a 500 ms crossfade.
std::vector<Theme> bundled_themes()
{
    std::vector<Theme> themes;
    // Sized from the table with std::size, so a text added to bundled_texts needs no change here.
    // Each text yields exactly one theme, because a failing one goes to base::fatal instead of
    // being dropped.
    themes.reserve(std::size(bundled_texts));
    // The texts exercise the optional style keys. When a weight is set it decides the face's
    // weight and bold is not consulted: Stillhet's lyric has bold false and weight 300, and
    // Kontrast's title has bold true and weight 900. Worked values for scripture_max_pt are Kveld,
    // the larger of scripture 64 and lyric 84, giving 84; Skrift, the larger of 68 and 80, giving
    // 80. Kveld's reference style is 40 pt with line height 1.2, so its reference band is 48 high.
    for (const std::string_view text : bundled_texts)
        themes.push_back(read_bundled_theme(text));
    // Returned by value. Each Theme holds its strings and styles map in its own members, so the
    // caller can change or keep the themes independently of the table texts.
    return themes;
}

}
