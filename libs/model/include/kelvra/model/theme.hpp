#pragma once

#include "kelvra/model/align.hpp"
#include "kelvra/model/color.hpp"
#include "kelvra/model/ids.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

namespace kelvra::model {

// The kinds of text a theme styles, in the order a theme's styles are kept
// and written.
enum class TextRole { Lyric, ScriptureText, ScriptureRef, Title, Body, Copyright, Message };

// How one kind of text looks. Sizes are points of the 1920 × 1080 slide.
struct TextStyleSpec {
    std::string family;
    float size_pt = 0;     // the size fitting starts from
    float min_size_pt = 0; // the smallest size fitting may shrink to
    float line_height = 0; // a multiple of the text size
    bool bold = false;
    Color color;
    bool shadow = false;
    Align align = Align::Center;
    // When set it decides the face's weight and `bold` is not consulted.
    std::optional<std::uint16_t> weight;
    bool italic = false;
    bool uppercase = false;
    float tracking = 0; // letter spacing as a fraction of the text size

    friend bool operator==(const TextStyleSpec&, const TextStyleSpec&) = default;
};

// What fills the frame behind the text. Paths are relative to the library's
// media folder unless absolute; "kelvra/" paths name loops that ship with
// the program.
struct ThemeBackground {
    enum class Case { Color, Image, Video };
    Case kind = Case::Color;
    Color color;      // Color
    std::string path; // Image and Video

    // Same case and equal payload; the other case's field is not compared.
    friend bool operator==(const ThemeBackground& a, const ThemeBackground& b);
};

// How one slide replaces the previous one.
struct Transition {
    enum class Case { Cut, Crossfade, FadeThroughBlack };
    Case kind = Case::Cut;
    std::uint32_t ms = 0; // Crossfade and FadeThroughBlack

    // Same case and, where it has one, the same duration.
    friend bool operator==(const Transition& a, const Transition& b);
};

enum class LyricPosition { Center, Bottom };

// The height of a passage's reference line and the gap between the verse
// text and it, in the units of the reference style's size.
struct ReferenceBand {
    float height = 0;
    float gap = 0;

    friend bool operator==(const ReferenceBand&, const ReferenceBand&) = default;
};

// The look of the audience output.
struct Theme {
    std::uint32_t schema = 1; // written back as it is held
    ItemId id;
    std::string name;
    std::map<TextRole, TextStyleSpec> styles; // roles may be missing: see style_for
    ThemeBackground background;
    // The margin kept free on every side, in percent of the frame's width
    // (left, right) and height (top, bottom). Stored unchanged; the users
    // that fit text clamp it.
    float safe_area_pct = 0;
    Transition transition;
    LyricPosition lyric_position = LyricPosition::Center;
    // Drawn behind a video background; opaque black when absent.
    std::optional<Color> backdrop;

    // The largest size for scripture text: the larger of the scripture text
    // and lyric sizes, where a size that is not a number yields to the other.
    float scripture_max_pt() const;

    // The reference line's style size times its line height, and 0.6 times
    // that size.
    ReferenceBand scripture_reference_band() const;

    // Themes built into the program must hold a body style; library themes
    // need not, their missing roles fall back through style_for.
    std::expected<void, ModelError> validate() const;

    friend bool operator==(const Theme&, const Theme&) = default;
};

// The style that ends the role lookup: Inter 72 pt (28 at the least), line
// height 1.2, opaque white with a shadow, centred. Built once, on first use,
// and shared by the whole process.
const TextStyleSpec& fallback_style();

// The role's own style, else the theme's body style, else fallback_style().
const TextStyleSpec& style_for(const Theme& theme, TextRole role);

// Themes are read from theme files, program packages and the built-in texts
// alike. Both layouts write the same keys: "lyric_position" only when it is
// bottom, "backdrop" only when set, and a style's "weight", "italic",
// "uppercase" and "tracking" only when they differ from their defaults.
// Writing fails only for a number that is not finite, which no JSON holds.
json::Status read(const json::Value& value, TextStyleSpec& out);
json::Status read(const json::Value& value, ThemeBackground& out);
json::Status read(const json::Value& value, Transition& out);
json::Status read(const json::Value& value, LyricPosition& out);
json::Status read(const json::Value& value, Theme& out);
// The fields of its file's top level; the store builds no others.
json::RecordShape shape_of(std::type_identity<Theme>);

void write(json::Writer& writer, const TextStyleSpec& style);
void write(json::Writer& writer, const ThemeBackground& background);
void write(json::Writer& writer, const Transition& transition);
void write(json::Writer& writer, LyricPosition position);
void write(json::Writer& writer, const Theme& theme);

}
