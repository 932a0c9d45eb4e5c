/*
 * Checks the text measuring helpers against the shared test layouter. It covers how attributes and
 * styles come from theme specs and how width scales with size, weight and family and takes the
 * widest of several lines. It also covers how shape wraps text into lines, drops white space at
 * wrap points, breaks an oversized word between glyphs and sums the line heights.
 */
#include "layouter_fixture.hpp"

#include "kelvra/model/theme.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kelvra::layout {
namespace {

TEST(Attrs, SetFeaturesAndLetterSpacingOnlyWhenAsked)
{
    // The fourth argument adds the single feature "tnum" set to 1 only when true, and a spacing of
    // 0 gives no letter spacing rather than a zero one.
    EXPECT_EQ(attrs("Inter", 600, true, false, 0), (TextAttrs { "Inter", 600, true, {}, std::nullopt }));
    EXPECT_EQ(attrs("Inter", 400, false, false, 0.05f), (TextAttrs { "Inter", 400, false, {}, 0.05f }));
    EXPECT_EQ(attrs("DM Sans", 300, false, true, -0.01f),
        (TextAttrs { "DM Sans", 300, false, { { "tnum", 1 } }, -0.01f }));
}

TEST(TextStyle, TakesTheEightKeysOfAThemeStyle)
{
    model::TextStyleSpec spec;
    spec.family = "Barlow Condensed";
    spec.size_pt = 96;
    spec.min_size_pt = 56;
    spec.line_height = 1.08f;
    spec.bold = true;
    spec.weight = 800;
    spec.italic = true;
    spec.uppercase = true;
    spec.tracking = 0.02f;
    spec.shadow = true;
    EXPECT_EQ(text_style(spec), (TextStyle { "Barlow Condensed", 800, 96, 56, 1.08f, true, true, true }));
}

TEST(Attrs, EffectiveWeightPrefersTheWeightThenBold)
{
    TextStyle style = inter_style();
    // The Inter defaults set no weight and no bold, which gives 400. Bold alone gives 700, and an
    // explicit 300 wins over bold.
    EXPECT_EQ(effective_weight(style), 400);
    style.bold = true;
    EXPECT_EQ(effective_weight(style), 700);
    style.weight = 300;
    EXPECT_EQ(effective_weight(style), 300);
}

TEST(Width, OfTheEmptyTextIsZeroAndOfSeveralLinesTheWidest)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style();
    // Empty text measures exactly zero.
    EXPECT_EQ(layouter.width("", style, 72), 0);
    const float short_line = layouter.width("Amen", style, 72);
    const float long_line = layouter.width("Holy, holy, holy", style, 72);
    ASSERT_GT(long_line, short_line);
    // Width is taken per line: the three-line text measures as its longest line, not as the sum of
    // its lines.
    EXPECT_FLOAT_EQ(layouter.width("Amen\nHoly, holy, holy\nAmen", style, 72), long_line);
}

TEST(Width, GrowsInProportionToTheSize)
{
    // Unhinted metrics: fitting compares widths across sizes.
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style();
    const float at_36 = layouter.width("Great is thy faithfulness", style, 36);
    // Doubling the size from 36 to 72 must double the width to within 0.01.
    EXPECT_NEAR(layouter.width("Great is thy faithfulness", style, 72), 2 * at_36, 0.01f);
}

TEST(Width, FollowsWeightAndFamily)
{
    Layouter& layouter = test_layouter();
    TextStyle regular = inter_style();
    TextStyle bold = regular;
    bold.bold = true;
    TextStyle condensed = regular;
    condensed.family = "Barlow Condensed";
    condensed.bold = true;
    const float width = layouter.width("Mighty fortress", regular, 72);
    // Bold Inter is wider and bold Barlow Condensed narrower than regular Inter, so both weight
    // and family reach the font lookup.
    EXPECT_GT(layouter.width("Mighty fortress", bold, 72), width);
    EXPECT_LT(layouter.width("Mighty fortress", condensed, 72), width);
}

