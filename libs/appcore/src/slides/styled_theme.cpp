/*
 * Derives a theme with a song's own style applied: alignment, shadow, lyric size and background.
 * The derived theme gets an id hashed from the base id and the overrides, so the same pair always
 * yields the same id. Caches keyed by theme id, such as the slide fit cache, therefore keep styled
 * variants apart. An empty style returns the base theme unchanged.
 */
#include "kelvra/appcore/slides/styled_theme.hpp"
#include "kelvra/base/siphash.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace kelvra::appcore {
namespace {

char align_byte(const std::optional<model::Align>& align)
{
    if (!align)
        return 0;
    switch (*align) {
    case model::Align::Left:
        return 1;
    case model::Align::Center:
        return 2;
    case model::Align::Right:
        return 3;
    }
    return 0;
}

}

model::ItemId derived_id(const model::ItemId& theme, const model::SongStyle& style)
{
    std::string bytes(theme.bytes.begin(), theme.bytes.end());
    bytes.push_back(align_byte(style.align));
    // Encodes the shadow's three states: unset 0, off 1, on 2.
    bytes.push_back(!style.shadow ? 0 : (*style.shadow ? 2 : 1));
    // 0xFFFF marks an unset size, and the size is written as two bytes, high byte first.
    const std::uint16_t size = style.size_pt ? *style.size_pt : 0xFFFF;
    bytes.push_back(static_cast<char>(size >> 8));
    bytes.push_back(static_cast<char>(size & 0xFF));
    if (style.background) {
        switch (style.background->kind) {
        case model::SongBackground::Case::Plain:
            bytes.push_back(0x01);
            break;
        case model::SongBackground::Case::Image:
            bytes.push_back(0x02);
            bytes += style.background->path;
            break;
        case model::SongBackground::Case::Video:
            bytes.push_back(0x03);
            bytes += style.background->path;
            break;
        }
    }
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // Two FNV-1a passes with different offset bases give the 128 bits that fill the id.
    const std::uint64_t high = base::fnv1a(data, 0xcbf29ce484222325ULL);
    const std::uint64_t low = base::fnv1a(data, 0x84222325cbf29ce4ULL);
    model::ItemId id;
    for (int at = 0; at < 8; ++at) {
        id.bytes[at] = static_cast<std::uint8_t>(high >> (56 - 8 * at));
        id.bytes[8 + at] = static_cast<std::uint8_t>(low >> (56 - 8 * at));
    }
    // Sets the version nibble to 8 and the variant bits to 10, in the UUID layout.
    id.bytes[6] = static_cast<std::uint8_t>(0x80 | (id.bytes[6] & 0x0F));
    id.bytes[8] = static_cast<std::uint8_t>(0x80 | (id.bytes[8] & 0x3F));
    return id;
}

model::Theme styled_theme(const model::Theme& theme, const model::SongStyle& style)
{
    // An empty style keeps the base id, so it shares cache entries with the base theme.
    if (style.empty())
        return theme;
    model::Theme styled = theme;
    styled.id = derived_id(theme.id, style);
    model::TextStyleSpec lyric = model::style_for(theme, model::TextRole::Lyric);
    if (style.align)
        lyric.align = *style.align;
    if (style.shadow)
        lyric.shadow = *style.shadow;
    if (style.size_pt) {
        const float size = *style.size_pt;
        lyric.size_pt = size;
        // Keeps the minimum size at or below the new size. For example, a minimum of 40 with an
        // override of 32 becomes 32.
        lyric.min_size_pt = std::min(lyric.min_size_pt, size);
    }
    styled.styles[model::TextRole::Lyric] = lyric;
    if (style.background) {
        switch (style.background->kind) {
        case model::SongBackground::Case::Plain:
            // Plain means solid black, and the backdrop is cleared; image and video backgrounds
            // keep any backdrop.
            styled.background = model::ThemeBackground { model::ThemeBackground::Case::Color,
                                                         model::Color { 0, 0, 0, 255 }, {} };
            styled.backdrop.reset();
            break;
        case model::SongBackground::Case::Image:
            styled.background = model::ThemeBackground { model::ThemeBackground::Case::Image, {},
                                                         style.background->path };
            break;
        case model::SongBackground::Case::Video:
            styled.background = model::ThemeBackground { model::ThemeBackground::Case::Video, {},
                                                         style.background->path };
            break;
        }
    }
    return styled;
}

}
