/*
 * Tests size grids and the two fitting routines against the fixture's shared layouter and Inter
 * styles. size_grid turns a style's size, minimum and line height into a falling series of point
 * sizes, which grid_sizes lists. fit_cased keeps the written lines and breaks only those too wide,
 * while fit_prose_cased wraps the text. Both pick the largest grid size the box holds, and they
 * set overflow when even the smallest size is too tall. The overflow cases check that huge texts,
 * out-of-range widths and NaN boxes still stop after a bounded number of lines.
 */
#include "layouter_fixture.hpp"
#include "size_grid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace kelvra::layout {
namespace {

// Lists every size of the grid, largest first. steps counts the gaps, so a grid of three steps
// gives four sizes, as in 10, 8, 6, 4 below.
std::vector<float> grid_sizes(const SizeGrid& grid)
{
    std::vector<float> sizes;
    for (std::uint32_t k = 0; k <= grid.steps; ++k)
        sizes.push_back(grid.size(k));
    return sizes;
}

TEST(SizeGrid, FallsBackClampsAndCountsSteps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float size_pt, min_size_pt, line_height;
        float largest, smallest, factor;
        std::uint32_t steps;
    };
    // Each case gives a size, minimum and line height, then the expected grid. Sizes of zero,
    // below zero, NaN or infinity fall back to 72, and 5000 clamps to 1000. A zero minimum falls
    // back to 32, 0.25 rises to 1, and 100 drops to the size. A line height of 0.3 rises to 0.5,
    // while zero or negative falls back to 1.2. Steps round up the two-point gaps: (73 − 32) / 2 =
    // 20.5 gives 21.
    const Case cases[] = {
        { 72, 32, 1.2f, 72, 32, 1.2f, 20 },
        { 0, 32, 1.2f, 72, 32, 1.2f, 20 },
        { -5, 32, 1.2f, 72, 32, 1.2f, 20 },
        { nan, 32, 1.2f, 72, 32, 1.2f, 20 },
        { inf, 32, 1.2f, 72, 32, 1.2f, 20 },
        { 5000, 32, 1.2f, 1000, 32, 1.2f, 484 },
        { 0.5f, 32, 1.2f, 1, 1, 1.2f, 0 },
        { 72, 0, 1.2f, 72, 32, 1.2f, 20 },
        { 72, 100, 1.2f, 72, 72, 1.2f, 0 },
        { 72, 0.25f, 1.2f, 72, 1, 1.2f, 36 },
        { 72, 32, 0.3f, 72, 32, 0.5f, 20 },
        { 72, 32, 0, 72, 32, 1.2f, 20 },
        { 72, 32, -1, 72, 32, 1.2f, 20 },
        { 73, 32, 1.2f, 73, 32, 1.2f, 21 },
    };
    for (const Case& c : cases) {
        TextStyle style = inter_style(c.size_pt, c.min_size_pt, c.line_height);
        const SizeGrid grid = size_grid(style);
        EXPECT_EQ(grid.largest, c.largest) << c.size_pt;
        EXPECT_EQ(grid.smallest, c.smallest) << c.min_size_pt;
        EXPECT_FLOAT_EQ(grid.line_height, c.factor) << c.line_height;
        EXPECT_EQ(grid.steps, c.steps) << c.size_pt << " " << c.min_size_pt;
    }
}

TEST(SizeGrid, StepsTwoPointsDownToTheSmallest)
{
    EXPECT_EQ(grid_sizes(size_grid(inter_style(10, 4))), (std::vector<float> { 10, 8, 6, 4 }));
    // From 11 the two-point steps reach 5, and the last step is cut short to land on the smallest
    // size, 4, rather than going below it.
    EXPECT_EQ(grid_sizes(size_grid(inter_style(11, 4))), (std::vector<float> { 11, 9, 7, 5, 4 }));
    const auto sizes = grid_sizes(size_grid(inter_style(72, 32)));
    ASSERT_EQ(sizes.size(), 21u);
    EXPECT_EQ(sizes.front(), 72);
    EXPECT_EQ(sizes[1], 70);
    EXPECT_EQ(sizes.back(), 32);
}

