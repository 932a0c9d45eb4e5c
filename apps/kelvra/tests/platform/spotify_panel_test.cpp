/*
 * Drives SpotifyPanel with a fake player that records each call in a shared Calls log, along with
 * the name of the thread that made it, so the tests can check which thread polled or acted and how
 * often. Each test pumps the panel at an explicit time point. Poll answers arrive on a worker
 * thread, so a pump that starts a poll reports no change, and a later pump at the same instant
 * picks up the answer. The last test points HOME, XDG_DATA_DIRS and PATH at a temporary folder to
 * check how the app is found.
 */
#include "platform/spotify_panel.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace kelvra::app::platform {
namespace {

using namespace std::chrono_literals;
using Clock = SpotifyPanel::Clock;

// What the players of every thread were asked; the test waits on it for the
// panel's threads.
struct Calls {
    // Guards calls, answer and hold_answers; FakePlayer::properties also waits on it.
    std::mutex lock;
    // Notified on each noted call and on release, so both wait_for and a held properties call wake
    // up.
    std::condition_variable changed;
    std::vector<std::string> calls; // each with the name of the thread that made it
    // The default reply; the first test shows the panel turning its volume 0.5 into 50 and
    // "Playing" into true.
    std::optional<appcore::PlayerProperties> answer = appcore::PlayerProperties { "Playing", "Hymn", { "Choir" }, 0.5 };
    // While true, properties blocks after noting its call; set it before the panel polls.
    bool hold_answers = false;

    void note(const std::string& call)
    {
        // pthread_getname_np needs a buffer of at least 16 bytes.
        char thread[16] = {};
        pthread_getname_np(pthread_self(), thread, sizeof thread);
        std::lock_guard guard(lock);
        calls.push_back(call + "@" + thread);
        // Wakes wait_for callers.
        changed.notify_all();
    }

    std::vector<std::string> wait_for(std::size_t count)
    {
        std::unique_lock guard(lock);
        // Gives up after 10 s without failing; the test's own comparison then reports the short
        // list.
        changed.wait_for(guard, 10s, [&] { return calls.size() >= count; });
        // Returns a copy taken under the lock, so callers can compare it while the panel keeps
        // calling.
        return calls;
    }

    void set_answer(std::optional<appcore::PlayerProperties> next)
    {
        std::lock_guard guard(lock);
        // Later polls return this; nullopt makes properties fail with "no reply".
        answer = std::move(next);
    }

    void release()
    {
        std::lock_guard guard(lock);
        hold_answers = false;
        // A held properties call waits on this same condition variable, so it must be notified
        // here.
        changed.notify_all();
    }
};

// Reports itself running, accepts every Next and PlayPause, refuses every volume change, and
// answers properties from Calls::answer.
class FakePlayer : public appcore::SpotifyPlayer {
public:
    explicit FakePlayer(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) { }

    bool running() override { return true; }
    std::expected<void, std::string> call(appcore::PlayerCall call) override
    {
        // Any call that isn't Next is logged as PlayPause.
        calls_->note(call == appcore::PlayerCall::Next ? "Next" : "PlayPause");
        return {};
    }
    std::expected<void, std::string> set_volume(double volume) override
    {
        // Logs the volume as a whole percent, truncated; the actions test expects SetVolume{30} to
        // appear as Volume=30.
        calls_->note("Volume=" + std::to_string(static_cast<int>(volume * 100)));
        // Always refused, so a failing step can be placed among other actions.
        return std::unexpected("refused");
    }
    std::expected<appcore::PlayerProperties, std::string> properties() override
    {
        // Noted before locking, since note takes the same mutex.
        calls_->note("Get");
        std::unique_lock guard(calls_->lock);
        // Blocks the poll thread while hold_answers is set; release wakes it.
        calls_->changed.wait(guard, [&] { return !calls_->hold_answers; });
        if (!calls_->answer)
            return std::unexpected("no reply");
        return *calls_->answer;
    }

private:
    std::shared_ptr<Calls> calls_;
};

struct PanelTest : ::testing::Test {
    SpotifyPanel make_panel(bool installed)
    {
        // Every player the panel asks for shares this test's Calls; the last callable does nothing
        // with the duration it is given.
        return SpotifyPanel(
            installed, start, [calls = calls] { return std::make_unique<FakePlayer>(calls); },
            [](std::chrono::nanoseconds) { });
    }

