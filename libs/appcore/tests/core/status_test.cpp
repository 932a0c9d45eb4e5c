/*
 * Tests the status functions that take values rather than a running core: the renderer's screen
 * label and tone, the banners, the recap reminder, what counts as on air, the toast slots, and how
 * Effects merge. Each test builds its input by hand and checks the result. Cases are listed in
 * tables so that each failure names its key.
 */
#include "kelvra/appcore/core/effects.hpp"
#include "kelvra/appcore/core/status.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using Tone = ScreenStatus::Tone;

// A Live renderer shows a warning when displays exist but none is assigned to the audience. An
// assigned "hdmi-1" matches the display "HDMI-1" regardless of case. An assigned "DP-2" that is
// not among the displays gives projector_missing and the Unplugged banner.
TEST(ScreenStatus, FollowsTheRendererAndTheAssignedDisplays)
{
    const RendererStatus live { RendererStatus::Case::Live, {} };
    const std::vector<ipc::DisplayInfo> one { ipc::DisplayInfo { "HDMI-1", "Projector" } };
    struct Case {
        RendererStatus status;
        std::vector<std::string> audience;
        std::vector<ipc::DisplayInfo> displays;
        std::string_view key;
        Tone tone;
        std::vector<Banner> banners;
    };
    const Case cases[] = {
        { {}, {}, {}, "renderer.starting", Tone::Neutral, {} },
        { { RendererStatus::Case::Reconnecting, {} }, {}, {}, "renderer.reconnecting", Tone::Warning, {} },
        { { RendererStatus::Case::Down, "hung" }, {}, one, "renderer.down", Tone::Error, { Banner::Down } },
        { { RendererStatus::Case::NotFound, {} }, {}, {}, "renderer.not_found", Tone::Error, {} },
        { live, {}, {}, "renderer.live", Tone::Good, {} },
        { live, {}, one, "renderer.no_projector", Tone::Warning, {} },
        { live, { "hdmi-1" }, one, "renderer.live", Tone::Good, {} },
        { live, { "DP-2" }, one, "renderer.projector_missing", Tone::Warning, { Banner::Unplugged } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen_status(c.status, c.audience, c.displays), (ScreenStatus { c.key, c.tone })) << c.key;
        EXPECT_EQ(banners(c.status, c.audience, c.displays, std::nullopt), c.banners) << c.key;
    }
}

// 1'814'400 seconds is 21 × 86'400, which is three weeks. Exactly three weeks since the last
// presentation shows no reminder, and one second more does. The Recap banner comes after Down, and
// dismissing the reminder today hides it.
TEST(RecapReminder, ShowsOnTheServiceDayAfterThreeWeeksAway)
{
    RecapInput input;
    input.now = show::Instant(std::chrono::seconds(10'000'000));
    input.today = model::Date { 2027, 1, 17 };
    input.service_date = input.today;
    input.last_presented = input.now - std::chrono::seconds(1'814'400);
    EXPECT_FALSE(recap_reminder(input));
    input.last_presented = *input.last_presented - std::chrono::seconds(1);
    EXPECT_TRUE(recap_reminder(input));
    EXPECT_EQ(banners({ RendererStatus::Case::Down, {} }, {}, {}, input), (std::vector { Banner::Down, Banner::Recap }));
    input.dismissed_on = input.today;
    EXPECT_FALSE(recap_reminder(input));
}

// A theme on its own does not count as on air. The second argument, a logo override, or content on
// the stage each does.
TEST(OnAir, CountsWhatTheRoomOrTheStageSees)
{
    show::OutputState state;
    state.audience.theme = model::ItemId::generate();
    EXPECT_FALSE(on_air(state, false));
    EXPECT_TRUE(on_air(state, true));
    state.audience.override_ = show::Override::Logo;
    EXPECT_TRUE(on_air(state, false));
    state.audience.override_.reset();
    state.stage.current = show::SlideContent {};
    EXPECT_TRUE(on_air(state, false));
}

// A sticky toast keeps its own slot, so later plain toasts do not displace it. A new plain toast
// replaces the earlier one, and the expiry is five seconds after "two" was shown: start + 2 + 5 =
// start + 7.
TEST(Toasts, KeepStickyAndPlainToastsInTheirOwnSlots)
{
    Toasts toasts;
    const auto start = Toasts::Clock::time_point {};
    toasts.show(Toast::from("one"), start);
    toasts.show(Toast { "stuck", std::nullopt, true }, start + std::chrono::seconds(1));
    toasts.show(Toast::from("two"), start + std::chrono::seconds(2));
    EXPECT_EQ(toasts.transient->text, "two");
    EXPECT_EQ(toasts.sticky->text, "stuck");
    EXPECT_EQ(toasts.expires, start + std::chrono::seconds(7));
}

// A sticky toast survives a merge in either direction. Otherwise the incoming toast wins, and an
// absent incoming toast keeps ours. Lists are appended with ours first, then theirs.
TEST(EffectsMerge, AppendsListsAndNeverLetsAPlainToastReplaceASticky)
{
    struct Case {
        std::optional<Toast> ours;
        std::optional<Toast> theirs;
        std::optional<std::string> kept;
    };
    const Toast sticky { "sticky", std::nullopt, true };
    const Case cases[] = {
        { sticky, Toast::from("plain"), "sticky" },
        { Toast::from("plain"), sticky, "sticky" },
        { Toast::from("first"), Toast::from("second"), "second" },
        { Toast::from("first"), std::nullopt, "first" },
        { std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        Effects ours;
        ours.toast = c.ours;
        Effects theirs;
        theirs.toast = c.theirs;
        ours.merge(std::move(theirs));
        EXPECT_EQ(ours.toast ? std::optional(ours.toast->text) : std::nullopt, c.kept);
    }

    Effects first;
    first.output = show::OutputState {};
    first.spotify.push_back(spotify_action::Next {});
    Effects second;
    second.spotify.push_back(spotify_action::Previous {});
    second.load_versions = true;
    first.merge(std::move(second));
    EXPECT_TRUE(first.output);
    EXPECT_EQ(first.spotify, (std::vector<SpotifyAction> { spotify_action::Next {}, spotify_action::Previous {} }));
    EXPECT_TRUE(first.load_versions);
}

}
}
