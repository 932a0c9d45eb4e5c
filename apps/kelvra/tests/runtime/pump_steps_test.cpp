/*
 * Tests the separate steps of the operator pump: when the periodic tick is due, how going on or
 * off air moves navigation, which outputs count as on air, what to redraw after a pass, toast
 * expiry, how often previews are requested, and whether a frame's bytes cover its size. Each step
 * takes its state and the time as arguments, so the tests drive them from a fixed Monotonic start.
 */
#include "operator/pump_steps.hpp"
#include "output/previews.hpp"

#include <gtest/gtest.h>

namespace kelvra::console {
namespace {

using namespace std::chrono_literals;

const Monotonic start { std::chrono::seconds(100) };

// Sets only the named flag through a pointer to member, leaving every other change false.
PumpChanges with(bool PumpChanges::*flag)
{
    PumpChanges changes;
    changes.*flag = true;
    return changes;
}

TEST(TakeTick, AtMostEvery250MillisecondsAndNeverOnAClockGoingBack)
{
    Monotonic last = start;
    // A wake-up 100 ms after last runs no tick and leaves last unchanged, so the one at 200 ms is
    // still short of 250.
    EXPECT_FALSE(take_tick(last, start + 100ms));
    EXPECT_FALSE(take_tick(last, start + 200ms)) << "two wake-ups 100 ms apart run no tick";
    EXPECT_TRUE(take_tick(last, start + 250ms)) << "exactly 250 ms counts";
    EXPECT_EQ(last, start + 250ms);
    // A time before last is refused and last stays where it was.
    EXPECT_FALSE(take_tick(last, start));
    EXPECT_EQ(last, start + 250ms);
}

TEST(FollowOnAir, GoingOnAirShowsTheOperateScreenAndLeavesTheBibleTab)
{
    Navigation navigation { { false, 2, false, false }, false };
    // follow_on_air returns true only when the on-air state changes; the whole Navigation value is
    // compared after it.
    EXPECT_TRUE(follow_on_air(navigation, true));
    EXPECT_EQ(navigation, (Navigation { { true, 1, true, false }, true }));
    EXPECT_FALSE(follow_on_air(navigation, true)) << "still on air: nothing to record";
    EXPECT_TRUE(follow_on_air(navigation, false)) << "going off air is recorded too";
    EXPECT_TRUE(navigation.state.presenting);

    // Here sidebar_follow is off, so going on air keeps tab 0.
    Navigation chosen { { true, 0, false, true }, false };
    follow_on_air(chosen, true);
    EXPECT_FALSE(chosen.state.sidebar_follow) << "a tab the operator chose stays";
    EXPECT_EQ(chosen.state.sidebar_tab, 0);
}

TEST(OnAir, TheShowAndTheAudienceHaveTheirOwnTests)
{
    show::OutputState state;
    EXPECT_FALSE(show_on_air(state));
    EXPECT_FALSE(audience_on_air(state));
    // A slide on the stage alone puts the show on air but not the audience.
    state.stage.current = show::SlideContent {};
    EXPECT_TRUE(show_on_air(state));
    EXPECT_FALSE(audience_on_air(state)) << "only the stage shows a slide: quitting blanks nothing";
    state = {};
    // A suppressed audience background counts as audience on air without the show.
    state.audience.background_suppressed = true;
    EXPECT_TRUE(audience_on_air(state));
    EXPECT_FALSE(show_on_air(state));
}

TEST(RedrawAfter, OnlyWhatChangedIsDrawnAgain)
{
    // The baseline has view revision 5 and live revision 7; each case changes one thing from it.
    const PumpSnapshot before { 5, 7, {}, {} };
    const Regions audience_stage_shell = regions_of({ RegionName::Audience, RegionName::Shell });
    struct Case {
        const char* what;
        PumpSnapshot after;
        PumpChanges changes;
        RedrawContext context;
        Redraw redraw;
    };
    PumpSnapshot view_changed = before;
    view_changed.view_revision = 6;
    PumpSnapshot live_changed = before;
    live_changed.live_revision = 8;
    PumpSnapshot navigated = before;
    navigated.navigation.state.presenting = true;
    PumpSnapshot toast_gone = before;
    PumpSnapshot toast_before = before;
    toast_before.toasts.transient = appcore::Toast::from("saved");
    // View, navigation and picture changes ask for a whole redraw. Live revision 7 to 8 asks for
    // the audience, stage and shell regions and sets the third flag. A preview change asks for the
    // audience region only, or for a whole redraw when the context's second flag is set. A handled
    // inbox redraws only when the context's first flag is set.
    const Case cases[] = {
        { "nothing", before, {}, {}, Redraw {} },
        { "view", view_changed, {}, {}, Redraw { true, {}, false } },
        { "navigation", navigated, {}, {}, Redraw { true, {}, false } },
        { "pictures", before, with(&PumpChanges::pictures), {}, Redraw { true, {}, false } },
        { "clock", live_changed, {}, {}, Redraw { false, audience_stage_shell, true } },
        { "preview", before, with(&PumpChanges::previews), {},
            Redraw { false, regions_of({ RegionName::Audience }), true } },
        { "preview on the empty screen", before, with(&PumpChanges::previews), RedrawContext { false, true },
            Redraw { true, {}, false } },
        { "inbox with its sheet closed", before, with(&PumpChanges::inbox_handled), {}, Redraw {} },
        { "inbox with its sheet open", before, with(&PumpChanges::inbox_handled), RedrawContext { true, false },
            Redraw { true, {}, false } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(redraw_after(before, c.after, c.changes, c.context), c.redraw) << c.what;
    // A toast present before and gone after redraws the shell region alone.
    EXPECT_EQ(redraw_after(toast_before, toast_gone, {}, {}), (Redraw { false, regions_of({ RegionName::Shell }), false }))
        << "an expired toast redraws only the shell";
}

TEST(ExpireToast, TheTimedToastGoesAtItsExpiryTheStickyOneStays)
{
    appcore::Toasts toasts;
    // The sticky toast has no expiry. The one made with from() outlives start + 4s and expires at
    // start + 5s.
    toasts.show(appcore::Toast { "stays", std::nullopt, true }, start);
    toasts.show(appcore::Toast::from("goes"), start);
    EXPECT_FALSE(expire_toast(toasts, start + 4s));
    EXPECT_TRUE(expire_toast(toasts, start + 5s));
    EXPECT_FALSE(toasts.transient);
    EXPECT_TRUE(toasts.sticky);
}

TEST(PlanPreviews, OncePerRevisionThenTwiceASecondWhileAVideoPlays)
{
    PreviewRequests requests;
    const auto ask = [&](bool live, std::uint64_t revision, bool moving, Monotonic now, bool own = false) {
        return plan_previews(requests, PreviewInputs { live, revision, moving, own, now });
    };
    // The first ask while live requests both; the same revision one second later asks for nothing.
    EXPECT_EQ(ask(true, 3, false, start), (PreviewAsk { true, true }));
    EXPECT_EQ(ask(true, 3, false, start + 1s), PreviewAsk {});
    // While a video moves, requests come at least 500 ms apart: 1100 ms yes, 1400 ms no (300 ms
    // later), 1600 ms yes (500 ms later).
    EXPECT_EQ(ask(true, 3, true, start + 1100ms), (PreviewAsk { true, false }));
    EXPECT_EQ(ask(true, 3, true, start + 1400ms), PreviewAsk {}) << "less than 500 ms since the last";
    EXPECT_EQ(ask(true, 3, true, start + 1600ms), (PreviewAsk { true, false }));
    EXPECT_EQ(ask(true, 3, true, start + 2200ms, true), PreviewAsk {}) << "the console shows its own copy";
    // When motion stops, one more request follows; after that, nothing until the revision or live
    // state changes.
    EXPECT_EQ(ask(true, 3, false, start + 2300ms), (PreviewAsk { true, false })) << "the video just stopped";
    EXPECT_EQ(ask(true, 3, false, start + 3s), PreviewAsk {});
    EXPECT_EQ(ask(false, 3, false, start + 4s), PreviewAsk {}) << "nothing while the renderer is not live";
    // Leaving live resets the plan, so the unchanged revision 3 asks for both again.
    EXPECT_EQ(ask(true, 3, false, start + 5s), (PreviewAsk { true, true })) << "back live: both again";
}

TEST(FrameFits, ThePixelsMustHoldTheWholeFrame)
{
    // 640 × 360 × 4 is 921,600 bytes, so 921,599 is one short. The maximal width and height give a
    // product far past 32 bits, and 16 bytes must still fail.
    EXPECT_TRUE(frame_fits(PreviewFrame { ipc::Bytes(640 * 360 * 4), 640, 360, ipc::OutputKind::Audience }));
    EXPECT_FALSE(frame_fits(PreviewFrame { ipc::Bytes(921'599), 640, 360, ipc::OutputKind::Stage }));
    EXPECT_FALSE(frame_fits(PreviewFrame { ipc::Bytes(16), 0xffffffff, 0xffffffff, ipc::OutputKind::Audience }));
}

}
}
