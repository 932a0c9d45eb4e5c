/*
 * Checks the spotify control functions against FakePlayer, which records each call as a string,
 * and Sleeps, which records each pause instead of waiting, so fades run at once and every step can
 * be compared. The tests cover the single actions, the fade-out's volume steps and pauses and how
 * it puts the volume back, players that are paused, not running or refuse the volume, the
 * now-playing data, the debug strings, and the installed check over a search path, data folders
 * and a home folder.
 */
#include "kelvra/appcore/media/spotify.hpp"

#include "temp_folder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

// Writes down every call; a failing set stands for a player that refuses
// the volume.
class FakePlayer : public SpotifyPlayer {
public:
    bool running() override { return is_running; }
    std::expected<void, std::string> call(PlayerCall call) override
    {
        // Indexed by the PlayerCall's underlying value, so the order must follow the enum's.
        static constexpr const char* names[] = { "PlayPause", "Next", "Previous", "Pause" };
        calls.push_back(names[static_cast<int>(call)]);
        return {};
    }
    std::expected<void, std::string> set_volume(double volume) override
    {
        // The call is recorded before any refusal, so refused sets still count in the call list.
        calls.push_back(fmt::format("Volume={}", volume));
        if (refuse_volume)
            return std::unexpected("Volume is read-only");
        return {};
    }
    std::expected<PlayerProperties, std::string> properties() override
    {
        calls.push_back("Get");
        // An empty answer stands for a player that does not reply.
        if (!answer)
            return std::unexpected("no reply");
        return *answer;
    }

    bool is_running = true;
    bool refuse_volume = false;
    // By default the player is playing at 0.8, the volume the fade test steps down from.
    std::optional<PlayerProperties> answer = PlayerProperties { "Playing", "Hymn", { "Choir" }, 0.8 };
    std::vector<std::string> calls;
};

// Passed through std::ref, so the pauses land in the test's own object rather than in a copy.
struct Sleeps {
    void operator()(std::chrono::nanoseconds pause) { pauses.push_back(pause); }
    std::vector<std::chrono::nanoseconds> pauses;
};

std::expected<void, std::string> run_with(FakePlayer& player, const SpotifyAction& action, Sleeps& sleeps)
{
    return spotify::run(player, action, std::ref(sleeps));
}

