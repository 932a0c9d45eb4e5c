#pragma once

#include "kelvra/model/align.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The engine's types, named here only so that callers need not include it.
typedef struct _FcConfig FcConfig;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace kelvra::model {
struct TextStyleSpec;
}

namespace kelvra::layout {

// The faces the layouter matches family names against: a fontconfig
// configuration of its own, never the process-wide default one.
class FontDatabase {
public:
    FontDatabase(FontDatabase&& other) noexcept;
    FontDatabase& operator=(FontDatabase&& other) noexcept;
    FontDatabase(const FontDatabase&) = delete;
    FontDatabase& operator=(const FontDatabase&) = delete;
    ~FontDatabase();

private:
    friend FontDatabase system_fonts();
    friend class Layouter;
    explicit FontDatabase(FcConfig* config);

    FcConfig* m_config { nullptr };
};

// A font database holding every font installed on the system (as the
// system's fontconfig configuration lists them).
FontDatabase system_fonts();

// What measuring and fitting read of a theme text style.
struct TextStyle {
    std::string family;
    std::optional<std::uint16_t> weight;
    float size_pt { 0 };
    float min_size_pt { 0 };
    float line_height { 0 };
    bool bold { false };
    bool italic { false };
    bool uppercase { false };

    bool operator==(const TextStyle&) const = default;
};

// The eight like-named keys of a theme's text style.
TextStyle text_style(const model::TextStyleSpec& spec);

// `weight` when present, else 700 when bold, else 400.
std::uint16_t effective_weight(const TextStyle& style);

struct FontFeature {
    std::string tag;
    std::uint32_t value { 0 };

    bool operator==(const FontFeature&) const = default;
};

// The attributes a run of text is set with.
struct TextAttrs {
    std::string family;
    std::uint16_t weight { 400 };
    bool italic { false };
    std::vector<FontFeature> features;
    // Letter spacing in ems; absent means none.
    std::optional<float> letter_spacing_em;

    bool operator==(const TextAttrs&) const = default;
};

TextAttrs attrs(std::string_view family, std::uint16_t weight, bool italic, bool tabular_figures, float tracking);

// The lines of a text wrapped at a width, and their total height.
struct ShapedText {
    std::vector<std::string> lines;
    float height { 0 };
};

// Result of fitting a text into a box.
struct Fitted {
    std::vector<std::string> lines;
    float size_pt { 0 };
    // Set only at the smallest size: the text does not fit even there.
    bool overflow { false };

    bool operator==(const Fitted&) const = default;
};

// The text shaper, measurer and fitter over a font database. The engine fills
// its caches on every call, so a layouter is used by one thread at a time: a
// layouter shared between threads is held under a lock for a whole call. It
// may be moved to another thread.
class Layouter {
public:
    // Adds each font file (several faces in one file all count) to the
    // database, in order, and builds the engine over it.
    static Layouter from_db(FontDatabase database, std::span<const std::span<const std::byte>> font_files);

    Layouter(Layouter&& other) noexcept;
    Layouter& operator=(Layouter&& other) noexcept;
    Layouter(const Layouter&) = delete;
    Layouter& operator=(const Layouter&) = delete;
    ~Layouter();

    // Wraps at words, or between glyphs for a word wider than `width`; each
    // line trimmed of white space. Sizes of at least 1 and line-height factors
    // of at least 0.5 only.
    ShapedText shape(std::string_view text, const TextStyle& style, float size, float line_height, float width);

    // Width of the widest of the text's lines, unwrapped. Measured whole,
    // also beyond the engine's range of about 2.1 million pixels.
    float width(std::string_view text, const TextStyle& style, float size);

    // The same, set with the attributes (letter spacing included).
    float width_with(std::string_view text, const TextAttrs& attrs, float size);

    // Lyrics: the written lines stay as they are and only the size shrinks;
    // lines too wide even at the smallest size are broken into even lines.
    Fitted fit_cased(std::string_view text, const TextStyle& style, float width, float height);

    // Prose: wrapped at the box width at every size tried.
    Fitted fit_prose_cased(std::string_view text, const TextStyle& style, float width, float height);

    PangoContext* context() const { return m_context; }

private:
    Layouter(FontDatabase database, PangoFontMap* font_map, PangoContext* context);

    FontDatabase m_database;
    PangoFontMap* m_font_map { nullptr };
    PangoContext* m_context { nullptr };
};

// A block of already-broken lines, laid out unchanged.
struct Block {
    std::vector<std::string> lines;
    std::string family;
    float x { 0 };
    float y { 0 };
    float w { 0 };
    float h { 0 };
    float size_pt { 0 };
    float line_height { 0 };
    float tracking { 0 };
    std::uint16_t weight { 400 };
    bool italic { false };
    bool tabular_figures { false };
    model::Align align { model::Align::Left };
    model::VAlign valign { model::VAlign::Top };
};

// A laid-out block in pixels: the engine's layout, kept for drawing it and
// for caret geometry, and the whole-pixel position of its top-left corner.
class ShapedBlock {
public:
    ShapedBlock(PangoLayout* buffer, float x, float y);
    ShapedBlock(ShapedBlock&& other) noexcept;
    ShapedBlock& operator=(ShapedBlock&& other) noexcept;
    ShapedBlock(const ShapedBlock&) = delete;
    ShapedBlock& operator=(const ShapedBlock&) = delete;
    ~ShapedBlock();

    PangoLayout* buffer() const { return m_buffer; }

    float x { 0 };
    float y { 0 };

private:
    PangoLayout* m_buffer { nullptr };
};

// Rows of pixels, from `top` down to `bottom`, that a block is drawn into.
struct Rows {
    float top { 0 };
    float bottom { 0 };
};

// Lays the block out at `scale` pixels per design unit, placed at the
// origin. Needs a positive size, scale and line height. With `visible` rows,
// the lines wholly outside them are left out: the layout then holds the
// lines that show, placed where they stand in the whole block, so that a
// block of any length costs only what shows.
ShapedBlock shape_block(Layouter& layouter, const Block& block, float scale, float origin_x, float origin_y,
    std::optional<Rows> visible = std::nullopt);

}
