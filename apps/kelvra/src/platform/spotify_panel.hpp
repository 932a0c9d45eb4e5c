#pragma once

#include "kelvra/appcore/media/spotify.hpp"
#include "kelvra/ipc/channel.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra::app::platform {

using PlayerMaker = std::function<std::unique_ptr<appcore::SpotifyPlayer>()>;

// The console's side of the Spotify panel: what the app plays, asked every
// two seconds on a short-lived "spotify-poll" thread while control is
// linked, and the operator's actions, run in order on a "spotify" thread.
// Used from the UI thread only; nothing here waits for the app.
class SpotifyPanel {
public:
    using Clock = std::chrono::steady_clock;

    // Each thread makes its own player; the sleeper paces fades.
    SpotifyPanel(bool installed, Clock::time_point now, PlayerMaker players, appcore::spotify::Sleeper sleep);

    // The pump's Spotify step; true when what the panel shows changed.
    bool pump(bool linked, Clock::time_point now);
    // Starts the actions on one thread; the next poll comes soon after, so
    // that the panel shows their effect.
    void run_actions(std::vector<appcore::SpotifyAction> actions, Clock::time_point now);

    bool installed() const { return installed_; }
    const std::optional<appcore::NowPlaying>& now_playing() const { return now_playing_; }

private:
    using Answers = ipc::Channel<std::optional<appcore::NowPlaying>>;

    bool take_answer();
    void start_poll(Clock::time_point now);

    bool installed_ = false;
    Clock::time_point next_poll_;
    PlayerMaker players_;
    appcore::spotify::Sleeper sleep_;
    std::optional<Answers::Receiver> poll_;
    std::optional<appcore::NowPlaying> now_playing_;
};

// Whether the Spotify app is installed, looked for with this process's home
// folder, search path and data folders.
bool spotify_installed();

// The panel over the Spotify app's MPRIS interface, pacing fades with real
// pauses; the app counts as installed as `spotify_installed` finds it now.
SpotifyPanel spotify_panel(SpotifyPanel::Clock::time_point now);

}
