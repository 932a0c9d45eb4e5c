/*
 * Tests how Bibles turns passages of the bundled "web" translation into slides: one verse per
 * slide with or without verse-number marks, reuse of the last fitted passage, and how the theme's
 * safe area and styles change the slides. One layouter over system fonts is shared through a
 * static, the bundled translation is loaded once per run, and the themes hold a single text style.
 */
#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/bible/bundled.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvra::appcore::bible {
namespace {

using kelvra::bible::BookId;
using kelvra::bible::Position;

// Only the built-in fonts (the test's fontconfig file loads no others).
SharedLayouter test_layouter()
{
    static SharedLayouter shared = SharedLayouter::over_system_fonts();
    return shared;
}

// A layouter that may not be built: any fit that reaches it throws.
SharedLayouter no_layouter()
{
    // Once shared, any slides call that must fit text builds this and throws, which tells a cached
    // answer apart from a new fit.
    return SharedLayouter([]() -> layout::Layouter { throw std::runtime_error("fitted again"); });
}

const Translation& web()
{
    // Throws when the bundled list has no "web" entry, failing every test that needs it.
    static const Translation loaded = [] {
        for (const kelvra::bible::Bundled& bundled : kelvra::bible::bundled_translations())
            if (bundled.id == "web")
                return *bundled.load();
        throw std::runtime_error("no built-in English");
    }();
    return loaded;
}

Bibles english()
{
    Bibles bibles;
    bibles.share_layouter(test_layouter());
    bibles.insert_builtin(web());
    return bibles;
}

std::vector<RefRange> john(std::uint16_t from, std::uint16_t to)
{
    return { RefRange { BookId::John, Position { 3, from }, Position { 3, to } } };
}

model::TextStyleSpec style(float size)
{
    model::TextStyleSpec spec;
    spec.family = "Inter";
    spec.size_pt = size;
    // The minimum size is half the size, e.g. 30 for 60 points.
    spec.min_size_pt = size / 2;
    spec.line_height = 1.2f;
    return spec;
}

model::Theme look(model::TextRole role, float size, float safe_area = 5)
{
    model::Theme theme;
    theme.name = "Look";
    theme.styles[role] = style(size);
    theme.safe_area_pct = safe_area;
    return theme;
}

bool starts_with(const std::string& text, std::string_view head)
{
    return text.starts_with(head);
}

// With numbers on, the first slide starts with the mark expected for its first verse, and no slide
// holds the text of both verses. Exactly one slide holds the second verse's mark, and it holds it
// at its start. With numbers off, no slide holds the leading mark character.
TEST(BibleSlides, OneVerseASlideWithSuperscriptNumbers)
{
    Bibles bibles = english();
    const auto slides = bibles.slides("web", john(16, 17), look(model::TextRole::ScriptureText, 60), true);
    ASSERT_TRUE(slides.has_value()) << slides.error();
    ASSERT_GE(slides->size(), 2u);
    EXPECT_TRUE(starts_with(slides->front().lines.at(0), "\u00b9\u2076")) << slides->front().lines.at(0);
    EXPECT_EQ(slides->front().kind, show::SlideKind::scripture());
    EXPECT_FALSE(slides->front().stage_only);
    // The label gives the reference followed by the translation's abbreviation.
    EXPECT_EQ(slides->front().label, "John 3:16 (WEB)");
    std::size_t seventeen = 0;
    for (const show::SlideContent& slide : *slides) {
        const std::string& text = slide.lines.at(0);
        EXPECT_FALSE(text.find("loved the world") != std::string::npos && text.find("condemn") != std::string::npos);
        if (text.find("\u00b9\u2077") != std::string::npos) {
            EXPECT_TRUE(starts_with(text, "\u00b9\u2077"));
            ++seventeen;
        }
    }
    EXPECT_EQ(seventeen, 1u);

    const auto plain = bibles.slides("web", john(16, 17), look(model::TextRole::ScriptureText, 60), false);
    ASSERT_TRUE(plain.has_value());
    for (const show::SlideContent& slide : *plain)
        EXPECT_EQ(slide.lines.at(0).find("\u00b9"), std::string::npos);
}

// After one fit, and once the layouter throws, only the identical call (same translation, range,
// theme and numbering) returns the cached slides; each differing call reaches the layouter.
// Inserting any translation drops the cache.
TEST(BibleSlides, TheLastPassageIsFittedOnce)
{
    Bibles bibles = english();
    const model::Theme theme = look(model::TextRole::ScriptureText, 60);
    const auto first = bibles.slides("web", john(16, 16), theme, true);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(bibles.slides_cached());

    bibles.share_layouter(no_layouter());
    EXPECT_EQ(bibles.slides("web", john(16, 16), theme, true), first);
    EXPECT_THROW((void)bibles.slides("web", john(16, 16), theme, false), std::runtime_error);
    EXPECT_THROW((void)bibles.slides("web", john(16, 17), theme, true), std::runtime_error);
    EXPECT_THROW((void)bibles.slides("web", john(16, 16), look(model::TextRole::ScriptureText, 61), true),
                 std::runtime_error);

    bibles.share_layouter(test_layouter());
    ASSERT_TRUE(bibles.slides("web", john(16, 16), theme, true).has_value());
    bibles.insert(kelvra::bible::Translation::create("other", "Other", "O", "en"));
    EXPECT_FALSE(bibles.slides_cached());
}

TEST(BibleSlides, TheMarginIsClampedAndTheStyleFallsBack)
{
    Bibles bibles = english();
    // count returns the whole slide list, so the equality checks compare slide contents as well as
    // numbers.
    const auto count = [&](const model::Theme& theme) {
        const auto slides = bibles.slides("web", john(16, 21), theme, true);
        EXPECT_TRUE(slides.has_value());
        return slides ? *slides : std::vector<show::SlideContent> {};
    };
    const auto big = [](float safe) { return look(model::TextRole::ScriptureText, 110, safe); };
    // Safe areas of 40 and 25 give the same slides, as do -3 and 0, while 25 needs more slides
    // than 0 at 110 points.
    EXPECT_EQ(count(big(40)), count(big(25)));
    EXPECT_EQ(count(big(-3)), count(big(0)));
    EXPECT_GT(count(big(25)).size(), count(big(0)).size());

    // The reference band follows the reference style, so both looks have one.
    const auto with_reference = [](model::TextRole role) {
        model::Theme theme = look(role, 110);
        theme.styles[model::TextRole::ScriptureRef] = style(40);
        return theme;
    };
    // The test expects a Body style to stand in for a missing ScriptureText style.
    EXPECT_EQ(count(with_reference(model::TextRole::Body)), count(with_reference(model::TextRole::ScriptureText)));
    model::Theme bare;
    model::Theme fallback;
    fallback.styles[model::TextRole::ScriptureText] = model::fallback_style();
    // A theme with no styles fits like one holding fallback_style for scripture text.
    EXPECT_EQ(count(bare), count(fallback));
}

}
}
