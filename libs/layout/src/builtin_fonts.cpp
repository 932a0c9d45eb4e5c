/*
 * Builds fourteen font files into the program and hands them out as byte ranges, in the form
 * Layouter::from_db takes its font files. Each embedding gives a start symbol and a matching _end
 * symbol, and the file is the bytes between them. builtin_fonts pairs these symbols into spans,
 * held in one static array.
 */
#include "kelvra/layout/builtin_fonts.hpp"

#include "kelvra/base/embed.hpp"

#include <array>

// KELVRA_FONT_DIR is the absolute path of libs/layout/fonts.
#define KELVRA_EMBED_FONT(symbol, file) KELVRA_EMBED_FILE(symbol, KELVRA_FONT_DIR "/" file)

// Adding a font takes a line here, an entry in the array below and a larger array size. With more
// entries than the size, the array fails to compile; with fewer, the spans left over are empty.
KELVRA_EMBED_FONT(kelvra_font_inter_regular, "Inter-Regular.otf")
KELVRA_EMBED_FONT(kelvra_font_inter_semibold, "Inter-SemiBold.otf")
KELVRA_EMBED_FONT(kelvra_font_inter_bold, "Inter-Bold.otf")
KELVRA_EMBED_FONT(kelvra_font_source_serif_regular, "SourceSerif4-Regular.ttf")
KELVRA_EMBED_FONT(kelvra_font_source_serif_semibold, "SourceSerif4-SemiBold.ttf")
KELVRA_EMBED_FONT(kelvra_font_source_serif_bold, "SourceSerif4-Bold.ttf")
KELVRA_EMBED_FONT(kelvra_font_dm_sans_light, "DMSans-Light.ttf")
KELVRA_EMBED_FONT(kelvra_font_dm_sans_regular, "DMSans-Regular.ttf")
KELVRA_EMBED_FONT(kelvra_font_cormorant_medium_italic, "CormorantGaramond-MediumItalic.ttf")
KELVRA_EMBED_FONT(kelvra_font_barlow_condensed_bold, "BarlowCondensed-Bold.ttf")
KELVRA_EMBED_FONT(kelvra_font_archivo_semicondensed_extrabold, "ArchivoSemiCondensed-ExtraBold.ttf")
KELVRA_EMBED_FONT(kelvra_font_archivo_semicondensed_black, "ArchivoSemiCondensed-Black.ttf")
KELVRA_EMBED_FONT(kelvra_font_fraunces_medium, "Fraunces-Medium.ttf")
KELVRA_EMBED_FONT(kelvra_font_fraunces_semibold, "Fraunces-SemiBold.ttf")

namespace kelvra::layout {

namespace {

// The span runs from begin up to, but not including, end, so end must not come before begin.
std::span<const std::byte> between(const std::byte* begin, const std::byte* end)
{
    return { begin, end };
}

}

std::span<const std::span<const std::byte>> builtin_fonts()
{
    // A function-local static, built once on the first call and shared by later calls. Its order
    // is the order in which from_db adds the fonts.
    static const std::array<std::span<const std::byte>, 14> fonts {
        between(kelvra_font_inter_regular, kelvra_font_inter_regular_end),
        between(kelvra_font_inter_semibold, kelvra_font_inter_semibold_end),
        between(kelvra_font_inter_bold, kelvra_font_inter_bold_end),
        between(kelvra_font_source_serif_regular, kelvra_font_source_serif_regular_end),
        between(kelvra_font_source_serif_semibold, kelvra_font_source_serif_semibold_end),
        between(kelvra_font_source_serif_bold, kelvra_font_source_serif_bold_end),
        between(kelvra_font_dm_sans_light, kelvra_font_dm_sans_light_end),
        between(kelvra_font_dm_sans_regular, kelvra_font_dm_sans_regular_end),
        between(kelvra_font_cormorant_medium_italic, kelvra_font_cormorant_medium_italic_end),
        between(kelvra_font_barlow_condensed_bold, kelvra_font_barlow_condensed_bold_end),
        between(kelvra_font_archivo_semicondensed_extrabold, kelvra_font_archivo_semicondensed_extrabold_end),
        between(kelvra_font_archivo_semicondensed_black, kelvra_font_archivo_semicondensed_black_end),
        between(kelvra_font_fraunces_medium, kelvra_font_fraunces_medium_end),
        between(kelvra_font_fraunces_semibold, kelvra_font_fraunces_semibold_end),
    };
    // Converts to a span over the static array, so the result stays valid after the call returns.
    return fonts;
}

}