TEST(FitCased, KeepsTheWrittenLinesTrimmedAtTheLargestSizeThatFits)
{
    // The leading spaces, tab and trailing space fall away but the line break stays, and both
    // trimmed lines fit at the largest size, 72.
    const Fitted fitted
        = test_layouter().fit_cased("  Amazing grace \n\thow sweet the sound", inter_style(), 1800, 1000);
    EXPECT_EQ(fitted, (Fitted { { "Amazing grace", "how sweet the sound" }, 72, false }));
}

TEST(FitCased, HalvingFindsTheLargestGridSizeOfTheHeight)
{
    // The empty text is never too wide, so only the height test decides.
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 32, 1.2f);
    const SizeGrid grid = size_grid(style);
    for (int lines = 1; lines <= 2; ++lines) {
        const std::string text = lines == 1 ? "" : "\n";
        // Heights run from what the smallest size needs to beyond what 80 points would need, in
        // steps of 0.7, so every grid boundary is crossed.
        for (float height = 32 * 1.2f * lines; height < 80 * 1.2f * lines; height += 0.7f) {
            // The expected size is the first, and so largest, whose lines at 1.2 fit; below all of
            // them it stays the smallest. For one line at height 85, 72 × 1.2 = 86.4 fails and 70
            // × 1.2 = 84 fits, giving 70.
            float expected = grid.smallest;
            for (float size : grid_sizes(grid)) {
                if (size * static_cast<float>(lines) * 1.2f <= height) {
                    expected = size;
                    break;
                }
            }
            const Fitted fitted = layouter.fit_cased(text, style, 100, height);
            EXPECT_EQ(fitted.size_pt, expected) << lines << " lines, height " << height;
            EXPECT_FALSE(fitted.overflow);
            EXPECT_EQ(fitted.lines, std::vector<std::string>(static_cast<std::size_t>(lines), ""));
        }
    }
}

TEST(FitCased, ALineExactlyAsWideAsTheBoxFits)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style();
    // The box is the line's own width at 50 points, so a width equal to the box must count as
    // fitting for the fit to give 50.
    const float at_50 = layouter.width("Be thou my vision", style, 50);
    EXPECT_EQ(layouter.fit_cased("Be thou my vision", style, at_50, 1000).size_pt, 50);
    const float at_72 = layouter.width("Be thou my vision", style, 72);
    EXPECT_EQ(layouter.fit_cased("Be thou my vision", style, at_72, 1000).size_pt, 72);
}

TEST(FitCased, TooWideAtTheSmallestSizeBalancesTheWords)
{
    Layouter& layouter = test_layouter();
    // Size and minimum both 40 make a one-size grid, so every text wider than its box must be
    // broken rather than shrunk.
    TextStyle style = inter_style(40, 40);
    const auto width = [&](const char* text) { return layouter.width(text, style, 40); };
    struct Case {
        const char* text;
        float box_width;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Four words need two lines: two on each, never a lone word.
        { "I once was lost", width("I once was") + 1, { "I once", "was lost" } },
        // Three words: at least one on each line, the widest line as narrow as can be.
        { "Wonderful merciful Saviour", width("merciful Saviour") + 1, { "Wonderful", "merciful Saviour" } },
        // Equal widest lines: the last line takes more words.
        { "aa aa aa", width("aa aa") + 1, { "aa", "aa aa" } },
        // A line that fits stays as written, inner spaces and all.
        { "a   b\nI once was lost", width("I once was") + 1, { "a   b", "I once", "was lost" } },
    };
    for (const Case& c : cases) {
        const Fitted fitted = layouter.fit_cased(c.text, style, c.box_width, 1000);
        EXPECT_EQ(fitted.lines, c.expected) << c.text;
        EXPECT_EQ(fitted.size_pt, 40);
        EXPECT_FALSE(fitted.overflow);
    }
}

TEST(FitCased, AWordWiderThanTheBoxIsBrokenBetweenGlyphsAndOnlyTheHeightDecidesOverflow)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(60, 40, 1.0f);
    // Half the word's width at 40, the smallest size here, so no size holds it whole and it must
    // be split between glyphs.
    const float box_width = layouter.width("Hosanna", style, 40) / 2;
    const Fitted tall = layouter.fit_cased("Hosanna", style, box_width, 1000);
    ASSERT_GE(tall.lines.size(), 2u);
    std::string joined;
    for (const std::string& line : tall.lines)
        joined += line;
    EXPECT_EQ(joined, "Hosanna");
    EXPECT_EQ(tall.size_pt, 40);
    EXPECT_FALSE(tall.overflow);

    // With line height 1.0 the lines need 40 per line; one unit less leaves the breaks unchanged
    // and only sets overflow.
    const float just_too_low = 40.0f * static_cast<float>(tall.lines.size()) - 1;
    const Fitted low = layouter.fit_cased("Hosanna", style, box_width, just_too_low);
    EXPECT_EQ(low.lines, tall.lines);
    EXPECT_TRUE(low.overflow);
}