    // Pumps at one instant until a poll's answer changes what the panel shows.
    static bool pump_until_changed(SpotifyPanel& panel, Clock::time_point now)
    {
        // Real time bounds the spin, while the panel only ever sees the fixed now, so its schedule
        // cannot move forward during the wait.
        const auto deadline = Clock::now() + 10s;
        while (Clock::now() < deadline) {
            // True once the poll's answer has been taken up and changed what the panel shows.
            if (panel.pump(true, now))
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    // An hour past the clock's epoch; every test time is an offset from it.
    Clock::time_point start = Clock::time_point {} + 1h;
};

TEST_F(PanelTest, PollsEveryTwoSecondsOnItsOwnThread)
{
    SpotifyPanel panel = make_panel(true);
    // The first pump starts a poll, but its answer is not there yet, so nothing changed.
    EXPECT_FALSE(panel.pump(true, start));
    EXPECT_TRUE(pump_until_changed(panel, start));
    EXPECT_EQ(panel.now_playing(), (appcore::NowPlaying { "Hymn", "Choir", true, 50 }));
    // One property read, made on the thread named spotify-poll.
    EXPECT_EQ(calls->wait_for(1), std::vector<std::string> { "Get@spotify-poll" });

    // 1999 ms after the last poll is still too early for another.
    EXPECT_FALSE(panel.pump(true, start + 1999ms));
    // Paused makes the next answer differ, so the coming change is visible.
    calls->set_answer(appcore::PlayerProperties { "Paused", "Hymn", { "Choir" }, 0.5 });
    // At exactly 2 s a new poll starts; its answer arrives on a later pump.
    EXPECT_FALSE(panel.pump(true, start + 2s));
    EXPECT_TRUE(pump_until_changed(panel, start + 2s));
    EXPECT_EQ(panel.now_playing(), (appcore::NowPlaying { "Hymn", "Choir", false, 50 }));
    EXPECT_EQ(calls->wait_for(2).size(), 2u);
}

TEST_F(PanelTest, NoNewPollWhileOneRuns)
{
    // Set before the panel exists, so the first poll is held from its start.
    calls->hold_answers = true;
    SpotifyPanel panel = make_panel(true);
    panel.pump(true, start);
    // Waits until the poll thread is inside properties.
    calls->wait_for(1);
    // Even 60 s later, no second poll starts while the first is held.
    for (const auto later : { 2s, 4s, 60s })
        EXPECT_FALSE(panel.pump(true, start + later));
    calls->release();
    EXPECT_TRUE(pump_until_changed(panel, start + 60s));
    // Still only one Get: the held poll was never doubled.
    EXPECT_EQ(calls->wait_for(1).size(), 1u);
}

TEST_F(PanelTest, UnlinkedOrMissingAppForgetsWhatPlayedAndNeverPolls)
{
    // With the app not installed, pumping polls nothing.
    SpotifyPanel missing = make_panel(false);
    EXPECT_FALSE(missing.pump(true, start));
    EXPECT_FALSE(missing.installed());

    SpotifyPanel panel = make_panel(true);
    panel.pump(true, start);
    ASSERT_TRUE(pump_until_changed(panel, start));
    // Unlinking drops what was playing and counts as a change once; a second unlinked pump changes
    // nothing.
    EXPECT_TRUE(panel.pump(false, start + 5s));
    EXPECT_FALSE(panel.now_playing());
    EXPECT_FALSE(panel.pump(false, start + 10s));
    // The only Get is the one made while linked.
    EXPECT_EQ(calls->wait_for(1).size(), 1u);
}

TEST_F(PanelTest, ActionsRunInOrderOnOneThreadAndBringThePollForward)
{
    SpotifyPanel panel = make_panel(true);
    // Three actions in one call, with the refused volume change in the middle.
    panel.run_actions({ appcore::spotify_action::Next {}, appcore::spotify_action::SetVolume { 30 },
                        appcore::spotify_action::PlayPause {} },
                      start);
    // All three run on the thread named spotify, in the order given.
    EXPECT_EQ(calls->wait_for(3),
              (std::vector<std::string> { "Next@spotify", "Volume=30@spotify", "PlayPause@spotify" }));

    // The failed volume change did not stop the actions after it.
    EXPECT_FALSE(panel.pump(true, start + 399ms));
    EXPECT_EQ(calls->wait_for(3).size(), 3u);
    // The actions at start bring the next poll forward to 400 ms, well before the usual 2 s.
    panel.pump(true, start + 400ms);
    // That poll runs on the poll thread, not the action thread.
    EXPECT_EQ(calls->wait_for(4).back(), "Get@spotify-poll");
    EXPECT_TRUE(pump_until_changed(panel, start + 400ms));
}

TEST(SpotifyInstalled, LooksWhereThisProcessWouldStartIt)
{
    // A fixed folder under the temporary directory, removed at the end.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvra-spotify-path";
    std::filesystem::create_directories(folder / "bin");
    std::filesystem::create_directories(folder / "home");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (folder / "home").c_str(), 1);
    ::setenv("PATH", (folder / "bin").c_str(), 1);
    // With HOME, XDG_DATA_DIRS and PATH all pointing at empty folders, nothing is found.
    EXPECT_FALSE(spotify_installed());
    // spotify_panel gives the same answer as spotify_installed.
    EXPECT_FALSE(spotify_panel(Clock::now()).installed());

    // A script named spotify in the only PATH folder.
    std::ofstream(folder / "bin/spotify") << "#!/bin/sh\n";
    // owner_all sets the owner's execute bit along with read and write.
    std::filesystem::permissions(folder / "bin/spotify", std::filesystem::perms::owner_all);
    EXPECT_TRUE(spotify_installed());
    EXPECT_TRUE(spotify_panel(Clock::now()).installed());
    // The environment changes stay in place for the rest of the test process.
    std::filesystem::remove_all(folder);
}

}
}