TEST(Shape, DropsWhiteSpaceAtTheEndsOfWrappedLines)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style();
    // With 10 added to the wider word, each word fits alone but both never fit on one line.
    const float widest = std::max(layouter.width("Hello", style, 72), layouter.width("world", style, 72));
    for (const char* text : { "Hello world", "Hello   world", " Hello world " }) {
        const ShapedText shaped = layouter.shape(text, style, 72, 1.2f, widest + 10);
        EXPECT_EQ(shaped.lines, (std::vector<std::string> { "Hello", "world" })) << text;
        // Two lines at 72 pt and line height 1.2 give 172.8. Leading, repeated or trailing spaces
        // add no line.
        EXPECT_NEAR(shaped.height, 2 * 72 * 1.2f, 0.01f) << text;
    }
}

TEST(Shape, SpacesAtABreakBeforeABrokenWordMakeNoEmptyLine)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style();
    const float width = layouter.width("Hello", style, 72) + 10;
    // "world" must not fit, so it is broken, and the three spaces before it must still not leave
    // an empty line.
    ASSERT_GT(layouter.width("world", style, 72), width);
    const ShapedText shaped = layouter.shape("Hello   world", style, 72, 1.0f, width);
    ASSERT_EQ(shaped.lines.size(), 3u);
    EXPECT_EQ(shaped.lines[0], "Hello");
    EXPECT_EQ(shaped.lines[1] + shaped.lines[2], "world");
    // Three lines at 72 pt with line height 1.0 give 216.
    EXPECT_NEAR(shaped.height, 3 * 72, 0.01f);
}

TEST(Shape, BreaksAWordWiderThanTheWidthBetweenGlyphs)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style();
    const std::string word = "Hallelujahhallelujah";
    // A third of the word's width forces at least three pieces, each of which must fit and which
    // must rejoin to the word without loss.
    const float width = layouter.width(word, style, 72) / 3;
    const ShapedText shaped = layouter.shape(word, style, 72, 1.0f, width);
    ASSERT_GE(shaped.lines.size(), 3u);
    std::string joined;
    for (const std::string& line : shaped.lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(layouter.width(line, style, 72), width + 0.01f) << line;
        joined += line;
    }
    EXPECT_EQ(joined, word);
    EXPECT_NEAR(shaped.height, static_cast<float>(shaped.lines.size()) * 72, 0.01f);
}

TEST(Shape, KeepsHardBreaksAndEmptyLines)
{
    Layouter& layouter = test_layouter();
    // The trailing line feed yields a final empty line, so four lines × 40 × 1.5 give 240.
    const ShapedText shaped = layouter.shape("Verse one\n\nVerse two\n", inter_style(), 40, 1.5f, 2000);
    EXPECT_EQ(shaped.lines, (std::vector<std::string> { "Verse one", "", "Verse two", "" }));
    EXPECT_NEAR(shaped.height, 4 * 40 * 1.5f, 0.01f);
}

TEST(Shape, LineHeightBelowTheFontsOwnStillCountsExactly)
{
    Layouter& layouter = test_layouter();
    const ShapedText shaped = layouter.shape("One\nTwo\nThree", inter_style(), 100, 0.9f, 2000);
    // 0.9 × 100 = 90 per line is used as given, so three lines take 270.
    EXPECT_NEAR(shaped.height, 3 * 90, 0.01f);
}

TEST(Shape, NegativeWidthCountsAsZero)
{
    Layouter& layouter = test_layouter();
    const ShapedText shaped = layouter.shape("ab", inter_style(), 40, 1.0f, -5);
    // No glyph fits a zero width, yet each line still takes one, so each character stands on its
    // own line.
    EXPECT_EQ(shaped.lines, (std::vector<std::string> { "a", "b" }));
}

}
}