TEST(FitCased, TooManyLinesOverflowAtTheSmallestSize)
{
    // At 32 with line height 1.0 the three lines need 96, more than 90, so all are kept at the
    // smallest size with overflow set.
    const Fitted fitted = test_layouter().fit_cased("One\nTwo\nThree", inter_style(72, 32, 1.0f), 1000, 90);
    EXPECT_EQ(fitted, (Fitted { { "One", "Two", "Three" }, 32, true }));
}

const char* const verse = "For God so loved the world, that he gave his only begotten Son, that whosoever "
                          "believeth in him should not perish, but have everlasting life.";

// Reduces lines to their words, each followed by one space, so texts broken or spaced differently
// compare equal when their words match in order.
std::string words_of(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + " ";
    std::istringstream in(all);
    std::string word;
    std::string words;
    while (in >> word)
        words += word + " ";
    return words;
}

TEST(FitProse, ChoosesTheLargestGridSizeWhoseWrappedHeightFits)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 32, 1.3f);
    // One unit short of what the verse needs at 72, so the fit must step down.
    const float height = layouter.shape(verse, style, 72, 1.3f, 1600).height - 1;
    const Fitted fitted = layouter.fit_prose_cased(verse, style, 1600, height);
    ASSERT_FALSE(fitted.overflow);
    ASSERT_LT(fitted.size_pt, 72);
    ASSERT_GT(fitted.size_pt, 32);
    const ShapedText at_size = layouter.shape(verse, style, fitted.size_pt, 1.3f, 1600);
    EXPECT_EQ(fitted.lines, at_size.lines);
    EXPECT_LE(at_size.height, height);
    // Two points up is the next grid size, which must not fit.
    EXPECT_GT(layouter.shape(verse, style, fitted.size_pt + 2, 1.3f, 1600).height, height);
    EXPECT_EQ(words_of(fitted.lines), words_of({ verse }));
}

TEST(FitProse, FitsAtTheLargestSizeOrOverflowsAtTheSmallest)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 32, 1.3f);
    EXPECT_EQ(layouter.fit_prose_cased("Jesus wept.", style, 1600, 500), (Fitted { { "Jesus wept." }, 72, false }));

    // Two lines of 41.6 fit a height of 100: the lines end with the first
    // one past the box, and the rest of the text is never laid out.
    const Fitted overflow = layouter.fit_prose_cased(verse, style, 400, 100);
    EXPECT_EQ(overflow.size_pt, 32);
    EXPECT_TRUE(overflow.overflow);
    const std::vector<std::string> all = layouter.shape(verse, style, 32, 1.3f, 400).lines;
    ASSERT_GT(all.size(), 3u);
    EXPECT_EQ(overflow.lines, std::vector<std::string>(all.begin(), all.begin() + 3));
}

TEST(FitProse, ASingleStepGridGivesTheSmallestSize)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 71, 1.0f);
    // 72 and 71 give a one-step grid. With line height 1.0 two lines need 144 at 72, more than
    // 143, and 142 at 71.
    const Fitted fitted = layouter.fit_prose_cased("Rejoice\nagain", style, 1000, 143);
    EXPECT_EQ(fitted, (Fitted { { "Rejoice", "again" }, 71, false }));
}

std::string numbered_lines(int count, const std::string& separator)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? separator : "") + "Line " + std::to_string(i);
    return text;
}

