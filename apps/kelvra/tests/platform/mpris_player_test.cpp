/*
 * Checks MprisPlayer, which reaches a media player over the D-Bus session bus, as driven through
 * appcore::spotify::run and now_playing. A TestPlayer serves the player's side and logs the calls,
 * status and volume it receives. Fades pause through a Sleeps object that only records each pause,
 * so timing can be checked without waiting. Without a player on the bus every action must succeed
 * quietly and nothing may be started, which a marker file in KELVRA_TEST_BUS_DIR reveals.
 */
#include "platform/mpris_player.hpp"

#include "test_player.hpp"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kelvra::app::platform {
namespace {

using namespace std::chrono_literals;
using testing::TestPlayer;

// Records each pause a fade asks for instead of sleeping, so the checks run at once and can
// compare the timing.
struct Sleeps {
    void operator()(std::chrono::nanoseconds pause) { pauses.push_back(pause); }
    std::vector<std::chrono::nanoseconds> pauses;
};

// Each call makes a fresh MprisPlayer; sleeps goes by reference so the pauses land in the caller's
// object.
std::expected<void, std::string> run(const appcore::SpotifyAction& action, Sleeps& sleeps)
{
    MprisPlayer player;
    return appcore::spotify::run(player, action, std::ref(sleeps));
}

// Whether the bus ever started the program of an activatable name.
bool started(const char* name)
{
    // Looks for a file named started.<name> in the folder KELVRA_TEST_BUS_DIR names; with the
    // variable unset the answer is false.
    const char* folder = std::getenv("KELVRA_TEST_BUS_DIR");
    return folder && std::filesystem::exists(std::filesystem::path(folder) / ("started." + std::string(name)));
}

TEST(MprisPlayer, EachActionReachesThePlayer)
{
    // The test player starts out Playing at volume 0.8, so only PlayPause changes the status, and
    // a volume of 250 is capped at 1.
    const struct {
        appcore::SpotifyAction action;
        QStringList calls;
        QString status;
        double volume;
    } cases[] = {
        { appcore::spotify_action::PlayPause {}, { "PlayPause" }, "Paused", 0.8 },
        { appcore::spotify_action::Next {}, { "Next" }, "Playing", 0.8 },
        { appcore::spotify_action::Previous {}, { "Previous" }, "Playing", 0.8 },
        { appcore::spotify_action::SetVolume { 35 }, { "Volume=0.35" }, "Playing", 0.35 },
        { appcore::spotify_action::SetVolume { 250 }, { "Volume=1" }, "Playing", 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(appcore::debug_string(c.action));
        TestPlayer spotify;
        Sleeps sleeps;
        EXPECT_TRUE(run(c.action, sleeps));
        const auto log = spotify.state().log();
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(log.status, c.status);
        EXPECT_EQ(log.volume, c.volume);
    }
}

TEST(MprisPlayer, FadeOutStepsTheVolumeDownPausesAndRestoresIt)
{
    TestPlayer spotify;
    Sleeps sleeps;
    // A fade from 0.8 takes ten steps of 0.08 down to 0, each followed by a pause of 1000 / 10 =
    // 100 ms, then pauses playback and sets the volume back to 0.8.
    EXPECT_TRUE(run(appcore::spotify_action::FadeOut { 1000 }, sleeps));

    const auto log = spotify.state().log();
    EXPECT_EQ(log.calls, (QStringList { "Volume=0.72", "Volume=0.64", "Volume=0.56", "Volume=0.48", "Volume=0.4",
                                        "Volume=0.32", "Volume=0.24", "Volume=0.16", "Volume=0.08", "Volume=0",
                                        "Pause", "Volume=0.8" }));
    EXPECT_EQ(sleeps.pauses, std::vector<std::chrono::nanoseconds>(10, 100ms));
    EXPECT_EQ(log.status, "Paused");
    EXPECT_EQ(log.volume, 0.8);
}

TEST(MprisPlayer, FadeOutLeavesAPausedPlayerAlone)
{
    TestPlayer spotify;
    spotify.state().set_status("Paused");
    Sleeps sleeps;
    EXPECT_TRUE(run(appcore::spotify_action::FadeOut { 1000 }, sleeps));
    EXPECT_TRUE(spotify.state().log().calls.isEmpty());
    EXPECT_TRUE(sleeps.pauses.empty());
}

TEST(MprisPlayer, APlayerIgnoringTheVolumeIsStillPausedAtTheEndOfTheFade)
{
    TestPlayer spotify;
    spotify.state().ignores_volume = true;
    Sleeps sleeps;
    // The fade still sends its ten volume steps, spaced 2000 / 10 = 200 ms apart, before the Pause
    // at index 10 and the restore after it.
    EXPECT_TRUE(run(appcore::spotify_action::FadeOut { 2000 }, sleeps));
    const auto log = spotify.state().log();
    ASSERT_EQ(log.calls.size(), 12);
    EXPECT_EQ(log.calls[10], "Pause");
    EXPECT_EQ(log.status, "Paused");
    EXPECT_EQ(sleeps.pauses, std::vector<std::chrono::nanoseconds>(10, 200ms));
}

TEST(MprisPlayer, NothingIsSentAndNothingStartedWithoutAPlayer)
{
    const appcore::SpotifyAction actions[] = {
        appcore::spotify_action::PlayPause {}, appcore::spotify_action::Next {},
        appcore::spotify_action::Previous {},  appcore::spotify_action::SetVolume { 50 },
        appcore::spotify_action::FadeOut { 1000 },
    };
    // With no TestPlayer on the bus every action still returns success, and no pause is ever
    // taken.
    for (const auto& action : actions) {
        Sleeps sleeps;
        EXPECT_TRUE(run(action, sleeps));
        EXPECT_TRUE(sleeps.pauses.empty());
    }
    MprisPlayer player;
    EXPECT_FALSE(player.running());
    EXPECT_EQ(appcore::spotify::now_playing(player), std::nullopt);
    // Past the running check, a call still never starts the app.
    EXPECT_FALSE(player.call(appcore::PlayerCall::PlayPause));
    EXPECT_FALSE(player.properties());
    EXPECT_FALSE(started(spotify_service));

    // The bus would have started it: an ordinary call to a name of the same
    // service folder does start its program.
    const QDBusMessage probe
        = QDBusMessage::createMethodCall("org.kelvra.ActivationProbe", "/", "org.kelvra.Probe", "Ping");
    QDBusConnection::sessionBus().call(probe, QDBus::Block, 5000);
    EXPECT_TRUE(started("org.kelvra.ActivationProbe"));
}

TEST(MprisPlayer, NowPlayingReadsStatusTrackAndVolume)
{
    TestPlayer spotify;
    MprisPlayer player;
    EXPECT_TRUE(player.running());
    // The test player begins with the track Hymn by Choir, playing at 0.8, which reads as volume
    // 80.
    EXPECT_EQ(appcore::spotify::now_playing(player), (appcore::NowPlaying { "Hymn", "Choir", true, 80 }));

    spotify.state().set_track(" Amazing  grace ", { "Choir", "Organ" });
    spotify.state().set_status("Paused");
    spotify.state().set_volume(0.64);
    // The title keeps its spaces as sent, the artists are joined with a comma and space, and 0.64
    // becomes 64.
    EXPECT_EQ(appcore::spotify::now_playing(player),
              (appcore::NowPlaying { " Amazing  grace ", "Choir, Organ", false, 64 }));

    spotify.state().set_track("", {});
    spotify.state().set_status("Stopped");
    // A Stopped player counts as not playing, and an empty track gives empty strings while the
    // volume stays at 64.
    EXPECT_EQ(appcore::spotify::now_playing(player), (appcore::NowPlaying { "", "", false, 64 }));
}

}
}
