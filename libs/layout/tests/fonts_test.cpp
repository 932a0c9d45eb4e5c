/*
 * Checks the embedded fonts: fourteen sfnt files, each family, weight and style found by name, and
 * a fallback family when they are left out. It also checks that separate layouters measure alike
 * across threads and after a move. resolved_face shapes a short line and reads back the face the
 * engine chose for its first run.
 */
#include "layouter_fixture.hpp"

#include "kelvra/layout/builtin_fonts.hpp"

#include <pango/pango.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace kelvra::layout {
namespace {

struct ResolvedFace {
    std::string family;
    int weight { 0 };
    bool italic { false };
};

// The face the engine picked for the first run of a laid-out block.
ResolvedFace resolved_face(Layouter& layouter, std::string family, std::uint16_t weight, bool italic)
{
    Block block;
    block.lines = { "Åse øver" };
    block.family = std::move(family);
    block.w = 1000;
    block.h = 100;
    block.size_pt = 40;
    block.line_height = 1.2f;
    block.weight = weight;
    block.italic = italic;
    const ShapedBlock shaped = shape_block(layouter, block, 1, 0, 0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(shaped.buffer(), 0);
    const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    // A run without a font yields an empty face, so the family check fails.
    if (!run->item->analysis.font)
        return {};
    PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
    // The family is copied into a string before the description is freed, since the name belongs
    // to the description.
    ResolvedFace face { pango_font_description_get_family(description),
        static_cast<int>(pango_font_description_get_weight(description)),
        pango_font_description_get_style(description) == PANGO_STYLE_ITALIC };
    pango_font_description_free(description);
    return face;
}

TEST(BuiltinFonts, FourteenFilesAreEmbedded)
{
    const auto fonts = builtin_fonts();
    ASSERT_EQ(fonts.size(), 14u);
    for (const auto& font : fonts) {
        ASSERT_GT(font.size(), 4u);
        // TrueType or CFF-flavoured OpenType.
        const auto tag = std::string(reinterpret_cast<const char*>(font.data()), 4);
        // The sfnt version bytes are 0x00010000 for TrueType outlines and OTTO for CFF.
        EXPECT_TRUE(tag == std::string("\0\1\0\0", 4) || tag == "OTTO");
    }
}

TEST(BuiltinFonts, FontsAddedFromMemoryAreFoundByFamilyName)
{
    struct Case {
        const char* family;
        std::uint16_t weight;
        bool italic;
    };
    const Case cases[] = {
        { "Inter", 400, false },
        { "Inter", 600, false },
        { "Inter", 700, false },
        { "Source Serif 4", 400, false },
        { "Source Serif 4", 600, false },
        { "Source Serif 4", 700, false },
        { "DM Sans", 300, false },
        { "DM Sans", 400, false },
        { "Cormorant Garamond", 500, true },
        { "Barlow Condensed", 700, false },
        { "Archivo SemiCondensed", 800, false },
        { "Archivo SemiCondensed", 900, false },
        { "Fraunces", 500, false },
        { "Fraunces", 600, false },
    };
    for (const Case& c : cases) {
        const ResolvedFace face = resolved_face(test_layouter(), c.family, c.weight, c.italic);
        EXPECT_EQ(face.family, c.family) << c.family << " " << c.weight;
        EXPECT_EQ(face.weight, c.weight) << c.family << " " << c.weight;
        EXPECT_EQ(face.italic, c.italic) << c.family << " " << c.weight;
    }
}

TEST(BuiltinFonts, WithoutThemAFamilyIsNotFound)
{
    // An empty list of embedded fonts leaves only the system fonts, among which this family is
    // expected to be missing.
    Layouter bare = Layouter::from_db(system_fonts(), {});
    EXPECT_NE(resolved_face(bare, "Barlow Condensed", 700, false).family, "Barlow Condensed");
}

TEST(Layouter, LayoutersOnSeveralThreadsMeasureAlike)
{
    const TextStyle style = inter_style();
    const float expected = test_layouter().width("Amazing grace, how sweet the sound", style, 64);
    std::vector<float> widths(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Each thread builds its own layouter and writes only its own slot of widths, so no
        // layouter or element is shared; twenty rounds repeat the measure.
        threads.emplace_back([&, i] {
            Layouter own = Layouter::from_db(system_fonts(), builtin_fonts());
            for (int round = 0; round < 20; ++round)
                widths[i] = own.width("Amazing grace, how sweet the sound", style, 64);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (float width : widths)
        EXPECT_FLOAT_EQ(width, expected);
}

TEST(Layouter, MovedLayouterKeepsWorking)
{
    Layouter first = Layouter::from_db(system_fonts(), builtin_fonts());
    const float before = first.width("Hallelujah", inter_style(), 50);
    Layouter second = std::move(first);
    EXPECT_FLOAT_EQ(second.width("Hallelujah", inter_style(), 50), before);
}

}
}