// Whatever the length of the text, an overflowing fit gives the lines
// through the first one past the box: 24 lines of 38.4 fit a height of 940.
TEST(FitOverflow, EndsOneLinePastTheBoxWhateverFollows)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 32, 1.2f);
    const std::string many_lines = numbered_lines(100'000, "\n");
    const std::string one_long_line = numbered_lines(20'000, " ");
    const std::string no_spaces(100'000, 'W');
    const struct {
        const char* name;
        const std::string& text;
        bool prose;
    } cases[] = {
        { "written lines", many_lines, false },
        { "written lines as prose", many_lines, true },
        { "words on one line", one_long_line, false },
        { "words as prose", one_long_line, true },
        { "one word", no_spaces, false },
        { "one word as prose", no_spaces, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Fitted fitted = c.prose ? layouter.fit_prose_cased(c.text, style, 1800, 940)
                                      : layouter.fit_cased(c.text, style, 1800, 940);
        EXPECT_EQ(fitted.size_pt, 32);
        EXPECT_TRUE(fitted.overflow);
        ASSERT_EQ(fitted.lines.size(), 25u);
        std::string shown;
        for (const std::string& line : fitted.lines) {
            EXPECT_LE(layouter.width(line, style, 32), 1800.5f) << line;
            // The space added after each line stands for the separator it dropped, so the joined
            // lines are as long as the matching start of the text; the unbroken word needs none.
            shown += line + (c.text == no_spaces ? "" : " ");
        }
        // The lines are the start of the text, in order.
        EXPECT_EQ(words_of({ shown }), words_of({ c.text.substr(0, shown.size()) }));
    }
    EXPECT_EQ(layouter.fit_cased(many_lines, style, 1800, 940).lines.front(), "Line 1");
    EXPECT_EQ(layouter.fit_cased(many_lines, style, 1800, 940).lines.back(), "Line 25");
}

// A line wider than the engine's 32-bit range of 1/1024 pixels (about 2.1
// million pixels) is measured whole, and never fits.
TEST(FitOverflow, ALineWiderThanTheEnginesRangeMeasuresItsWidthAndNeverFits)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 32, 1.2f);
    const std::string line(100'000, 'W');
    const float one = layouter.width("W", style, 72);
    const float whole = layouter.width(line, style, 72);
    EXPECT_GT(whole, 2147483647.0f / 1024);
    // Within 0.1% of 100,000 single W widths, so the line is measured whole and not capped.
    EXPECT_NEAR(whole, one * 100'000, one * 100);
    EXPECT_NEAR(layouter.width("W\n" + line + "\nW", style, 72), whole, 1);

    const Fitted fitted = layouter.fit_cased(line, style, 1800, 1000);
    EXPECT_EQ(fitted.size_pt, 32);
    EXPECT_GT(fitted.lines.size(), 1u);
    EXPECT_LT(fitted.lines.front().size(), line.size());
    // Not even a box twice as wide takes it at 72; at 32 it is within range.
    const Fitted wide = layouter.fit_cased(line, style, whole * 2, 1000);
    EXPECT_LT(wide.size_pt, 72);
    EXPECT_EQ(wide.lines, std::vector<std::string> { line });
}

// Measuring a long line a piece at a time gives the width of the line laid
// out whole, give or take the kerning at the cuts.
TEST(FitOverflow, LongLinesMeasureAsTheirWords)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 32, 1.2f);
    const std::string words = numbered_lines(2'000, " ");
    float parts = 0;
    std::size_t start = 0;
    while (start < words.size()) {
        // Each piece ends at the first space at least 3000 bytes past its start, and the next
        // begins with that space, so the pieces cover the text once.
        const std::size_t end = std::min(words.find(' ', start + 3000), words.size());
        parts += layouter.width(words.substr(start, end - start), style, 72);
        start = end;
    }
    EXPECT_NEAR(layouter.width(words, style, 72), parts, parts * 0.001f);
}

// A box whose height is not a number holds nothing, one whose width is not
// a number no line: fitting a long text into either ends past the box.
TEST(FitOverflow, ABoxThatIsNotANumberHoldsNothing)
{
    Layouter& layouter = test_layouter();
    const TextStyle style = inter_style(72, 32, 1.2f);
    const std::string text = numbered_lines(100'000, "\n");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float width, height;
        std::size_t most_lines;
    } cases[] = { { 1800, nan, 1 }, { nan, nan, 1 }, { nan, 940, 25 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const Fitted prose = layouter.fit_prose_cased(text, style, c.width, c.height);
        const Fitted cased = layouter.fit_cased(text, style, c.width, c.height);
        EXPECT_EQ(prose.size_pt, 32);
        EXPECT_EQ(cased.size_pt, 32);
        EXPECT_LE(prose.lines.size(), c.most_lines);
        EXPECT_LE(cased.lines.size(), c.most_lines);
    }
}

}
}
