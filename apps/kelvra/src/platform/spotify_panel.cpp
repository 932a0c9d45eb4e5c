/*
 * Keeps the player panel's now-playing state fresh without blocking the UI thread. `pump` checks a
 * one-shot channel for the answer of a detached poll thread and starts a new poll once the due
 * time has passed. `run_actions` hands the operator's actions to a separate detached thread. Each
 * thread builds its own player through the maker, so no player object is shared between threads.
 * While control is unlinked or the app is not installed, the state is dropped and no poll is
 * started.
 */
#include "platform/spotify_panel.hpp"

#include "platform/mpris_player.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/thread_name.hpp"

#include <cstdlib>
#include <system_error>
#include <thread>

namespace kelvra::app::platform {

namespace {

constexpr auto poll_interval = std::chrono::seconds(2);
constexpr auto poll_after_actions = std::chrono::milliseconds(400);

// Runs the actions in order on one player; a failed action is logged and the ones after it still
// run.
void run_in_order(const std::vector<appcore::SpotifyAction>& actions, const PlayerMaker& players,
                  const appcore::spotify::Sleeper& sleep)
{
    const auto player = players();
    for (const auto& action : actions) {
        const auto outcome = appcore::spotify::run(*player, action, sleep);
        if (!outcome)
            base::log("[spotify] {}: {}", appcore::debug_string(action), outcome.error());
    }
}

}

SpotifyPanel::SpotifyPanel(bool installed, Clock::time_point now, PlayerMaker players,
                           appcore::spotify::Sleeper sleep)
    : installed_(installed), next_poll_(now), players_(std::move(players)), sleep_(std::move(sleep))
{
}

bool SpotifyPanel::pump(bool linked, Clock::time_point now)
{
    // Reports a change only when there was an answer to drop, so repeated unlinked pumps return
    // false.
    if (!linked || !installed_) {
        const bool had_answer = now_playing_.has_value();
        now_playing_.reset();
        return had_answer;
    }
    bool changed = false;
    // While a poll is outstanding, no new one starts: an open but empty channel returns early,
    // before the due-time check. A poll thread that ended without sending closes the channel,
    // which is then forgotten so that polling can resume.
    if (poll_) {
        Answers::Empty why {};
        auto answer = poll_->try_recv(&why);
        if (answer) {
            changed = *answer != now_playing_;
            now_playing_ = std::move(*answer);
            poll_.reset();
        } else if (why == Answers::Empty::Disconnected) {
            poll_.reset();
        } else {
            return false;
        }
    }
    if (now >= next_poll_)
        start_poll(now);
    return changed;
}

void SpotifyPanel::start_poll(Clock::time_point now)
{
    // The due time moves forward before the thread starts, so a failed start still waits a full
    // interval before the next try.
    next_poll_ = now + poll_interval;
    auto [sender, receiver] = Answers::make();
    try {
        std::thread([sender = std::move(sender), players = players_]() mutable {
            base::set_thread_name("spotify-poll");
            const auto player = players();
            sender.try_send(appcore::spotify::now_playing(*player));
        }).detach();
        poll_ = std::move(receiver);
    } catch (const std::system_error&) {
        // The channel goes with the receiver; the next poll comes as planned.
    }
}

void SpotifyPanel::run_actions(std::vector<appcore::SpotifyAction> actions, Clock::time_point now)
{
    if (actions.empty())
        return;
    try {
        std::thread([actions = std::move(actions), players = players_, sleep = sleep_] {
            base::set_thread_name("spotify");
            run_in_order(actions, players, sleep);
        }).detach();
    } catch (const std::system_error& error) {
        base::log("[spotify] cannot start: {}", error.what());
    }
    // Set even when the thread could not start, and it replaces any planned time, so the next poll
    // comes 400 ms after the actions were asked for.
    next_poll_ = now + poll_after_actions;
}

bool spotify_installed()
{
    // An unset variable reads as an empty view, while HOME stays an empty optional, so the lookup
    // can tell unset from empty.
    const auto variable = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    std::optional<std::filesystem::path> home;
    if (const char* folder = std::getenv("HOME"))
        home = folder;
    return appcore::spotify::installed(home, variable("PATH"), variable("XDG_DATA_DIRS"));
}

SpotifyPanel spotify_panel(SpotifyPanel::Clock::time_point now)
{
    return SpotifyPanel(
        spotify_installed(), now, [] { return std::make_unique<MprisPlayer>(); },
        [](std::chrono::nanoseconds pause) { std::this_thread::sleep_for(pause); });
}

}
