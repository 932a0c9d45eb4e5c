/*
 * Tests the Spotify block's text and buttons, the rule for when it is shown at all, and its
 * display of a real SpotifyPanel. The helpers are checked with fixed NowPlaying values; the
 * buttons send Spotify commands through "act". The final test lets the panel read the tests' own
 * MPRIS player over the bus until it reports a change, then syncs the block from it.
 * spotify_block_shown reads presenting, the linked setting and the practice page from the
 * operator's state, together with an installed flag.
 */
#include "views/media/spotify_block.hpp"

#include "platform/mpris_player.hpp"
#include "platform/spotify_panel.hpp"
#include "recording_operator.hpp"
#include "test_player.hpp"
#include "widget_test_support.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace kelvra::views::media {
namespace {

using namespace views::testing;
using namespace std::chrono_literals;

// Packs a track, artist and playing flag; the last field is the same fixed value for every case
// and plays no part in the assertions.
appcore::NowPlaying now(std::string name, std::string artist, bool playing)
{
    return {std::move(name), std::move(artist), playing, 70};
}

// No NowPlaying reads as Spotify not running, and an empty track name as nothing playing. The
// artist is joined with " · " only when it is non-empty. The play button shows Pause only while
// something is playing.
TEST(SpotifyBlock, SaysWhatPlays)
{
    struct Case {
        std::optional<appcore::NowPlaying> now;
        QString line;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Spotify is not running")},
        {now("", "", false), QStringLiteral("Nothing playing")},
        {now("Amazing Grace", "Choir", true), QStringLiteral("Amazing Grace · Choir")},
        {now("Amazing Grace", "", true), QStringLiteral("Amazing Grace")},
    };
    RecordingOperator calls;
    SpotifyBlock block(calls);
    for (const auto& c : cases) {
        block.sync(c.now, light);
        EXPECT_EQ(block.line(), c.line);
        EXPECT_EQ(block.play().icon(), c.now && c.now->playing ? Icon::Pause : Icon::Play);
    }
}

// The buttons send Previous, PlayPause and Next through "act" even while the block shows nothing
// running, and each click hands focus back once.
TEST(SpotifyBlock, ButtonsSendTheirActionAndGiveBackTheKeys)
{
    RecordingOperator calls;
    SpotifyBlock block(calls);
    block.sync(std::nullopt, light);
    block.resize(400, 40);
    block.show();
    click(block.previous());
    click(block.play());
    click(block.next());
    const std::vector<appcore::SpotifyAction> expected {
        appcore::spotify_action::Previous {}, appcore::spotify_action::PlayPause {}, appcore::spotify_action::Next {}};
    ASSERT_EQ(calls.sent.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls.sent[i].via, QStringLiteral("act"));
        EXPECT_EQ(calls.sent[i].command, appcore::Command(appcore::command::Spotify {expected[i]}));
    }
    EXPECT_EQ(calls.calls.count(QStringLiteral("focus_main")), 3);
    EXPECT_EQ(block.previous().objectName(), QStringLiteral("spotify-prev"));
    EXPECT_EQ(block.play().toolTip(), QStringLiteral("Play / Pause"));
}

// The block is shown only when presenting, installed and linked are all true and no practice page
// is open; each case changes exactly one of these from the shown case.
TEST(SpotifyBlock, StandsOnlyInPresentWhenInstalledLinkedAndNotPractising)
{
    struct Case {
        bool presenting;
        bool installed;
        bool linked;
        bool practising;
        bool shown;
    };
    const Case cases[] = {
        {true, true, true, false, true},
        {false, true, true, false, false},
        {true, false, true, false, false},
        {true, true, false, false, false},
        {true, true, true, true, false},
    };
    for (const auto& c : cases) {
        // A fresh operator per case keeps a practice page set in one case from leaking into the
        // next.
        RecordingOperator calls;
        calls.state.presenting = c.presenting;
        calls.state.view.settings.spotify_linked = c.linked;
        if (c.practising)
            calls.state.practice_page = shell::LearnPage {};
        EXPECT_EQ(spotify_block_shown(calls, c.installed), c.shown);
    }
}

// The real panel over the tests' own MPRIS player on the private session bus.
TEST(SpotifyBlock, ShowsTheTrackOfThePlayerOnTheBus)
{
    app::platform::testing::TestPlayer player;
    player.state().set_track(QStringLiteral("Be Thou My Vision"), {QStringLiteral("Chapel Choir")});
    const auto start = app::platform::SpotifyPanel::Clock::now();
    // The panel gets the same start time it is later pumped with, a factory making the real MPRIS
    // client, and a callback that does nothing.
    app::platform::SpotifyPanel panel(
        true, start, [] { return std::make_unique<app::platform::MprisPlayer>(); }, [](std::chrono::nanoseconds) { });
    // Bus replies arrive asynchronously, so the loop pumps and processes events until the panel
    // reports a change. It gives up after ten seconds so a missing player fails the assertion
    // instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool changed = false;
    while (!changed && std::chrono::steady_clock::now() < deadline) {
        changed = panel.pump(true, start);
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
    ASSERT_TRUE(changed);

    RecordingOperator calls;
    SpotifyBlock block(calls);
    block.resize(420, 40);
    for (const auto* palette : {&light, &dark}) {
        // The same NowPlaying is used in both palettes; the Pause icon shows the panel saw the
        // player as playing.
        block.sync(panel.now_playing(), *palette);
        EXPECT_EQ(block.line(), QStringLiteral("Be Thou My Vision · Chapel Choir"));
        EXPECT_EQ(block.play().icon(), Icon::Pause);
        save_png(grab(block, *palette), QStringLiteral("spotify_block_%1").arg(scheme_name(*palette)));
    }
}

} // namespace
} // namespace kelvra::views::media
