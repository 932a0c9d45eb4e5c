/*
 * Checks the scene building that needs no OpenGL: time and colour choices, path checks, and the
 * layers audience_scene builds from a show::OutputState. Most tests start from lyric_state and the
 * first bundled theme. Positions are read against a 1920 by 1080 frame, as the expected numbers
 * show. Every test shares one TextLayout, so the fonts load once.
 */
#include "gl_fixture.hpp"

#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/layers.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::render {
namespace {

namespace fs = std::filesystem;
using testing::shared_text;

// front() requires bundled_themes to return at least one theme.
model::Theme first_theme()
{
    return model::bundled_themes().front();
}

// Sets revision 1 and puts only the given lines on the audience slide; everything else keeps its
// default.
show::OutputState lyric_state(std::vector<std::string> lines)
{
    show::OutputState state;
    state.revision = 1;
    show::SlideContent slide;
    slide.lines = std::move(lines);
    state.audience.slide = slide;
    return state;
}

TEST(TimeText, WritesSignMinutesAndHours)
{
    // Times are in milliseconds. 65 000 is 1:05, hours appear from 3 600 000 on, and leftover
    // milliseconds are dropped, so 3 599 999 is 59:59. Any negative value gets a sign, even -1.
    // INT64_MIN must print its full size: 2562047788015 hours, 12 minutes and 55 seconds.
    const std::pair<std::int64_t, const char*> cases[] = { { 65'000, "1:05" }, { -5'000, "-0:05" },
        { 3'599'999, "59:59" }, { 3'600'000, "1:00:00" }, { -1, "-0:00" }, { 0, "0:00" },
        { INT64_MIN, "-2562047788015:12:55" } };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(time_text(ms), text) << ms;
}

TEST(RoleStyle, ReplacesColoursTooCloseToTheBackground)
{
    model::Theme theme = first_theme();
    model::TextStyleSpec style = model::style_for(theme, model::TextRole::Lyric);
    // A near-white colour with alpha 200. On white it must give way to a dark colour that keeps
    // the alpha. On black it stays as it is. With no known background (nullopt) it is left
    // unchanged.
    style.color = { 250, 250, 250, 200 };
    theme.styles[model::TextRole::Lyric] = style;
    const Style on_white = role_style(theme, model::TextRole::Lyric, Color { 255, 255, 255, 255 });
    EXPECT_EQ(on_white.color, (Color { 20, 24, 33, 200 }));
    const Style on_black = role_style(theme, model::TextRole::Lyric, Color { 0, 0, 0, 255 });
    EXPECT_EQ(on_black.color, (Color { 250, 250, 250, 200 }));
    const Style on_picture = role_style(theme, model::TextRole::Lyric, std::nullopt);
    EXPECT_EQ(on_picture.color, style.color);
    // Black on white gives the largest contrast ratio, 21.
    EXPECT_NEAR(contrast({ 0, 0, 0, 255 }, { 255, 255, 255, 255 }), 21.0f, 0.01f);
}

TEST(Inside, KeepsPicturesInsideTheAssetsFolder)
{
    const fs::path assets = testing::temp_folder();
    fs::create_directories(assets / "media");
    std::ofstream(assets / "media" / "a.png") << "x";
    const fs::path outside = testing::temp_folder();
    std::ofstream(outside / "secret.png") << "x";
    // link.png sits inside media but points at a file in another temporary folder.
    fs::create_symlink(outside / "secret.png", assets / "media" / "link.png");

    // Relative names and absolute paths already under media are accepted and returned whole. A
    // parent step gives nullopt, even one that ends back inside. So do an absolute path elsewhere,
    // a link leading out, and the empty name.
    EXPECT_EQ(inside(assets, assets / "media", "a.png"), assets / "media" / "a.png");
    EXPECT_EQ(inside(assets, assets / "media", (assets / "media" / "a.png").string()), assets / "media" / "a.png");
    EXPECT_FALSE(inside(assets, assets / "media", "../../etc/passwd"));
    EXPECT_FALSE(inside(assets, assets / "media", "sub/../a.png"));
    EXPECT_FALSE(inside(assets, assets / "media", "/etc/passwd"));
    EXPECT_FALSE(inside(assets, assets / "media", "link.png"));
    EXPECT_FALSE(inside(assets, assets / "media", ""));
}

TEST(AudienceScene, OverridesDrawNothingElse)
{
    const fs::path assets = "/srv/assets";
    show::OutputState state = lyric_state({ "Amazing grace" });
    state.audience.message = "Car on the lawn";
    state.audience.copyright = "CCLI 1";
    state.audience.countdown = show::Countdown { 60'000, std::nullopt };
    state.audience.override_ = show::Override::Black;
    const SceneSpec black = audience_scene(state, first_theme(), std::nullopt, assets, shared_text());
    EXPECT_EQ(black.bg, Bg::black());
    EXPECT_TRUE(black.layers.empty());

    state.audience.override_ = show::Override::Logo;
    state.labels.church = "  ";
    SceneSpec logo = audience_scene(state, first_theme(), std::nullopt, assets, shared_text());
    ASSERT_EQ(logo.layers.size(), 1u);
    ASSERT_EQ(logo.layers[0].texts.size(), 1u);
    // The welcome label may wrap, so only its first line is compared with the start of the label.
    EXPECT_EQ(logo.layers[0].texts[0].lines.front(), state.labels.welcome.substr(0, logo.layers[0].texts[0].lines.front().size()));
    state.labels.church = "Fjellkirken";
    logo = audience_scene(state, first_theme(), std::nullopt, assets, shared_text());
    EXPECT_EQ(logo.layers[0].texts[0].lines, std::vector<std::string> { "Fjellkirken" });
}

TEST(AudienceScene, MessageBarGrowsWithItsText)
{
    show::OutputState state = lyric_state({ "Line" });
    state.audience.message = "Short";
    SceneSpec spec = audience_scene(state, first_theme(), std::nullopt, "/a", shared_text());
    ASSERT_EQ(spec.layers.size(), 2u);
    // Layer 1 is the message bar, which sits on the bottom edge of the 1080-high frame.
    EXPECT_FLOAT_EQ(spec.layers[1].rects[0].rect.h, 126);
    EXPECT_FLOAT_EQ(spec.layers[1].rects[0].rect.y, 1080 - 126);

    state.audience.message = std::string(2000, 'w');
    spec = audience_scene(state, first_theme(), std::nullopt, "/a", shared_text());
    // A very long message grows the bar only up to a cap.
    EXPECT_LE(spec.layers[1].rects[0].rect.h, 259.2f + 40 + 0.01f);

    state.audience.message = "   ";
    spec = audience_scene(state, first_theme(), std::nullopt, "/a", shared_text());
    // A message of only spaces adds no layer.
    EXPECT_EQ(spec.layers.size(), 1u);
}

TEST(AudienceScene, BackgroundsOutsideTheAssetsFolderAreBlack)
{
    const fs::path assets = testing::temp_folder();
    show::OutputState state = lyric_state({ "x" });
    // A background path that climbs out of the folder or is absolute gives black. One inside it
    // becomes an image background joined to the assets folder.
    state.audience.background = show::BackgroundRef::image("../elsewhere.png");
    EXPECT_EQ(audience_scene(state, first_theme(), std::nullopt, assets, shared_text()).bg, Bg::black());
    state.audience.background = show::BackgroundRef::image("/etc/hosts.png");
    EXPECT_EQ(audience_scene(state, first_theme(), std::nullopt, assets, shared_text()).bg, Bg::black());
    state.audience.background = show::BackgroundRef::image("pictures/sky.png");
    EXPECT_EQ(audience_scene(state, first_theme(), std::nullopt, assets, shared_text()).bg,
        Bg::image(assets / "pictures/sky.png"));
}

TEST(AudienceScene, SafeAreaIsClamped)
{
    model::Theme theme = first_theme();
    // Each pair is a requested and an expected safe_area_pct: -5 becomes 0, 40 becomes 25, and 10
    // is kept. The lyric x is that share of 1920, so 25 gives 480.
    const std::pair<float, float> cases[] = { { -5, 0 }, { 40, 25 }, { 10, 10 } };
    for (const auto& [pct, used] : cases) {
        theme.safe_area_pct = pct;
        theme.lyric_position = model::LyricPosition::Center;
        const SceneSpec spec = audience_scene(lyric_state({ "x" }), theme, std::nullopt, "/a", shared_text());
        ASSERT_FALSE(spec.layers.empty());
        EXPECT_FLOAT_EQ(spec.layers[0].texts[0].rect.x, 1920 * used / 100) << pct;
    }
}

TEST(AudienceScene, CanvasElementsKeepTheirStackingOrder)
{
    model::CanvasSlide slide;
    auto text = [](const char* words) {
        model::CanvasText t;
        t.text = words;
        t.style.family = "Inter";
        t.style.size_pt = 60;
        return model::Element::create({ 100, 100, 800, 200 }, { t });
    };
    model::CanvasShape shape;
    shape.fill = Color { 255, 0, 0, 255 };
    // Text, then shape, then text. The shape forces a second layer, and the last text joins the
    // shape's layer, tagged with its element id.
    slide.elements = { text("one"), model::Element::create({ 0, 0, 10, 10 }, { shape }), text("two") };
    show::OutputState state;
    show::SlideContent content;
    content.kind = show::SlideKind::designed(slide);
    state.audience.slide = content;
    const SceneSpec spec = audience_scene(state, first_theme(), std::nullopt, "/a", shared_text());
    ASSERT_EQ(spec.layers.size(), 2u);
    EXPECT_EQ(spec.layers[0].texts.size(), 1u);
    EXPECT_EQ(spec.layers[1].shapes.size(), 1u);
    EXPECT_EQ(spec.layers[1].texts.size(), 1u);
    ASSERT_TRUE(spec.layers[1].texts[0].tag);
    EXPECT_EQ(spec.layers[1].texts[0].tag->element, slide.elements[2].id);
}

TEST(AudienceScene, CountdownShowsWhileNoSlideIs)
{
    show::OutputState state;
    state.audience.countdown = show::Countdown { 65'000, std::string("Fjellkirken") };
    const SceneSpec spec = audience_scene(state, first_theme(), std::nullopt, "/a", shared_text());
    ASSERT_EQ(spec.layers.size(), 1u);
    ASSERT_EQ(spec.layers[0].texts.size(), 3u);
    // Three texts with the time second: 65 000 ms shows as 1:05 with a shadow, placed below the
    // first text.
    EXPECT_EQ(spec.layers[0].texts[1].lines, std::vector<std::string> { "1:05" });
    EXPECT_TRUE(spec.layers[0].texts[1].shadow);
    EXPECT_LT(spec.layers[0].texts[0].rect.y, spec.layers[0].texts[1].rect.y);
}

TEST(FitWith, TrackingNarrowsTheBoxButNotTheRect)
{
    Style style;
    style.family = "Inter";
    style.size_pt = 100;
    style.min_size_pt = 10;
    style.line_height = 1.2f;
    style.uppercase = true;
    const Rect box { 0, 0, 600, 120 };
    // Same text and box, but with tracking 0.55 the fitted size must shrink while the rect stays
    // the box. uppercase turns the first word into WIDE.
    const TextItem plain = shared_text().fit_with("wide words here", style, box, model::VAlign::Top, false);
    style.tracking = 0.55f;
    const TextItem spaced = shared_text().fit_with("wide words here", style, box, model::VAlign::Top, false);
    EXPECT_LT(spaced.size, plain.size);
    EXPECT_EQ(spaced.rect, box);
    EXPECT_EQ(spaced.lines.front().substr(0, 4), "WIDE");
    // An empty string measures 0, and text with a line break measures as its widest line.
    EXPECT_EQ(shared_text().measure_tracked("", 30, 0, false), 0);
    EXPECT_NEAR(shared_text().measure_tracked("ab\nabcdef", 30, 0, false),
        shared_text().measure_tracked("abcdef", 30, 0, false), 0.01f);
}

}
}
