/*
 * Tests caret and selection geometry built from laid-out lines and mapped back to the source text.
 * geometry_of_lines turns glyph ranges in pixels into carets in design units, and
 * TextGeometry::from_shaped does the same for a block shaped by the layouter. for_source matches
 * shown lines against the source so that offsets collapsed, wrapped or upper-cased still find a
 * caret. shown_line and ascii_line build shown lines by hand, so the mapping is checked without
 * shaping.
 */
#include "engine.hpp"
#include "layouter_fixture.hpp"

#include "kelvra/layout/geometry.hpp"

#include <gtest/gtest.h>

namespace kelvra::layout {
namespace {

GeomLine shown_line(std::string text, std::vector<Caret> carets, float top = 0, float height = 10)
{
    return { std::move(text), std::move(carets), top, height };
}

// A shown line with a caret before every byte of plain ASCII text and one at
// its end, 1 unit apart.
GeomLine ascii_line(const std::string& text, float top = 0, float height = 10)
{
    std::vector<Caret> carets;
    for (std::size_t i = 0; i <= text.size(); ++i)
        carets.push_back({ i, static_cast<float>(i) });
    return shown_line(text, std::move(carets), top, height);
}

TEST(GeometryOfLines, GivesCaretsPerGraphemeAndAtEveryGlyphEnd)
{
    struct Case {
        const char* name;
        LaidOutLine line;
        std::vector<Caret> expected;
    };
    // Glyphs read as start byte, end byte, x and width. A glyph over several graphemes splits its
    // width evenly: fi at 10, 20 wide, gives carets at 10, 20 and 30. A range ending inside a
    // character or past the text gives only its end caret. The e with combining acute is one
    // three-byte grapheme, carets at 0 and 3.
    const Case cases[] = {
        { "ligature over two graphemes", { "fi", 0, 10, { { 0, 2, 10, 20 } } }, { { 0, 10 }, { 1, 20 }, { 2, 30 } } },
        { "glyph range cutting a character", { "é", 0, 10, { { 0, 1, 10, 20 } } }, { { 1, 30 } } },
        { "glyph range beyond the text", { "ab", 0, 10, { { 1, 5, 10, 20 } } }, { { 5, 30 } } },
        { "combining mark in one cluster", { "e\xCC\x81x", 0, 10, { { 0, 3, 0, 8 }, { 3, 4, 8, 6 } } },
            { { 0, 0 }, { 3, 8 }, { 4, 14 } } },
        { "empty line", { "", 0, 10, {} }, { { 0, 7 } } },
    };
    for (const Case& c : cases) {
        const TextGeometry geometry
            = geometry_of_lines({ c.line }, { .x = 0, .y = 0, .scale = 1, .empty_line_x = 7 });
        ASSERT_EQ(geometry.lines.size(), 1u) << c.name;
        EXPECT_EQ(geometry.lines[0].carets, c.expected) << c.name;
        EXPECT_FALSE(geometry.uppercase);
    }
}

TEST(GeometryOfLines, ConvertsPixelsToDesignUnits)
{
    // The expected numbers match (pixel − origin + offset) / scale: the glyph from 6 to 16 gives
    // (6 − 10 + 30) / 2 = 13 and 18, the top 4 gives (4 − 20 + 50) / 2 = 17, and height 20 gives
    // 10.
    const LaidOutLine line { "a", 4, 20, { { 0, 1, 6, 10 } } };
    const TextGeometry geometry
        = geometry_of_lines({ line }, { .x = 30, .y = 50, .scale = 2, .origin_x = 10, .origin_y = 20 });
    EXPECT_EQ(geometry.lines[0], shown_line("a", { { 0, 13 }, { 1, 18 } }, 17, 10));
}

Block block_of(std::vector<std::string> lines, model::Align align)
{
    Block block;
    block.lines = std::move(lines);
    block.family = "Source Serif 4";
    block.x = 100;
    block.y = 50;
    block.w = 800;
    block.h = 400;
    block.size_pt = 40;
    block.line_height = 1.25f;
    block.align = align;
    return block;
}

TEST(FromShaped, PlacesCaretsInDesignUnitsOfTheFrame)
{
    Layouter& layouter = test_layouter();
    const Block block = block_of({ "Hello", "" }, model::Align::Left);
    const ShapedBlock shaped = shape_block(layouter, block, 2, 10, 20);
    const TextGeometry geometry = TextGeometry::from_shaped(shaped, block, 2, 10, 20);
    ASSERT_EQ(geometry.lines.size(), 2u);
    const GeomLine& hello = geometry.lines[0];
    EXPECT_EQ(hello.text, "Hello");
    ASSERT_EQ(hello.carets.size(), 6u);
    // The same three numbers go to shape_block and from_shaped, bringing carets back to the
    // block's units: the first at its left edge 100, its top at 50.
    EXPECT_NEAR(hello.carets.front().x, 100, 0.01f);
    TextStyle style;
    style.family = "Source Serif 4";
    EXPECT_NEAR(hello.carets.back().x - hello.carets.front().x, layouter.width("Hello", style, 40), 0.05f);
    EXPECT_NEAR(hello.top, 50, 0.01f);
    EXPECT_NEAR(hello.height, 50, 0.01f);
    EXPECT_EQ(geometry.lines[1].carets, (std::vector<Caret> { { 0, 100 } }));
    EXPECT_NEAR(geometry.lines[1].top, 100, 0.01f);
}

TEST(FromShaped, ALigatureGetsACaretHalfwayAcross)
{
    Layouter& layouter = test_layouter();
    const Block block = block_of({ "fi" }, model::Align::Left);
    const ShapedBlock shaped = shape_block(layouter, block, 1, 0, 0);
    // The halfway caret needs the font to set fi as one glyph, so the test stops if it does not.
    ASSERT_EQ(laid_out_lines(shaped.buffer())[0].glyphs.size(), 1u) << "Source Serif 4 sets \"fi\" as one glyph";
    const auto carets = TextGeometry::from_shaped(shaped, block, 1, 0, 0).lines[0].carets;
    ASSERT_EQ(carets.size(), 3u);
    EXPECT_EQ(carets[1].offset, 1u);
    EXPECT_NEAR(carets[1].x, (carets[0].x + carets[2].x) / 2, 0.01f);
}

TEST(FromShaped, PutsTheCaretOfAnEmptyLineWhereTheAlignmentSays)
{
    Layouter& layouter = test_layouter();
    struct Case {
        model::Align align;
        float x;
    };
    // The frame spans 100 to 900, so an empty line's caret sits at 100, 500 or 900, and the other
    // line has its left end at 100, middle at 500 or right end at 900, even when wider than the
    // frame.
    for (const Case c : { Case { model::Align::Left, 100 }, Case { model::Align::Center, 500 },
             Case { model::Align::Right, 900 } }) {
        for (const char* other : { "Short", "A line that is far wider than the eight hundred units of its frame" }) {
            const Block block = block_of({ other, "" }, c.align);
            const TextGeometry geometry
                = TextGeometry::from_shaped(shape_block(layouter, block, 1.5f, 0, 0), block, 1.5f, 0, 0);
            ASSERT_EQ(geometry.lines[1].carets.size(), 1u);
            EXPECT_NEAR(geometry.lines[1].carets[0].x, c.x, 1.0f) << other;
            const auto& carets = geometry.lines[0].carets;
            const float middle = (carets.front().x + carets.back().x) / 2;
            const float expected_middle = c.align == model::Align::Left ? 100 + (middle - carets.front().x)
                : c.align == model::Align::Center                       ? 500
                                                                        : 900 - (carets.back().x - middle);
            EXPECT_NEAR(middle, expected_middle, 1.0f) << other;
        }
    }
}

TEST(ForSource, MapsCollapsedWhiteSpaceToNothing)
{
    const TextGeometry geometry { { ascii_line("a b") }, false };
    const SourceGeometry source = geometry.for_source("a  b");
    ASSERT_EQ(source.lines.size(), 1u);
    // The second source space has no shown character, so offset 2 gets no caret and the b at 3
    // takes shown x 2.
    EXPECT_EQ(source.lines[0].carets, (std::vector<Caret> { { 0, 0 }, { 1, 1 }, { 3, 2 }, { 4, 3 } }));
    EXPECT_EQ(source.line_starts, (std::vector<std::size_t> { 0 }));
    EXPECT_EQ(source.len, 4u);
}

TEST(ForSource, FollowsASourceLineWrappedIntoTwoShownLines)
{
    const TextGeometry geometry { { ascii_line("Amazing", 0), ascii_line("grace", 10) }, false };
    const SourceGeometry source = geometry.for_source("Amazing grace");
    ASSERT_EQ(source.lines.size(), 2u);
    EXPECT_EQ(source.lines[0].line, 0u);
    EXPECT_EQ(source.lines[1].line, 0u);
    EXPECT_EQ(source.lines[0].carets.back(), (Caret { 7, 7 }));
    EXPECT_EQ(source.lines[1].carets.front(), (Caret { 8, 0 }));
    EXPECT_EQ(source.lines[1].carets.back(), (Caret { 13, 5 }));
    EXPECT_EQ(source.line_range(3), (std::pair<std::size_t, std::size_t> { 0, 7 }));
    EXPECT_EQ(source.line_range(10), (std::pair<std::size_t, std::size_t> { 8, 13 }));
    // The space at the break stands at the end of the first shown line.
    EXPECT_EQ(source.locate(7), (LocatedCaret { 0, 7 }));
    EXPECT_EQ(source.locate(8), (LocatedCaret { 1, 0 }));
}

TEST(ForSource, CharactersAfterTheLastShownLineLocateToItsEnd)
{
    const TextGeometry geometry { { ascii_line("a", 0), ascii_line("b", 10) }, false };
    const SourceGeometry source = geometry.for_source("a\nb\nc");
    EXPECT_EQ(source.line_starts, (std::vector<std::size_t> { 0, 2, 4 }));
    ASSERT_EQ(source.lines.size(), 2u);
    EXPECT_EQ(source.lines[1].line, 1u);
    EXPECT_EQ(source.lines[1].carets, (std::vector<Caret> { { 2, 0 }, { 3, 1 } }));
    // The c at 4 and the end at 5 have no shown line and fall to the end of b.
    EXPECT_EQ(source.locate(4), (LocatedCaret { 1, 1 }));
    EXPECT_EQ(source.locate(5), (LocatedCaret { 1, 1 }));
}

TEST(ForSource, UpperCaseThatLengthensACharacterMapsBothToIt)
{
    const TextGeometry geometry { { ascii_line("GROSS") }, true };
    const SourceGeometry source = geometry.for_source("groß");
    // ß takes bytes 3 and 4 and shows as SS, so offset 3 keeps the caret before the first S and
    // the end, 5, the caret after the second.
    EXPECT_EQ(source.lines[0].carets, (std::vector<Caret> { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 5, 5 } }));
}

TEST(ForSource, EmptySourceAndEmptyShownLine)
{
    const TextGeometry geometry { { shown_line("", { { 0, 42 } }) }, false };
    const SourceGeometry source = geometry.for_source("");
    EXPECT_EQ(source.lines, (std::vector<SourceLine> { { { { 0, 42 } }, 0, 0, 10 } }));
}

TEST(ForSource, AnEmptyShownLineForAnEmptySourceLineStandsAtItsStart)
{
    const TextGeometry geometry { { ascii_line("a", 0), shown_line("", { { 0, 5 } }, 10), ascii_line("b", 20) },
        false };
    const SourceGeometry source = geometry.for_source("a\n\nb");
    ASSERT_EQ(source.lines.size(), 3u);
    // The empty shown line takes offset 2, where the empty source line starts, and b follows at 3.
    EXPECT_EQ(source.lines[1].carets, (std::vector<Caret> { { 2, 5 } }));
    EXPECT_EQ(source.lines[2].carets, (std::vector<Caret> { { 3, 0 }, { 4, 1 } }));
    EXPECT_EQ(source.locate(2), (LocatedCaret { 1, 5 }));
}

TEST(Selection, CoversEachShownLineItTouches)
{
    const TextGeometry geometry { { ascii_line("Amazing", 0, 10), ascii_line("grace", 10, 10) }, false };
    const SourceGeometry source = geometry.for_source("Amazing grace");
    // From 3 to 10 covers the first line from x 3 to 2.5 units past its last caret at 7, then the
    // second line up to x 2.
    EXPECT_EQ(source.selection(3, 10),
        (std::vector<Rect> { { 3, 0, 7 - 3 + 2.5f, 10 }, { 0, 10, 2, 10 } }));
    EXPECT_EQ(source.selection(10, 3), source.selection(3, 10));
    EXPECT_EQ(source.selection(1, 4), (std::vector<Rect> { { 1, 0, 3, 10 } }));
    // Ending where the second line begins selects nothing on it.
    EXPECT_EQ(source.selection(1, 8), (std::vector<Rect> { { 1, 0, 6 + 2.5f, 10 } }));
    EXPECT_TRUE(source.selection(4, 4).empty());
}

TEST(SourceGeometry, WithoutShownLinesLocatesNothing)
{
    const SourceGeometry source = TextGeometry {}.for_source("abc\ndef");
    EXPECT_TRUE(source.lines.empty());
    // With no shown lines nothing locates or selects, and line_range spans the whole source, 0 to
    // 7.
    EXPECT_EQ(source.locate(2), std::nullopt);
    EXPECT_EQ(source.line_range(2), (std::pair<std::size_t, std::size_t> { 0, 7 }));
    EXPECT_TRUE(source.selection(0, 7).empty());
}

TEST(TextGeometry, FittedLyricsRoundTripToTheirSource)
{
    Layouter& layouter = test_layouter();
    TextStyle style = inter_style(60, 60, 1.2f);
    const std::string source = "Amazing  grace, how sweet the sound\nthat saved a wretch like me";
    // Size and minimum 60 fix the size, and width 500 forces more than two lines; the double space
    // collapses when shown.
    const Fitted fitted = layouter.fit_cased(source, style, 500, 2000);
    ASSERT_GT(fitted.lines.size(), 2u);
    Block block;
    block.lines = fitted.lines;
    block.family = "Inter";
    block.w = 500;
    block.h = 2000;
    block.size_pt = fitted.size_pt;
    block.line_height = 1.2f;
    const TextGeometry geometry = TextGeometry::from_shaped(shape_block(layouter, block, 1, 0, 0), block, 1, 0, 0);
    const SourceGeometry mapped = geometry.for_source(source);
    ASSERT_EQ(mapped.lines.size(), fitted.lines.size());
    // Every source word starts on the shown line that shows it.
    for (std::size_t line = 0; line < fitted.lines.size(); ++line) {
        // find gives the first occurrence, so the check holds only while no line's first word
        // appears earlier in the source.
        const std::string& first_word = fitted.lines[line].substr(0, fitted.lines[line].find(' '));
        const std::size_t offset = source.find(first_word);
        ASSERT_NE(offset, std::string::npos);
        EXPECT_EQ(mapped.locate(offset)->line, line) << first_word;
        EXPECT_EQ(mapped.lines[line].carets.front().offset, offset) << first_word;
    }
    EXPECT_EQ(mapped.lines.back().carets.back().offset, source.size());
}

}
}
