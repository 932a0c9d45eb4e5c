#pragma once

// Control of the Spotify app beside the console: play and pause, skip, set
// the volume and fade out with the media cues. The app is reached through a
// small player interface that the console's platform layer implements; this
// side holds what is the same on every platform.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvra::appcore {

namespace spotify_action {
struct PlayPause {
    bool operator==(const PlayPause&) const = default;
};
struct Next {
    bool operator==(const Next&) const = default;
};
struct Previous {
    bool operator==(const Previous&) const = default;
};
struct SetVolume {
    std::uint8_t volume = 100; // percent; above 100 counts as 100
    bool operator==(const SetVolume&) const = default;
};
// Lowers the volume to nothing over `ms`, pauses, then puts the volume back
// for the next play.
struct FadeOut {
    std::uint32_t ms = 0;
    bool operator==(const FadeOut&) const = default;
};
}

using SpotifyAction = std::variant<spotify_action::PlayPause, spotify_action::Next, spotify_action::Previous,
    spotify_action::SetVolume, spotify_action::FadeOut>;

// "PlayPause", "Next", "Previous", "SetVolume(80)", "FadeOut { ms: 1000 }".
std::string debug_string(const SpotifyAction& action);

struct NowPlaying {
    std::string name;   // empty without a current track
    std::string artist; // empty without a current track
    bool playing = false;
    std::uint8_t volume = 0; // 0 to 100

    bool operator==(const NowPlaying&) const = default;
};

// What the player app reports of itself.
struct PlayerProperties {
    std::string playback_status; // "Playing", "Paused" or "Stopped"
    std::string title;
    std::vector<std::string> artists;
    std::optional<double> volume; // 0.0 to 1.0; absent when the app does not say
};

enum class PlayerCall { PlayPause, Next, Previous, Pause };

// The Spotify app as the platform reaches it. Every call fails with the
// platform's error text; none starts the app when it is not running.
class SpotifyPlayer {
public:
    virtual ~SpotifyPlayer() = default;
    virtual bool running() = 0;
    virtual std::expected<void, std::string> call(PlayerCall call) = 0;
    virtual std::expected<void, std::string> set_volume(double volume) = 0;
    virtual std::expected<PlayerProperties, std::string> properties() = 0;
};

namespace spotify {

using Sleeper = std::function<void(std::chrono::nanoseconds)>;

constexpr int fade_step_count = 10;

// The ten volumes of a fade from `start`: nine tenths of it, eight tenths,
// ... down to 0, each rounded to a whole percent.
std::vector<std::uint8_t> fade_volumes(std::uint8_t start);

// The pause after each fade step: a tenth of the fade.
std::chrono::nanoseconds fade_pause(std::uint32_t ms);

// Carries out the action when the app is running; nothing otherwise. A fade
// only acts on a playing app and pauses it at the end even when a volume
// change failed; the error is then the first failure's text.
std::expected<void, std::string> run(SpotifyPlayer& player, const SpotifyAction& action, const Sleeper& sleep);

// What the app plays; none when it is not running or does not answer.
std::optional<NowPlaying> now_playing(SpotifyPlayer& player);

// Whether the Spotify app is installed: a "spotify" program on the search
// path, its desktop entry in the data folders (the home's, the listed ones or
// the standard ones when none are listed, and Flatpak's), or the snap.
bool installed(const std::optional<std::filesystem::path>& home, std::string_view search_path,
               std::string_view data_dirs);

}

}
