/*
 * Tests the slide templates: per-template texts from the translation catalogue, and slides built
 * from a template, a theme and a date. Each slide test builds a theme with styled_theme, calls
 * templates::slide and reads text elements through text_of. The expected numbers assume a 1920 by
 * 1080 canvas. The theme's safe_area_pct sets the left margin and text width, texts are stacked
 * with 40-unit gaps and centred vertically, and each text style is derived from the theme's role
 * styles with fallbacks. One test switches the current language to check the Norwegian date.
 */
#include "kelvra/appcore/slides/templates.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include "in_english.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::appcore::templates {
namespace {

// The 72 pt size never shows up in the expectations, which use 36, 104, 112 and 48 pt. The shadow
// flag, by contrast, is expected on every generated text.
model::TextStyleSpec spec(std::string family, model::Color color, std::optional<std::uint16_t> weight, bool bold)
{
    model::TextStyleSpec style;
    style.family = std::move(family);
    style.size_pt = 72;
    style.color = color;
    style.weight = weight;
    style.bold = bold;
    style.shadow = true;
    return style;
}

model::Theme styled_theme()
{
    model::Theme theme;
    theme.id = model::ItemId::generate();
    theme.name = "Evening";
    // 5 % of the 1920-wide canvas gives the x of 96 and the width 1920 − 2 × 96 = 1728 expected
    // for the centred templates.
    theme.safe_area_pct = 5;
    // The title colour's RGB reappears in the fill of the Announcement picture area.
    theme.styles[model::TextRole::Title] = spec("Title Face", { 250, 240, 230, 255 }, std::nullopt, true);
    // Body alpha 201 is scaled by 0.8 for Offering's body text. It is kept whole when the body
    // style stands in for the eyebrow colour.
    theme.styles[model::TextRole::Body] = spec("Body Face", { 10, 20, 30, 201 }, 500, false);
    // Only this style's colour shows up in the expectations, on the eyebrow. The eyebrow's family
    // comes from the body style instead.
    theme.styles[model::TextRole::ScriptureRef] = spec("Ref Face", { 200, 100, 50, 255 }, std::nullopt, false);
    return theme;
}

const model::CanvasText& text_of(const model::Element& element)
{
    // std::get throws if the element holds a shape, so only text elements may be passed. The
    // Announcement's first element is not one.
    return std::get<model::CanvasText>(element.kind.value);
}

class Templates : public testing::InEnglish { };

// text() gives an empty string both for a missing key and for an empty entry, so the two cases
// look alike to callers.
TEST_F(Templates, TextsComeFromTheCatalogueWithLineBreaks)
{
    EXPECT_EQ(text(Template::Announcement, "title"), "Work day at\nthe church");
    EXPECT_EQ(text(Template::Offering, "body"), "Mobile pay [NUMBER]\nAccount [ACCOUNT]");
    EXPECT_EQ(text(Template::ThankYou, "name"), "Thank you");
    EXPECT_EQ(text(Template::Prayer, "eyebrow"), ""); // no entry
    EXPECT_EQ(text(Template::Communion, "note"), ""); // an empty entry
    // Every template in all must have a non-empty name. key_word labels the failing template.
    for (Template what : all)
        EXPECT_FALSE(text(what, "name").empty()) << key_word(what);
}

TEST_F(Templates, WelcomeCarriesTheDateInCapitals)
{
    // The date goes in as year, month, day. English writes weekday, month and day in capitals,
    // while Norwegian below puts the day before the month.
    const model::CanvasSlide slide = templates::slide(Template::Welcome, styled_theme(), { 2025, 11, 9 });
    ASSERT_EQ(slide.elements.size(), 2u);
    EXPECT_EQ(text_of(slide.elements[0]).text, "SUNDAY, NOVEMBER 9");
    EXPECT_EQ(text_of(slide.elements[1]).text, "Welcome home");
    EXPECT_EQ(slide.background.kind, model::CanvasBackground::Case::Theme);
    EXPECT_TRUE(slide.notes.empty());

    // This changes the process-wide language, so the next slide is built from Norwegian texts.
    i18n::set_current_language(i18n::Lang::Nb);
    const model::CanvasSlide norwegian = templates::slide(Template::Welcome, styled_theme(), { 2025, 11, 9 });
    EXPECT_EQ(text_of(norwegian.elements[0]).text, "SØNDAG 9. NOVEMBER");
}

TEST_F(Templates, GeometryOfTheStackedTexts)
{
    const model::Theme theme = styled_theme();
    struct Case {
        Template what;
        std::vector<float> heights; // text elements, in order
        float x;
        float width;
        model::Align align;
    };
    const Case cases[] {
        // Only a title: centred vertically.
        { Template::Prayer, { 221 }, 96, 1728, model::Align::Center },
        { Template::Worship, { 221 }, 96, 1728, model::Align::Center },
        // Eyebrow 36 pt, title of two lines at 104 pt, body of two lines at 48 pt.
        { Template::Announcement, { 44, 250, 116 }, 153.6f, 881.6f, model::Align::Left },
        { Template::KidsChurch, { 44, 135, 58 }, 153.6f, 1574.4f, model::Align::Left },
        { Template::ThankYou, { 44, 192, 58 }, 96, 1728, model::Align::Center },
    };
    for (const Case& one : cases) {
        const model::CanvasSlide slide = templates::slide(one.what, theme, { 2025, 11, 9 });
        std::vector<const model::Element*> texts;
        for (const model::Element& element : slide.elements) {
            // Only text elements are measured. Shapes such as the Announcement picture area are
            // skipped.
            if (std::holds_alternative<model::CanvasText>(element.kind.value))
                texts.push_back(&element);
        }
        ASSERT_EQ(texts.size(), one.heights.size()) << key_word(one.what);
        // The ASSERT above guarantees at least one text, so size() − 1 does not wrap. Worked
        // example for Announcement: total = 2 × 40 + 44 + 250 + 116 = 490, so the first y is (1080
        // − 490) / 2 = 295, then 295 + 44 + 40 = 379, then 379 + 250 + 40 = 669. A lone Prayer
        // title of 221 starts at 429.5.
        float total = 40.0f * static_cast<float>(texts.size() - 1);
        for (float height : one.heights)
            total += height;
        float y = (1080 - total) * 0.5f;
        for (std::size_t at = 0; at < texts.size(); ++at) {
            const model::Element& element = *texts[at];
            EXPECT_FLOAT_EQ(element.frame.h, one.heights[at]) << key_word(one.what) << " " << at;
            EXPECT_FLOAT_EQ(element.frame.y, y) << key_word(one.what) << " " << at;
            // Announcement text runs from 153.6 to 1035.2. That leaves 40 units before the picture
            // area, which starts at 1075.2.
            EXPECT_FLOAT_EQ(element.frame.x, one.x);
            EXPECT_FLOAT_EQ(element.frame.w, one.width);
            EXPECT_EQ(element.rotation, 0);
            EXPECT_TRUE(text_of(element).autofit);
            EXPECT_EQ(text_of(element).style.align, one.align);
            EXPECT_EQ(text_of(element).style.valign, model::VAlign::Center);
            EXPECT_TRUE(text_of(element).style.shadow);
            y += one.heights[at] + 40;
        }
    }
}

TEST_F(Templates, StylesFollowTheTheme)
{
    const model::CanvasSlide slide = templates::slide(Template::Offering, styled_theme(), { 2025, 11, 9 });
    ASSERT_EQ(slide.elements.size(), 3u);
    // The eyebrow mixes sources. Its family comes from the body style, its colour from the
    // scripture-reference style, and its size 36 and weight 600 are fixed.
    const model::CanvasTextStyle& eyebrow = text_of(slide.elements[0]).style;
    EXPECT_EQ(eyebrow.family, "Body Face");
    EXPECT_EQ(eyebrow.size_pt, 36);
    EXPECT_EQ(eyebrow.color, (model::Color { 200, 100, 50, 255 }));
    EXPECT_EQ(eyebrow.weight, 600);
    EXPECT_EQ(text_of(slide.elements[0]).text, "TODAY'S OFFERING");
    const model::CanvasTextStyle& title = text_of(slide.elements[1]).style;
    EXPECT_EQ(title.family, "Title Face");
    EXPECT_EQ(title.size_pt, 112);
    EXPECT_EQ(title.weight, 700); // bold without a weight
    const model::CanvasTextStyle& body = text_of(slide.elements[2]).style;
    EXPECT_EQ(body.family, "Body Face");
    EXPECT_EQ(body.size_pt, 48);
    // The body text gets weight 400 although the theme's body style says 500. The 500 only appears
    // below, when the body style stands in for the title.
    EXPECT_EQ(body.weight, 400);
    EXPECT_EQ(body.color, (model::Color { 10, 20, 30, 161 })); // 201 × 0.8 = 160.8

    // Without title and reference styles everything falls back to the body
    // style; without any, to the fallback style.
    model::Theme body_only = styled_theme();
    body_only.styles.erase(model::TextRole::Title);
    body_only.styles.erase(model::TextRole::ScriptureRef);
    // With only the body style left, the eyebrow takes its colour unscaled (alpha 201) and the
    // title takes its family and weight 500.
    const model::CanvasSlide plain = templates::slide(Template::Offering, body_only, { 2025, 11, 9 });
    EXPECT_EQ(text_of(plain.elements[0]).style.color, (model::Color { 10, 20, 30, 201 }));
    EXPECT_EQ(text_of(plain.elements[1]).style.family, "Body Face");
    EXPECT_EQ(text_of(plain.elements[1]).style.weight, 500);
    model::Theme bare = styled_theme();
    bare.styles.clear();
    const model::CanvasSlide fallback = templates::slide(Template::Offering, bare, { 2025, 11, 9 });
    EXPECT_EQ(text_of(fallback.elements[1]).style.family, model::fallback_style().family);
    EXPECT_EQ(text_of(fallback.elements[2]).style.color.a, 204); // 255 × 0.8
}

TEST_F(Templates, AnnouncementHasAPictureAreaFirst)
{
    const model::CanvasSlide slide = templates::slide(Template::Announcement, styled_theme(), { 2025, 11, 9 });
    ASSERT_EQ(slide.elements.size(), 4u);
    const auto* area = std::get_if<model::CanvasShape>(&slide.elements[0].kind.value);
    ASSERT_TRUE(area);
    // The area spans x 1075.2 plus 844.8, exactly the 1920 width, at full height.
    EXPECT_EQ(slide.elements[0].frame, (model::Frame { 1075.2f, 0, 844.8f, 1080 }));
    EXPECT_EQ(area->shape.kind, model::ShapeKind::Case::Rect);
    // The fill reuses the title colour with alpha 24.
    EXPECT_EQ(area->fill, (model::Color { 250, 240, 230, 24 }));
    EXPECT_FALSE(area->stroke);
    // The eyebrow does not follow the date argument (9 November), so it is not formatted from the
    // date passed in.
    EXPECT_EQ(text_of(slide.elements[1]).text, "SATURDAY 7 NOVEMBER");
}

TEST_F(Templates, SafeAreaIsClampedAndIdsAreFresh)
{
    model::Theme wide = styled_theme();
    // 40 % would put x at 768. The expected x of 480 and width of 960 show the margin clamped to
    // 25 %.
    wide.safe_area_pct = 40;
    const model::CanvasSlide slide = templates::slide(Template::Prayer, wide, { 2025, 11, 9 });
    ASSERT_EQ(slide.elements.size(), 1u);
    EXPECT_FLOAT_EQ(slide.elements[0].frame.x, 480);
    EXPECT_FLOAT_EQ(slide.elements[0].frame.w, 960);
    // A negative percentage clamps to a zero margin.
    wide.safe_area_pct = -3;
    EXPECT_FLOAT_EQ(templates::slide(Template::Prayer, wide, { 2025, 11, 9 }).elements[0].frame.x, 0);

    // Ids differ from the first slide because every call generates new slide and element ids.
    const model::CanvasSlide again = templates::slide(Template::Prayer, wide, { 2025, 11, 9 });
    EXPECT_NE(again.id, slide.id);
    EXPECT_NE(again.elements[0].id, slide.elements[0].id);
}

}
}
