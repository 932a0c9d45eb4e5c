/*
 * Tests shape_block, which turns a layout Block into a shaped buffer placed at a pixel scale and
 * offset. It covers rounding and vertical alignment of the position, one laid-out line per given
 * line, horizontal alignment of lines wider than the frame, tabular figures and tracking. It also
 * covers restricting layout to the lines inside a range of rows. laid_out_lines reads the shaped
 * buffer back into lines and glyphs for the checks.
 */
#include "engine.hpp"
#include "layouter_fixture.hpp"

#include <pango/pango.h>

#include <gtest/gtest.h>

namespace kelvra::layout {
namespace {

// A 400 × 100 Inter block at 30 pt with line height 1.0. Tests change only the fields they vary.
Block block_of(std::vector<std::string> lines)
{
    Block block;
    block.lines = std::move(lines);
    block.family = "Inter";
    block.w = 400;
    block.h = 100;
    block.size_pt = 30;
    block.line_height = 1.0f;
    return block;
}

TEST(ShapeBlock, PlacesTheBlockByItsVerticalAlignment)
{
    Layouter& layouter = test_layouter();
    Block block = block_of({ "One", "Two", "Three" });
    block.x = 3;
    block.y = 5;
    // Pixel line height 2 x 30 x 1.0 = 60; three lines take 180 of 200.
    struct Case {
        model::VAlign valign;
        float y;
    };
    // Top places the block at 17 + 5 × 2 = 27. Center adds half of the 20 spare pixels and Bottom
    // adds all of them.
    for (const Case c : { Case { model::VAlign::Top, 17 + 10 }, Case { model::VAlign::Center, 17 + 10 + 10 },
             Case { model::VAlign::Bottom, 17 + 10 + 20 } }) {
        block.valign = c.valign;
        const ShapedBlock shaped = shape_block(layouter, block, 2, 7, 17);
        // x is the offset 7 plus 3 × scale 2, whatever the vertical alignment.
        EXPECT_EQ(shaped.x, 7 + 6);
        EXPECT_EQ(shaped.y, c.y);
    }
}

TEST(ShapeBlock, RoundsThePositionHalvesAwayFromZero)
{
    Layouter& layouter = test_layouter();
    Block block = block_of({ "A" });
    block.x = 5.25f;
    block.y = -5.25f;
    // 5.25 × 2 = 10.5 rounds to 11, and −10.5 rounds to −11.
    const ShapedBlock shaped = shape_block(layouter, block, 2, 0, 0);
    EXPECT_EQ(shaped.x, 11);
    EXPECT_EQ(shaped.y, -11);
    // The offsets are added before rounding: −21 + 10.5 = −10.5 gives −11, and 21 − 10.5 = 10.5
    // gives 11.
    const ShapedBlock shifted = shape_block(layouter, block, 2, -21, 21);
    EXPECT_EQ(shifted.x, -11);
    EXPECT_EQ(shifted.y, 11);
}

// Declared ahead of its definition so the alignment test above that definition can call it.
float line_width(const LaidOutLine& line);

TEST(ShapeBlock, EachGivenLineStaysOneLineEvenWhenWiderThanTheFrame)
{
    Layouter& layouter = test_layouter();
    Block block = block_of({ "A line far wider than its narrow frame", "", "short" });
    block.w = 50;
    const ShapedBlock shaped = shape_block(layouter, block, 1, 0, 0);
    const auto lines = laid_out_lines(shaped.buffer());
    // Nothing wraps inside the 50-pixel frame: three given lines come back as exactly three
    // laid-out lines, the empty one included.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, block.lines[0]);
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text, "short");
    // At scale 1 a 30 pt line with line height 1.0 is 30 pixels tall, so the empty second line
    // starts at 30.
    EXPECT_FLOAT_EQ(lines[1].top, 30);
    EXPECT_FLOAT_EQ(lines[2].height, 30);
}

TEST(ShapeBlock, AlignsLinesWiderThanTheFrameAboutItsCentre)
{
    Layouter& layouter = test_layouter();
    Block block = block_of({ "A line far wider than its narrow frame", "short" });
    block.w = 50;
    block.x = 100;
    struct Case {
        model::Align align;
        float centre_offset;
    };
    for (const Case c : { Case { model::Align::Left, 0 }, Case { model::Align::Center, 0.5f },
             Case { model::Align::Right, 1 } }) {
        block.align = c.align;
        const ShapedBlock shaped = shape_block(layouter, block, 1, 0, 0);
        const auto lines = laid_out_lines(shaped.buffer());
        ASSERT_EQ(lines.size(), 2u);
        for (const LaidOutLine& line : lines) {
            const float left = shaped.x + line.glyphs.front().x;
            // The slack is 50 minus the line width, which is negative for the long line. Left
            // keeps the left edge at 100, Center splits the slack evenly and Right puts the right
            // edge at 150, so an overwide centred line spills out on both sides.
            const float expected = 100 + c.centre_offset * (50 - line_width(line));
            EXPECT_NEAR(left, expected, 0.5f) << line.text;
        }
    }
}

// Sum of the glyph widths of the line; a line without glyphs measures 0.
float line_width(const LaidOutLine& line)
{
    float width = 0;
    for (const LaidOutGlyph& glyph : line.glyphs)
        width += glyph.width;
    return width;
}

TEST(ShapeBlock, TabularFiguresGiveDigitsOneWidth)
{
    Layouter& layouter = test_layouter();
    Block block = block_of({ "1111", "8888" });
    const auto proportional = laid_out_lines(shape_block(layouter, block, 1, 0, 0).buffer());
    // With proportional digits, a row of four 1s and a row of four 8s differ in width.
    EXPECT_NE(line_width(proportional[0]), line_width(proportional[1]));
    block.tabular_figures = true;
    const auto tabular = laid_out_lines(shape_block(layouter, block, 1, 0, 0).buffer());
    // With tabular_figures set, both rows of four digits match exactly.
    EXPECT_FLOAT_EQ(line_width(tabular[0]), line_width(tabular[1]));
}

TEST(ShapeBlock, TrackingAddsEmsBetweenGlyphs)
{
    Layouter& layouter = test_layouter();
    Block block = block_of({ "Glory" });
    block.size_pt = 100;
    const float plain = line_width(laid_out_lines(shape_block(layouter, block, 1, 0, 0).buffer())[0]);
    block.tracking = 0.05f;
    const float tracked = line_width(laid_out_lines(shape_block(layouter, block, 1, 0, 0).buffer())[0]);
    // The five glyphs of "Glory" have four gaps, and 0.05 em at 100 pt adds 5 to each, 20 in all.
    EXPECT_NEAR(tracked - plain, 4 * 0.05f * 100, 0.01f);
}

// Each laid-out line with the page position of its top: the text and where
// it is drawn.
std::vector<std::pair<std::string, float>> placed_lines(const ShapedBlock& shaped)
{
    std::vector<std::pair<std::string, float>> placed;
    for (const LaidOutLine& line : laid_out_lines(shaped.buffer()))
        placed.emplace_back(line.text, shaped.y + line.top);
    return placed;
}

TEST(ShapeBlock, VisibleRowsLayOutOnlyTheLinesThatShowWhereTheyStand)
{
    Layouter& layouter = test_layouter();
    std::vector<std::string> lines;
    for (int i = 0; i < 2'000; ++i)
        lines.push_back("Line " + std::to_string(i));
    Block block = block_of(lines);
    block.line_height = 1.17f;
    block.h = 1000;
    // At scale 1.5 and line height 1.17 a 30 pt line is 52.65 pixels tall, so the 2000 lines far
    // overflow the 1500-pixel frame.
    const auto all = placed_lines(shape_block(layouter, block, 1.5f, 3, 7));
    ASSERT_EQ(all.size(), 2'000u);
    // Rows 0 to 1080 of a block whose lines are 52.65 pixels apart.
    struct Case {
        model::VAlign valign;
        Rows rows;
    };
    // The cases cover the first screen under each alignment, a fractional range deep in the block,
    // a range above the block, and a range beyond its end (2000 × 52.65 = 105300).
    for (const Case c : { Case { model::VAlign::Top, { 0, 1080 } }, Case { model::VAlign::Center, { 0, 1080 } },
             Case { model::VAlign::Bottom, { 0, 1080 } }, Case { model::VAlign::Top, { 5000.5f, 5300 } },
             Case { model::VAlign::Top, { -900, -10 } }, Case { model::VAlign::Top, { 200'000, 200'100 } } }) {
        block.valign = c.valign;
        const ShapedBlock whole = shape_block(layouter, block, 1.5f, 3, 7);
        // The same block is laid out only for the rows, and each line it keeps must sit where the
        // whole layout puts it.
        const ShapedBlock part = shape_block(layouter, block, 1.5f, 3, 7, c.rows);
        std::vector<std::pair<std::string, float>> expected;
        for (const auto& [text, top] : placed_lines(whole)) {
            // A line shows when it overlaps the rows: its top lies above the bottom row and its
            // bottom, top + 52.65, lies below the top row.
            if (top < c.rows.bottom && top + 52.65f > c.rows.top)
                expected.emplace_back(text, top);
        }
        const auto shown = placed_lines(part);
        if (expected.empty()) {
            // When no line falls in the range, the part still holds one empty line rather than
            // none.
            EXPECT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.front().first, "");
            continue;
        }
        ASSERT_EQ(shown.size(), expected.size()) << c.rows.top;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, expected[i].first);
            EXPECT_NEAR(shown[i].second, expected[i].second, 0.01f) << expected[i].first;
        }
        // The row range changes only which lines are laid out, never the block's x.
        EXPECT_EQ(part.x, whole.x);
    }
}

}
}