// SetVolume takes a percentage: 42 becomes 0.42 and 250 is capped at 1.
TEST(Spotify, EachActionMakesItsCalls)
{
    const struct {
        SpotifyAction action;
        std::vector<std::string> calls;
    } cases[] = {
        { spotify_action::PlayPause {}, { "PlayPause" } },
        { spotify_action::Next {}, { "Next" } },
        { spotify_action::Previous {}, { "Previous" } },
        { spotify_action::SetVolume { 42 }, { "Volume=0.42" } },
        { spotify_action::SetVolume { 250 }, { "Volume=1" } },
        { spotify_action::SetVolume { 0 }, { "Volume=0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(debug_string(c.action));
        FakePlayer player;
        Sleeps sleeps;
        EXPECT_TRUE(run_with(player, c.action, sleeps));
        EXPECT_EQ(player.calls, c.calls);
        EXPECT_TRUE(sleeps.pauses.empty());
    }
}

TEST(Spotify, FadeOutStepsDownPausesAndPutsTheVolumeBack)
{
    FakePlayer player;
    Sleeps sleeps;
    EXPECT_TRUE(run_with(player, spotify_action::FadeOut { 1000 }, sleeps));
    // 0.8 is read as 80 percent; fade_volumes(80) gives ten steps from 72 down to 0, each followed
    // by a 100 ms pause, then Pause, then 0.8 again.
    EXPECT_EQ(player.calls,
              (std::vector<std::string> { "Get", "Volume=0.72", "Volume=0.64", "Volume=0.56", "Volume=0.48",
                                          "Volume=0.4", "Volume=0.32", "Volume=0.24", "Volume=0.16", "Volume=0.08",
                                          "Volume=0", "Pause", "Volume=0.8" }));
    EXPECT_EQ(sleeps.pauses, std::vector<std::chrono::nanoseconds>(10, 100ms));
}

TEST(Spotify, FadeStepsAndPauses)
{
    // Step i is the start volume times (10 - i) / 10, rounded: 37 gives 33.3 → 33 and 29.6 → 30. A
    // pause is a tenth of the fade, so 7 ms gives 700 µs.
    EXPECT_EQ(spotify::fade_volumes(100), (std::vector<std::uint8_t> { 90, 80, 70, 60, 50, 40, 30, 20, 10, 0 }));
    EXPECT_EQ(spotify::fade_volumes(37), (std::vector<std::uint8_t> { 33, 30, 26, 22, 19, 15, 11, 7, 4, 0 }));
    EXPECT_EQ(spotify::fade_volumes(0), std::vector<std::uint8_t>(10, 0));
    EXPECT_EQ(spotify::fade_pause(1000), 100ms);
    EXPECT_EQ(spotify::fade_pause(2500), 250ms);
    EXPECT_EQ(spotify::fade_pause(3000), 300ms);
    EXPECT_EQ(spotify::fade_pause(0), 0ms);
    EXPECT_EQ(spotify::fade_pause(7), 700us);
}

TEST(Spotify, FadeOutLeavesAPausedPlayerAlone)
{
    // Only a player reporting "Playing" is faded; the others are only asked for their properties.
    for (const char* state : { "Paused", "Stopped" }) {
        FakePlayer player;
        player.answer->playback_status = state;
        Sleeps sleeps;
        EXPECT_TRUE(run_with(player, spotify_action::FadeOut { 1000 }, sleeps));
        EXPECT_EQ(player.calls, std::vector<std::string> { "Get" });
        EXPECT_TRUE(sleeps.pauses.empty());
    }
}

TEST(Spotify, APlayerRefusingTheVolumeIsStillPausedAtTheEnd)
{
    FakePlayer player;
    player.refuse_volume = true;
    Sleeps sleeps;
    // Each refused set still gets its pause, the player is still paused at call 11, and the
    // volume's error is what run returns.
    const auto outcome = run_with(player, spotify_action::FadeOut { 500 }, sleeps);
    EXPECT_EQ(outcome, std::unexpected(std::string("Volume is read-only")));
    EXPECT_EQ(sleeps.pauses.size(), 10u);
    ASSERT_EQ(player.calls.size(), 13u);
    EXPECT_EQ(player.calls[11], "Pause");
}

TEST(Spotify, APlayerWithoutAVolumeCountsAsFull)
{
    FakePlayer player;
    player.answer->volume = std::nullopt;
    Sleeps sleeps;
    EXPECT_TRUE(run_with(player, spotify_action::FadeOut { 1000 }, sleeps));
    // A missing volume is taken as 100, so the first step is 0.9 and the restore is 1.
    EXPECT_EQ(player.calls[1], "Volume=0.9");
    EXPECT_EQ(player.calls.back(), "Volume=1");
    EXPECT_EQ(spotify::now_playing(player)->volume, 100);
}

TEST(Spotify, NothingReachesAPlayerThatIsNotRunning)
{
    const SpotifyAction actions[] = { spotify_action::PlayPause {}, spotify_action::Next {},
                                      spotify_action::Previous {}, spotify_action::SetVolume { 5 },
                                      spotify_action::FadeOut { 1000 } };
    for (const auto& action : actions) {
        FakePlayer player;
        player.is_running = false;
        Sleeps sleeps;
        // Every action counts as a success without touching a player that is not running.
        EXPECT_TRUE(run_with(player, action, sleeps));
        EXPECT_TRUE(player.calls.empty());
        EXPECT_TRUE(sleeps.pauses.empty());
    }
    FakePlayer player;
    player.is_running = false;
    EXPECT_EQ(spotify::now_playing(player), std::nullopt);
    EXPECT_TRUE(player.calls.empty());
}

TEST(Spotify, NowPlayingReadsThePlayersProperties)
{
    const struct {
        std::optional<PlayerProperties> answer;
        std::optional<NowPlaying> expected;
    } cases[] = {
        { PlayerProperties { "Playing", "Hymn", { "Choir" }, 0.64 }, NowPlaying { "Hymn", "Choir", true, 64 } },
        { PlayerProperties { "Paused", " Hymn  ", { " Choir", "Band" }, 0.646 },
          NowPlaying { " Hymn  ", " Choir, Band", false, 65 } },
        { PlayerProperties { "Stopped", "", {}, 2.5 }, NowPlaying { "", "", false, 100 } },
        { PlayerProperties { "Playing", "Hymn", {}, -1.0 }, NowPlaying { "Hymn", "", true, 0 } },
        { PlayerProperties { "", "Hymn", {}, 0.5 }, std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        FakePlayer player;
        player.answer = c.answer;
        EXPECT_EQ(spotify::now_playing(player), c.expected);
    }
}

TEST(Spotify, DebugForms)
{
    EXPECT_EQ(debug_string(spotify_action::PlayPause {}), "PlayPause");
    EXPECT_EQ(debug_string(spotify_action::Previous {}), "Previous");
    EXPECT_EQ(debug_string(spotify_action::SetVolume { 80 }), "SetVolume(80)");
    EXPECT_EQ(debug_string(spotify_action::FadeOut { 1000 }), "FadeOut { ms: 1000 }");
}

// By default the file is only owner-readable, so it is not executable.
void touch(const std::filesystem::path& path, std::filesystem::perms perms = std::filesystem::perms::owner_read)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "";
    std::filesystem::permissions(path, perms);
}

TEST(Spotify, InstalledLooksForTheProgramAndItsDesktopEntries)
{
    using std::filesystem::perms;
    TempFolder folder;
    const auto home = folder / "home";
    const auto empty = folder / "empty";
    std::filesystem::create_directories(empty / "applications");
    touch(folder / "bin/spotify", perms::owner_all);
    touch(folder / "noexec/spotify");
    touch(folder / "share/applications/com.spotify.Client.desktop");
    touch(folder / "other/applications/spotify.desktop");
    touch(home / ".local/share/applications/spotify.desktop");
    touch(folder / "flat/.local/share/flatpak/exports/share/applications/com.spotify.Client.desktop");

    // A folder whose applications folder is empty, so it matches neither the program nor a desktop
    // entry.
    const std::string none = empty.string();
    const struct {
        std::optional<std::filesystem::path> home;
        std::string search_path;
        std::string data_dirs;
        bool installed;
    } cases[] = {
        { std::nullopt, (folder / "noexec").string(), none, false },
        { std::nullopt, none + ":" + (folder / "bin").string(), none, true },
        { std::nullopt, ":" + none + "::", (folder / "share").string(), true },
        { std::nullopt, none, none + ":" + (folder / "other").string(), true },
        { empty, none, none, false },
        { home, none, none, true },
        { folder / "flat", none, none, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search_path + " | " + c.data_dirs);
        EXPECT_EQ(spotify::installed(c.home, c.search_path, c.data_dirs), c.installed);
    }
}

}
}
