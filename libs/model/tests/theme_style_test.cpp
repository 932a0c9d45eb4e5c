/*
 * Tests how a theme picks a style for each text role, and the two scripture sizes derived from
 * those styles. style_for takes the role's own style, else the body style, else the shared
 * fallback_style, which is built once and handed to every caller at the same address.
 * scripture_max_pt and scripture_reference_band read their sizes through that lookup, so they
 * follow the same order.
 */
#include "kelvra/model/theme.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace kelvra::model {
namespace {

// Every role in the order the enum lists them, for checks that must hold for each one.
constexpr TextRole all_roles[] = {
    TextRole::Lyric, TextRole::ScriptureText, TextRole::ScriptureRef, TextRole::Title,
    TextRole::Body,  TextRole::Copyright,     TextRole::Message,
};

// A style with only family, size and line height set; the rest keep their defaults.
TextStyleSpec sized(float size_pt, float line_height)
{
    TextStyleSpec style;
    style.family = "Inter";
    style.size_pt = size_pt;
    style.line_height = line_height;
    return style;
}

TEST(ThemeStyle, FallbackStyleHoldsItsFixedValuesAndIsBuiltOnce)
{
    const TextStyleSpec& style = fallback_style();
    TextStyleSpec expected;
    expected.family = "Inter";
    expected.size_pt = 72;
    expected.min_size_pt = 28;
    expected.line_height = 1.2f;
    expected.color = Color { 255, 255, 255, 255 };
    expected.shadow = true;
    expected.align = Align::Center;
    EXPECT_EQ(style, expected);
    EXPECT_FALSE(style.bold);
    // weight is optional and stays unset in the fallback.
    EXPECT_FALSE(style.weight);

    // Threads asking at once all get the one style.
    std::vector<const TextStyleSpec*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &fallback_style(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const TextStyleSpec* pointer : seen)
        EXPECT_EQ(pointer, &style);
}

TEST(ThemeStyle, ARoleTakesItsOwnStyleElseTheBodyElseTheFallback)
{
    const Theme empty;
    for (const TextRole role : all_roles)
        EXPECT_EQ(&style_for(empty, role), &fallback_style());
    // 72 is the fallback's size, since both scripture text and lyric fall through to it.
    EXPECT_EQ(empty.scripture_max_pt(), 72.0f);
    // The band is 72 * 1.2 = 86.4 and 72 * 0.6 = 43.2, written as the nearest float values.
    EXPECT_EQ(empty.scripture_reference_band(), (ReferenceBand { 86.4000015f, 43.2000008f }));

    Theme body_only;
    body_only.styles[TextRole::Body] = sized(64, 1.3f);
    for (const TextRole role : all_roles)
        EXPECT_EQ(&style_for(body_only, role), &body_only.styles.at(TextRole::Body));
    EXPECT_EQ(body_only.scripture_max_pt(), 64.0f);
    // 64 * 1.3 = 83.2 and 64 * 0.6 = 38.4.
    EXPECT_EQ(body_only.scripture_reference_band(), (ReferenceBand { 83.1999969f, 38.4000015f }));

    Theme reference_only;
    reference_only.styles[TextRole::ScriptureRef] = sized(40, 1.2f);
    EXPECT_EQ(&style_for(reference_only, TextRole::ScriptureRef), &reference_only.styles.at(TextRole::ScriptureRef));
    // Without a body style, the fallback stands in for each role that has no entry of its own.
    EXPECT_EQ(&style_for(reference_only, TextRole::Body), &fallback_style());
    EXPECT_EQ(&style_for(reference_only, TextRole::Lyric), &fallback_style());
}

TEST(ThemeStyle, ScriptureGrowsToTheLargerOfItsOwnAndTheLyricSize)
{
    struct Case {
        float scripture_text;
        float lyric;
        float expected;
    };
    const float not_a_number = std::nanf("");
    // The result is the larger of the two sizes. A NaN on either side is passed over, and the
    // other size is the result.
    const Case cases[] = {
        { 64, 84, 84 },
        { 96, 84, 96 },
        { not_a_number, 84, 84 },
        { 64, not_a_number, 64 },
    };
    for (const Case& c : cases) {
        Theme theme;
        theme.styles[TextRole::ScriptureText] = sized(c.scripture_text, 1.3f);
        theme.styles[TextRole::Lyric] = sized(c.lyric, 1.2f);
        EXPECT_EQ(theme.scripture_max_pt(), c.expected) << c.scripture_text << " " << c.lyric;
    }
}

TEST(ThemeStyle, TheReferenceBandPassesUnusualSizesThrough)
{
    Theme theme;
    theme.styles[TextRole::ScriptureRef] = sized(-10, 2);
    // No clamping is applied: a size of -10 at line height 2 gives -10 * 2 = -20 and -10 * 0.6 =
    // -6.
    EXPECT_EQ(theme.scripture_reference_band(), (ReferenceBand { -20.0f, -6.0f }));
    theme.styles[TextRole::ScriptureRef] = sized(INFINITY, 1);
    // An infinite size passes through as well.
    EXPECT_TRUE(std::isinf(theme.scripture_reference_band().height));
}

}
}
