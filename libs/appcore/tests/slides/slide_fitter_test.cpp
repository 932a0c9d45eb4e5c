/*
 * Tests a fitter that chooses the size at which a theme's lyric lines, or a canvas text box, fit
 * the slide. It reports whether the text fits at its own size, shrinks, or is still too long and
 * wraps. Every test uses one layouter handle, built on first use and then shared. Each fitter
 * caches its results under a key made from what changes the layout, so the tests also check which
 * theme fields enter the key and when the cache is emptied.
 */
#include "kelvra/appcore/slides/slide_fitting.hpp"

#include "kelvra/layout/builtin_fonts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::appcore {
namespace {

// Only the built-in fonts (the test's fontconfig file loads no others), so
// sizes do not depend on the machine.
SharedLayouter test_layouter()
{
    // Static, so the fonts are built once for all tests here, and each call hands out a copy that
    // shares them.
    static SharedLayouter shared = SharedLayouter::over_system_fonts();
    return shared;
}

model::TextStyleSpec style(float size, float min_size)
{
    model::TextStyleSpec spec;
    spec.family = "Inter";
    spec.size_pt = size;
    spec.min_size_pt = min_size;
    spec.line_height = 1.2f;
    spec.color = { 255, 255, 255, 255 };
    return spec;
}

model::Theme theme_with(model::TextStyleSpec lyric, float safe_area = 5)
{
    model::Theme theme;
    theme.id = model::ItemId { { 1, 2, 3 } };
    theme.styles[model::TextRole::Lyric] = std::move(lyric);
    theme.safe_area_pct = safe_area;
    return theme;
}

std::vector<std::string> lines(std::initializer_list<const char*> texts)
{
    return { texts.begin(), texts.end() };
}

TEST(SlideFitter, StatesFollowTheFittedSize)
{
    SlideFitter fitter(test_layouter());
    const std::string long_line(60, 'W');
    // Each case names the state it expects; Fits must keep the style's size and Shrinks must come
    // out below it. A size above the layouter's ceiling reports Shrinks even for one letter, and
    // an empty line list fits like one empty line.
    const struct {
        const char* name;
        model::TextStyleSpec style;
        std::vector<std::string> lines;
        FitState state;
    } cases[] = {
        { "short line at its own size", style(54, 28), lines({ "Amazing grace" }), FitState::Fits },
        { "no lines are one empty line", style(54, 28), {}, FitState::Fits },
        { "a wide line shrinks", style(120, 20), lines({ "How sweet the sound that saved a wretch" }),
            FitState::Shrinks },
        { "too wide even at the smallest size wraps", style(100, 90), { long_line }, FitState::TooLong },
        { "above the layouter's ceiling never fits", style(1200, 28), lines({ "A" }), FitState::Shrinks },
    };
    for (const auto& c : cases) {
        const SlideFit fit = fitter.fit(theme_with(c.style), c.lines);
        EXPECT_EQ(fit.state, c.state) << c.name;
        if (c.state == FitState::Fits) {
            EXPECT_FLOAT_EQ(fit.size_pt, c.style.size_pt) << c.name;
        }
        if (c.state == FitState::Shrinks) {
            EXPECT_LT(fit.size_pt, c.style.size_pt) << c.name;
        }
    }
}

TEST(SlideFitter, WrappedLinesComeBackLonger)
{
    SlideFitter fitter(test_layouter());
    // A minimum of 90 points leaves almost no room to shrink, so the line cannot fit and comes
    // back split into several.
    const SlideFit fit = fitter.fit(theme_with(style(100, 90)),
        lines({ "one two three four five six seven eight nine ten eleven twelve thirteen" }));
    EXPECT_EQ(fit.state, FitState::TooLong);
    EXPECT_GT(fit.lines.size(), 1u);
}

TEST(SlideFitter, UpperCaseStylesFitTheUpperCasedText)
{
    SlideFitter fitter(test_layouter());
    auto upper = style(54, 28);
    upper.uppercase = true;
    // The returned lines hold the upper-cased text that was measured, not the text passed in.
    const SlideFit fit = fitter.fit(theme_with(upper), lines({ "gro\xC3\x9F" }));
    EXPECT_EQ(fit.lines, lines({ "GROSS" }));
}

TEST(SlideFitter, ColourDoesNotEnterTheKeyButLineHeightDoes)
{
    SlideFitter fitter(test_layouter());
    auto theme = theme_with(style(54, 28));
    const auto text = lines({ "Be thou my vision" });
    fitter.fit(theme, text);
    theme.styles[model::TextRole::Lyric].color = { 255, 0, 0, 255 };
    theme.styles[model::TextRole::Lyric].shadow = true;
    theme.styles[model::TextRole::Lyric].align = model::Align::Left;
    theme.background.color = { 9, 9, 9, 255 };
    fitter.fit(theme, text);
    // Colour, shadow, alignment and the background leave the size unchanged, so the second fit is
    // a cache hit.
    EXPECT_EQ(fitter.cached_slides(), 1u);
    theme.styles[model::TextRole::Lyric].line_height = 1.5f;
    fitter.fit(theme, text);
    // Line height changes the fitted size, so it makes a second entry.
    EXPECT_EQ(fitter.cached_slides(), 2u);
}

TEST(SlideFitter, TheLyricStyleFallsBackToBodyThenTheFallbackStyle)
{
    SlideFitter fitter(test_layouter());
    model::Theme body_only;
    body_only.styles[model::TextRole::Body] = style(40, 20);
    body_only.styles[model::TextRole::Title] = style(90, 20);
    // With no lyric style, the body style's 40 points apply, not the title's 90.
    EXPECT_FLOAT_EQ(fitter.fit(body_only, lines({ "A" })).size_pt, 40);
    model::Theme bare;
    EXPECT_FLOAT_EQ(fitter.fit(bare, lines({ "A" })).size_pt, model::fallback_style().size_pt);
}

TEST(SlideFitter, TheSafeAreaIsClampedToAQuarter)
{
    SlideFitter fitter(test_layouter());
    const auto text = lines({ "How sweet the sound that saved a wretch like me" });
    const auto at = [&](float safe) { return fitter.fit(theme_with(style(110, 10), safe), text).size_pt; };
    // 30 per cent gives the same size as 25, and minus 5 the same as 0, so the safe area is held
    // between 0 and 25 per cent. A wider margin forces a smaller size.
    EXPECT_FLOAT_EQ(at(30), at(25));
    EXPECT_LT(at(25), at(0));
    EXPECT_FLOAT_EQ(at(-5), at(0));
}

TEST(SlideFitter, TheCacheIsEmptiedWhenItWouldPassItsLimit)
{
    SlideFitter fitter(test_layouter());
    const auto theme = theme_with(style(54, 28));
    for (std::size_t i = 0; i < SlideFitter::cache_limit; ++i)
        fitter.fit(theme, std::vector { std::to_string(i) });
    EXPECT_EQ(fitter.cached_slides(), SlideFitter::cache_limit);
    // A repeated slide is a hit and adds nothing, so the full cache stays at its limit.
    fitter.fit(theme, std::vector { std::string("0") });
    EXPECT_EQ(fitter.cached_slides(), SlideFitter::cache_limit);
    // A new slide would pass the limit, so the whole cache is emptied before it is stored, leaving
    // one entry.
    fitter.fit(theme, std::vector { std::string("new") });
    EXPECT_EQ(fitter.cached_slides(), 1u);
    fitter.fit(theme, std::vector { std::string("0") });
    EXPECT_EQ(fitter.cached_slides(), 2u);
}

TEST(SlideFitter, BoxesWithoutAutoFitKeepTheirSize)
{
    SlideFitter fitter(test_layouter());
    model::CanvasTextStyle canvas { "Inter", 80, 400, {}, {}, {}, false };
    const std::string text = "A heading far too long for its small frame";
    // Without auto-fit the box keeps 80 points, even though the text overflows its 300 by 100
    // frame.
    const BoxFit fixed = fitter.fit_box(text, canvas, false, 300, 100);
    EXPECT_FLOAT_EQ(fixed.size_pt, 80);
    EXPECT_TRUE(fixed.overflow);
    const BoxFit fitted = fitter.fit_box(text, canvas, true, 300, 400);
    EXPECT_LT(fitted.size_pt, 80);
    EXPECT_GE(fitted.size_pt, 40);
    canvas.color = { 1, 2, 3, 255 };
    canvas.align = model::Align::Right;
    fitter.fit_box(text, canvas, true, 300, 400);
    // Colour and alignment are not part of the box key, so the third call reuses the second call's
    // entry and only the two frames count.
    EXPECT_EQ(fitter.cached_boxes(), 2u);
}

}
}
