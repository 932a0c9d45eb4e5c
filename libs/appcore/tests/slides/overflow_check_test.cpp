/*
 * Tests OverflowCheck, which says whether lines overflow a slide laid out through a shared
 * layouter over the system fonts. Each theme comes from the first bundled theme with a fresh id, a
 * chosen safe area and a choice of upper-case lyrics. The check remembers answers per theme and
 * lines; cached() reports how many are stored, and the cache is emptied once it reaches
 * cache_limit. Blank input is answered without building the layouter at all.
 */
#include "kelvra/appcore/view/overflow_check.hpp"

#include "kelvra/model/builtin_themes.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

// The fresh id makes each theme a separate cache key even when its settings match another;
// AnswersAreRememberedPerTheme depends on that.
model::Theme theme_with(float safe_area, bool uppercase)
{
    model::Theme theme = model::bundled_themes().front();
    theme.id = model::ItemId::generate();
    theme.safe_area_pct = safe_area;
    model::TextStyleSpec lyric = model::style_for(theme, model::TextRole::Lyric);
    lyric.uppercase = uppercase;
    theme.styles[model::TextRole::Lyric] = lyric;
    return theme;
}

std::vector<std::string> long_lines(std::size_t count)
{
    return std::vector<std::string>(count, "A long line of words that the slide has to hold somehow");
}

// layouter is declared before check so it is built first; check is constructed from it.
class Overflow : public ::testing::Test {
protected:
    SharedLayouter layouter = SharedLayouter::over_system_fonts();
    OverflowCheck check { layouter };
};

TEST_F(Overflow, BlankLinesNeverOverflowAndAreNotRemembered)
{
    const model::Theme theme = theme_with(0, false);
    // Lines that are only spaces, tabs or empty count as blank, as does an empty list.
    EXPECT_FALSE(check.overflows(std::vector<std::string> { " ", "\t", "" }, theme));
    EXPECT_FALSE(check.overflows(std::vector<std::string> {}, theme));
    EXPECT_EQ(check.cached(), 0u);
    // Blank input must not even build the layouter.
    EXPECT_FALSE(layouter.built());
}

TEST_F(Overflow, AnswersAreRememberedPerTheme)
{
    // first and second have the same settings but different ids, so their answers are stored
    // apart: 2 entries, then 3. Asking about first again is answered from the cache.
    const model::Theme first = theme_with(0, false);
    const model::Theme second = theme_with(0, false);
    EXPECT_FALSE(check.overflows(std::vector<std::string> { "Short" }, first));
    EXPECT_TRUE(check.overflows(long_lines(40), first));
    EXPECT_EQ(check.cached(), 2u);
    EXPECT_TRUE(check.overflows(long_lines(40), second));
    EXPECT_EQ(check.cached(), 3u);
    EXPECT_TRUE(check.overflows(long_lines(40), first));
    EXPECT_EQ(check.cached(), 3u);
}

TEST_F(Overflow, TheSafeAreaIsClampedToAQuarter)
{
    // Lines that overflow a 25 % safe area also do at 30 %, and fit with none.
    const std::vector<std::string> lines = long_lines(9);
    // Each answer uses a new OverflowCheck, so no cached answer can hide a difference between the
    // safe areas.
    const bool quarter = OverflowCheck(layouter).overflows(lines, theme_with(25, false));
    EXPECT_EQ(OverflowCheck(layouter).overflows(lines, theme_with(30, false)), quarter);
    EXPECT_EQ(OverflowCheck(layouter).overflows(lines, theme_with(40, false)), quarter);
}

TEST_F(Overflow, UpperCasedStylesAreCheckedUpperCased)
{
    // Find a line count that fits in mixed case and not in capitals.
    std::optional<std::size_t> found;
    std::string line;
    // "ijl fit " has narrow letters that grow wider in capitals, and 60 copies make one long line
    // that wraps.
    for (int word = 0; word < 60; ++word)
        line += "ijl fit ";
    // Tries counts 1 to 39 until one fits in mixed case but overflows in capitals.
    for (std::size_t count = 1; count < 40 && !found; ++count) {
        std::vector<std::string> lines(count, line);
        if (!OverflowCheck(layouter).overflows(lines, theme_with(10, false))
            && OverflowCheck(layouter).overflows(lines, theme_with(10, true)))
            found = count;
    }
    EXPECT_TRUE(found);
}

TEST_F(Overflow, TheCacheIsEmptiedBeforeItGrowsPastItsBound)
{
    const model::Theme theme = theme_with(0, false);
    // Fills the cache with exactly cache_limit distinct entries.
    for (std::size_t at = 0; at < OverflowCheck::cache_limit; ++at)
        check.overflows(std::vector<std::string> { "line " + std::to_string(at) }, theme);
    EXPECT_EQ(check.cached(), OverflowCheck::cache_limit);
    check.overflows(std::vector<std::string> { "one more" }, theme);
    // The next new entry empties the cache before it is stored, leaving 1.
    EXPECT_EQ(check.cached(), 1u);
}

}
}
