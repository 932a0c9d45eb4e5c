/*
 * Tests the stage view: `stage_scene` turns an OutputState's stage part into layered rects and
 * texts, and a Compositor draws whole stage pictures per layout. `stage_state` fills every stage
 * field once, so each layout has lyrics, notes, clock, timer, message and arrangement to place.
 * The scene tests check layers, timer colours and chip sizing by their rects and texts. The
 * parameterised test renders each layout on GL with a fixed clock and checks sampled pixels.
 */
#include "gl_fixture.hpp"

#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/compositor.hpp"
#include "kelvra/render/stage.hpp"

#include <gtest/gtest.h>

namespace kelvra::render {
namespace {

using testing::shared_text;

show::SlideContent slide(std::vector<std::string> lines, std::optional<std::string> label = {})
{
    show::SlideContent s;
    s.lines = std::move(lines);
    s.label = std::move(label);
    return s;
}

show::OutputState stage_state(show::StageLayout layout)
{
    show::OutputState state;
    state.revision = 1;
    state.stage.layout = layout;
    state.stage.current = slide({ "Amazing grace, how sweet the sound", "that saved a wretch like me" }, "Verse 1");
    state.stage.current->notes = "Slow down here; the choir comes in";
    state.stage.next = slide({ "I once was lost, but now am found", "was blind, but now I see" }, "Verse 2");
    state.stage.clock = "10:42";
    state.stage.title = "Amazing Grace";
    state.stage.position = std::pair<std::uint64_t, std::uint64_t> { 2, 9 };
    // 290'000 ms left is under the 300'000 threshold that the timer-colour test shows turns amber.
    state.stage.timers.push_back({ {}, "Sermon", 290'000, 1'800'000, false, true });
    state.stage.arrangement_strip = { "Verse 1", "Chorus", "Verse 2", "Chorus", "Bridge", "Chorus" };
    state.stage.arrangement_live = 2;
    return state;
}

TEST(StageScene, EmptyStageHasOneEmptyLayer)
{
    show::OutputState state;
    // A default state yields one layer with nothing in it. A whitespace-only message adds no
    // layer, while "Hi" adds a second layer whose first rect is amber.
    SceneSpec spec = stage_scene(state, {}, std::nullopt, "/a", shared_text());
    ASSERT_EQ(spec.layers.size(), 1u);
    EXPECT_TRUE(spec.layers[0].empty());
    state.stage.stage_message = "   ";
    EXPECT_EQ(stage_scene(state, {}, std::nullopt, "/a", shared_text()).layers.size(), 1u);
    state.stage.stage_message = "Hi";
    spec = stage_scene(state, {}, std::nullopt, "/a", shared_text());
    ASSERT_EQ(spec.layers.size(), 2u);
    EXPECT_EQ(spec.layers[1].rects[0].color, (Color { 255, 214, 10, 255 }));
}

TEST(StageScene, TimerColoursFollowTheTimeLeft)
{
    // The boundaries: exactly 300'000 ms is amber, one millisecond more is white, and zero is red.
    const std::pair<std::int64_t, Color> cases[] = { { 300'000, { 255, 214, 10, 255 } },
        { 300'001, { 255, 255, 255, 255 } }, { 0, { 255, 69, 58, 255 } } };
    for (const auto& [ms, colour] : cases) {
        show::OutputState state;
        state.stage.layout = show::StageLayout::Speaker;
        state.stage.timers.push_back({ {}, "Sermon", ms, std::nullopt, false, true });
        const SceneSpec spec = stage_scene(state, {}, std::nullopt, "/a", shared_text());
        bool found = false;
        // The timer's text is picked out as a text item larger than 60 with the expected colour.
        for (const TextItem& t : spec.layers[0].texts)
            if (t.size > 60 && t.color == colour)
                found = true;
        EXPECT_TRUE(found) << ms;
    }
}

TEST(StageScene, BandChipsShrinkThenShowAWindowAroundTheLiveEntry)
{
    show::OutputState state = stage_state(show::StageLayout::Band);
    // Forty long labels cannot all fit across one strip, so the chips must shrink and then show
    // only a window around entry 20.
    state.stage.arrangement_strip.assign(40, "Pre-Chorus 12");
    state.stage.arrangement_live = 20;
    const SceneSpec spec = stage_scene(state, {}, std::nullopt, "/a", shared_text());
    std::size_t chips = 0;
    bool live_shown = false;
    for (const RectItem& r : spec.layers[0].rects)
        if (r.rect.y > 945 && r.rect.h < 90) {
            ++chips;
            live_shown |= r.color == Color { 255, 69, 58, 255 };
            EXPECT_LE(r.rect.x + r.rect.w, 1860.0f);
        }
    EXPECT_GT(chips, 3u);
    EXPECT_LT(chips, 40u);
    EXPECT_TRUE(live_shown);
}

struct StagePictures : ::testing::TestWithParam<show::StageLayout> { };

std::string layout_name(const ::testing::TestParamInfo<show::StageLayout>& info)
{
    // Indexed by the layout's integer value, so Lyrics, Speaker and Band must convert to 0, 1 and
    // 2.
    const char* names[] = { "Lyrics", "Speaker", "Band" };
    return names[static_cast<int>(info.param)];
}

TEST_P(StagePictures, LayoutsDrawTheirParts)
{
    testing::use_gl();
    CompositorOptions options;
    const Instant t0 = Clock::now();
    // The compositor's clock stays at t0, and the picture is drawn for t0 + 2 s, so the result
    // does not depend on when the test runs.
    options.clock = [t0] { return t0; };
    Compositor c(testing::temp_folder(), testing::new_text(), options);
    c.set_themes({ model::bundled_themes().front() });
    show::OutputState state = stage_state(GetParam());
    state.stage.stage_message = "Two minutes left";
    c.set_state(state, t0);
    Tex target(960, 540);
    c.render_stage(Target::of(target), t0 + std::chrono::seconds(2));
    const QImage image = testing::read(target);
    const char* names[] = { "lyrics", "speaker", "band" };
    testing::keep(image, std::string("stage_") + names[static_cast<int>(GetParam())]);
    EXPECT_TRUE(testing::near(testing::at(image, 400, 20), { 255, 214, 10, 255 })) << "steady amber message bar";
    int lit = 0;
    // Every second pixel of rows 60..460 with red above 128 counts as lit; more than 300 shows the
    // layout drew its text.
    for (int y = 60; y < 460; y += 2)
        for (int x = 0; x < 960; x += 2)
            lit += testing::at(image, x, y).r > 128;
    EXPECT_GT(lit, 300);
    if (GetParam() == show::StageLayout::Band) {
        // The Band layout's strip leaves a near-black pixel at the bottom-left corner.
        EXPECT_TRUE(testing::near(testing::at(image, 5, 530), { 14, 14, 15, 255 })) << "the arrangement strip";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, StagePictures,
    ::testing::Values(show::StageLayout::Lyrics, show::StageLayout::Speaker, show::StageLayout::Band), layout_name);

}
}
