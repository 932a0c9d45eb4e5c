/*
 * Unit checks for the pure display helpers and the frame clock. They cover the stable display id,
 * which wished-for display each output gets among those present, when a display list counts as
 * changed and how it is logged, and the capped re-pinning of a drifted window. They also check the
 * identify panel's theme and state, and how the frame clock measures its period and picks the time
 * it aims at.
 */
#include "displays.hpp"
#include "frame_clock.hpp"
#include "identify.hpp"

#include "kelvra/model/builtin_themes.hpp"

#include <gtest/gtest.h>

namespace kelvra::output {
namespace {

using namespace std::chrono_literals;

// A present display with the given id: 1920x1080 at the origin, with every other field left at its
// default.
ipc::DisplayInfo display(std::string id)
{
    ipc::DisplayInfo d;
    d.id = std::move(id);
    d.width = 1920;
    d.height = 1080;
    return d;
}

// Trailing dashes in the output, maker, model and serial give the same id. A different output
// gives another id. The result keeps the 36-character UUID text form, with a dash at index 8 and 5
// as the version digit at index 14.
TEST(DisplayId, StableUuidFormIgnoringTrailingDashes)
{
    const std::string a = displays::display_id({ "HDMI-1", "Acme-", "View 27-", "123-" });
    EXPECT_EQ(a, displays::display_id({ "HDMI-1", "Acme", "View 27", "123" }));
    EXPECT_NE(a, displays::display_id({ "HDMI-2", "Acme", "View 27", "123" }));
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '5');
    EXPECT_EQ(a, displays::display_id({ "HDMI-1", "Acme", "View 27", "123" })) << "the same in every run";
}

TEST(Reconcile, FollowsTheWishesAmongTheDisplaysPresent)
{
    const std::vector<ipc::DisplayInfo> present = { display("AAAA-1"), display("BBBB-2") };
    struct Case {
        ipc::ScreenAssignment wish;
        std::optional<std::string> audience;
        std::optional<std::string> stage;
    };
    // Each output takes the first entry of its own wish list that is present, with case ignored,
    // so CCCC-3 is skipped. In the second case the stage's first present entry is already the
    // audience's, so it gets none rather than BBBB-2.
    const Case cases[] = {
        { { { "CCCC-3", "aaaa-1" }, { "bbbb-2" } }, "AAAA-1", "BBBB-2" }, // console's lower case matches
        { { { "AAAA-1" }, { "AAAA-1", "BBBB-2" } }, "AAAA-1", std::nullopt }, // B is not tried
        { { {}, {} }, std::nullopt, std::nullopt },
        { { { "CCCC-3" }, { "BBBB-2" } }, std::nullopt, "BBBB-2" },
    };
    for (const Case& c : cases) {
        const auto [audience, stage] = displays::reconcile(c.wish, present);
        EXPECT_EQ(audience, c.audience);
        EXPECT_EQ(stage, c.stage);
    }
    // With no displays present, nothing is assigned.
    EXPECT_EQ(displays::reconcile({ { "AAAA-1" }, { "BBBB-2" } }, {}).first, std::nullopt);
}

// A NaN scale never equals itself, so a list holding one always counts as changed, even against
// itself.
TEST(DisplayList, ChangesByCountFieldOrScale)
{
    const std::vector<ipc::DisplayInfo> one = { display("A") };
    EXPECT_FALSE(displays::changed(one, one));
    EXPECT_TRUE(displays::changed(one, {}));
    auto scaled = one;
    scaled[0].scale = 2;
    EXPECT_TRUE(displays::changed(one, scaled));
    auto nan = one;
    nan[0].scale = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(displays::changed(nan, nan));
}

TEST(DisplayList, ChangesAreWrittenOneDisplayALine)
{
    ipc::DisplayInfo side = display("5F0C-2");
    side.name = "Acme \"Wide\"";
    side.x = -1920;
    side.scale = 1.5f;
    // Names are quoted with inner quotes escaped, and a whole scale prints as 1 without decimals.
    EXPECT_EQ(displays::present_lines({ display("AAAA-1"), side }),
        (std::vector<std::string> { "[displays] 2 present:", "[displays]   AAAA-1 \"\" 1920x1080 @(0,0) scale 1",
            "[displays]   5F0C-2 \"Acme \\\"Wide\\\"\" 1920x1080 @(-1920,0) scale 1.5" }));
    EXPECT_EQ(displays::present_lines({}), std::vector<std::string> { "[displays] 0 present:" });
    // An empty display id means windowed; any other id is shown quoted inside Fullscreen.
    EXPECT_EQ(displays::to_string({}), "Windowed");
    EXPECT_EQ(displays::to_string({ "AAAA-1" }), "Fullscreen(\"AAAA-1\")");
}

// The window counts as in place when each edge is within one point of the display: 0.5 off in
// position and 1 off in size passes, but 2 points off in x does not.
TEST(Drift, PutsAWindowBackThreeTimesThenSaysSoOnce)
{
    const displays::Frame display { 1920, 0, 1920, 1080 };
    const displays::Frame off { 1922, 0, 1920, 1080 };
    const std::string drifted = "[displays] Audience drifted off D (frame [1922, 0, 1920, 1080], display [1920, 0, "
                                "1920, 1080]); pinning again";
    const std::string still_off
        = "[displays] Audience still off D after 3 re-pins; leaving it until the displays change";
    struct Step {
        displays::Frame window;
        bool repin;
        std::optional<std::string> line;
        displays::RepinCount after;
    };
    // After three re-pins the fourth check logs the still-off line once and sets the flag; later
    // checks stay silent. A check that finds the window in place resets the count to zero.
    const Step steps[] = {
        { { 1920.5, -0.5, 1919, 1081 }, false, std::nullopt, { 0, false } }, // within a point: in place
        { off, true, drifted, { 1, false } },
        { off, true, drifted, { 2, false } },
        { off, true, drifted, { 3, false } },
        { off, false, still_off, { 3, true } },
        { off, false, std::nullopt, { 3, true } },
        { display, false, std::nullopt, { 0, false } }, // found in place: cleared
        { off, true, drifted, { 1, false } },
    };
    // The count carries over from step to step, as it does across the once-a-second checks.
    displays::RepinCount count;
    int i = 0;
    for (const Step& step : steps) {
        const displays::Drift drift = displays::check_drift(count, "Audience", "D", step.window, display);
        EXPECT_EQ(drift.repin, step.repin) << "step " << i;
        EXPECT_EQ(drift.line, step.line) << "step " << i;
        EXPECT_EQ(count, step.after) << "step " << i;
        ++i;
    }
}

// The identify theme is the first bundled theme with a cut transition, a dark solid background and
// a 420 pt bold lyric style that may shrink to 24 pt. The lyric's font family and every other
// style are kept.
TEST(Identify, ShowsTheNumberLargeAndBoldOnADarkBackgroundCutIn)
{
    const model::Theme theme = identify::theme();
    const model::Theme first = model::bundled_themes().front();
    EXPECT_EQ(theme.id, first.id);
    EXPECT_EQ(theme.transition, (model::Transition { model::Transition::Case::Cut, 0 }));
    EXPECT_EQ(theme.background, (model::ThemeBackground { model::ThemeBackground::Case::Color, { 24, 24, 28, 255 }, {} }));
    const model::TextStyleSpec& lyric = theme.styles.at(model::TextRole::Lyric);
    EXPECT_EQ(lyric.size_pt, 420);
    EXPECT_EQ(lyric.min_size_pt, 24);
    EXPECT_TRUE(lyric.bold);
    EXPECT_EQ(lyric.family, first.styles.at(model::TextRole::Lyric).family);
    EXPECT_EQ(theme.styles.at(model::TextRole::Body), first.styles.at(model::TextRole::Body)) << "other styles kept";

    // The identify state holds only an audience lyric slide whose one line is the number; every
    // other field is left at its default.
    const show::OutputState state = identify::state(12);
    ASSERT_TRUE(state.audience.slide.has_value());
    EXPECT_EQ(state.audience.slide->lines, std::vector<std::string> { "12" });
    EXPECT_EQ(state.audience.slide->kind.kind, show::SlideKind::Case::Lyric);
    show::OutputState only_slide;
    only_slide.audience.slide = state.audience.slide;
    EXPECT_EQ(state, only_slide) << "nothing else, default labels";
}

// Turns a clock duration into fractional milliseconds, so the checks can compare within a
// tolerance.
double ms(FrameClock::Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

TEST(FrameClock, MeasuresThePeriodAndAimsAhead)
{
    // Without a known rate the clock starts at about 16.667 ms.
    FrameClock clock(FrameClock::period_of(std::nullopt));
    EXPECT_NEAR(ms(clock.period()), 16.667, 0.01);
    auto t = FrameClock::Clock::time_point {} + 100s;
    // Eight presents 2 ms apart measure a shorter period than the clock allows, so it settles at
    // its 4 ms floor.
    for (int i = 0; i < 8; ++i, t += 2ms)
        clock.note_present(t);
    EXPECT_EQ(clock.period(), 4ms) << "short intervals are held to 4 ms";
    EXPECT_NEAR(ms(FrameClock::period_of(60'000.0)), 16.667, 0.001);
    EXPECT_NEAR(ms(FrameClock::period_of(0.0)), 16.667, 0.001);

    // With a 16.7 ms period, the first present yields an aim 63.46 ms after the present itself.
    FrameClock fresh(std::chrono::microseconds(16'700));
    const auto t0 = FrameClock::Clock::time_point {} + 100s;
    const auto first = fresh.note_present(t0);
    EXPECT_NEAR(ms(first - t0), 63.46, 0.001);
    // 60 ms before the next expected refresh starts over from the present.
    const auto early = t0 + std::chrono::microseconds(16'700) - 60ms;
    EXPECT_NEAR(ms(fresh.note_present(early) - early), 63.46, 0.001);
}

}
}
