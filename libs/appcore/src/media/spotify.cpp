/*
 * Drives a Spotify player through the SpotifyPlayer interface and finds out whether Spotify is
 * installed. run carries out an action only while the player is running and reports success
 * without doing anything otherwise. A fade-out lowers the volume in fade_step_count steps with the
 * given sleeper waiting between them, then pauses and puts the starting volume back. now_playing
 * reads the player's properties, and installed looks for a program on the search path, a snap
 * install or a desktop entry in the data folders.
 */
#include "kelvra/appcore/media/spotify.hpp"

#include "kelvra/base/overloaded.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <unistd.h>

namespace kelvra::appcore {

namespace {

constexpr std::uint8_t full_volume = 100;

// The app's volume as a whole percent; an app that does not say counts as at
// full volume, so a fade ends by putting it there rather than leaving it silent.
std::uint8_t percent(const std::optional<double>& volume)
{
    // 0.456 gives 46, 1.3 is clamped and gives 100, and a missing or non-finite value gives 100.
    if (!volume || !std::isfinite(*volume))
        return full_volume;
    return static_cast<std::uint8_t>(std::lround(std::clamp(*volume, 0.0, 1.0) * 100));
}

double fraction(std::uint8_t percent)
{
    // The percent is capped before dividing, so 150 gives 1.0.
    return std::min(percent, full_volume) / 100.0;
}

std::string join_artists(const std::vector<std::string>& artists)
{
    std::string joined;
    for (const auto& artist : artists) {
        if (!joined.empty())
            joined += ", ";
        joined += artist;
    }
    return joined;
}

// Later errors are dropped, but the caller keeps going, so a failed step still lets the fade pause
// and restore the volume.
void keep_first_error(std::expected<void, std::string>& first, std::expected<void, std::string> result)
{
    if (first && !result)
        first = std::move(result);
}

std::expected<void, std::string> fade_out(SpotifyPlayer& player, std::uint32_t ms, const spotify::Sleeper& sleep)
{
    const auto properties = player.properties();
    if (!properties)
        return std::unexpected(properties.error());
    // A player that is not playing needs no fade and succeeds unchanged.
    if (properties->playback_status != "Playing")
        return {};

    const std::uint8_t start = percent(properties->volume);
    const auto pause = spotify::fade_pause(ms);
    std::expected<void, std::string> outcome;
    for (const std::uint8_t volume : spotify::fade_volumes(start)) {
        keep_first_error(outcome, player.set_volume(fraction(volume)));
        sleep(pause);
    }
    keep_first_error(outcome, player.call(PlayerCall::Pause));
    // The starting volume is set back after pausing, so the next play is not silent.
    keep_first_error(outcome, player.set_volume(fraction(start)));
    return outcome;
}

bool is_program(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool file_exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Splits a colon list and skips empty parts: "a::b:" gives "a" and "b". The parts point into the
// given text.
std::vector<std::string_view> split_list(std::string_view list)
{
    std::vector<std::string_view> parts;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const auto part = list.substr(0, colon);
        if (!part.empty())
            parts.push_back(part);
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    return parts;
}

bool on_search_path(std::string_view search_path)
{
    const auto folders = split_list(search_path);
    return std::ranges::any_of(folders, [](std::string_view folder) {
        return is_program(std::filesystem::path(folder) / "spotify");
    });
}

std::vector<std::filesystem::path> data_folders(const std::optional<std::filesystem::path>& home,
                                                std::string_view data_dirs)
{
    std::vector<std::filesystem::path> folders;
    // The home folders come before the system ones.
    if (home) {
        folders.push_back(*home / ".local/share");
        folders.push_back(*home / ".local/share/flatpak/exports/share");
    }
    auto listed = split_list(data_dirs);
    // An empty list falls back to the usual XDG defaults.
    if (listed.empty())
        listed = { "/usr/local/share", "/usr/share" };
    folders.insert(folders.end(), listed.begin(), listed.end());
    folders.push_back("/var/lib/flatpak/exports/share");
    return folders;
}

bool has_desktop_entry(const std::filesystem::path& data_folder)
{
    return file_exists(data_folder / "applications/spotify.desktop")
           || file_exists(data_folder / "applications/com.spotify.Client.desktop");
}

}

std::string debug_string(const SpotifyAction& action)
{
    return std::visit(base::overloaded {
                          [](const spotify_action::PlayPause&) { return std::string("PlayPause"); },
                          [](const spotify_action::Next&) { return std::string("Next"); },
                          [](const spotify_action::Previous&) { return std::string("Previous"); },
                          [](const spotify_action::SetVolume& a) { return fmt::format("SetVolume({})", a.volume); },
                          [](const spotify_action::FadeOut& a) { return fmt::format("FadeOut {{ ms: {} }}", a.ms); },
                      },
                      action);
}

namespace spotify {

std::vector<std::uint8_t> fade_volumes(std::uint8_t start)
{
    std::vector<std::uint8_t> volumes;
    for (int step = 1; step <= fade_step_count; ++step) {
        // With a step count of 4 and a start of 80 this gives 60, 40, 20, 0; the last step is
        // always 0.
        const double volume = static_cast<double>(start) * (fade_step_count - step) / fade_step_count;
        volumes.push_back(static_cast<std::uint8_t>(std::lround(volume)));
    }
    return volumes;
}

std::chrono::nanoseconds fade_pause(std::uint32_t ms)
{
    // The fade's time is spread evenly over the steps: 2000 ms over 4 steps is 500 ms each. The
    // sum is done in 64 bits, since a large ms times 1,000,000 would not fit in 32.
    return std::chrono::nanoseconds(std::int64_t { ms } * 1'000'000 / fade_step_count);
}

std::expected<void, std::string> run(SpotifyPlayer& player, const SpotifyAction& action, const Sleeper& sleep)
{
    // A player that is not running makes every action succeed without doing anything.
    if (!player.running())
        return {};
    return std::visit(base::overloaded {
                          [&](const spotify_action::PlayPause&) { return player.call(PlayerCall::PlayPause); },
                          [&](const spotify_action::Next&) { return player.call(PlayerCall::Next); },
                          [&](const spotify_action::Previous&) { return player.call(PlayerCall::Previous); },
                          [&](const spotify_action::SetVolume& a) { return player.set_volume(fraction(a.volume)); },
                          [&](const spotify_action::FadeOut& a) { return fade_out(player, a.ms, sleep); },
                      },
                      action);
}

std::optional<NowPlaying> now_playing(SpotifyPlayer& player)
{
    if (!player.running())
        return std::nullopt;
    const auto properties = player.properties();
    // An empty playback status counts as nothing playing.
    if (!properties || properties->playback_status.empty())
        return std::nullopt;
    return NowPlaying { properties->title, join_artists(properties->artists),
                        properties->playback_status == "Playing", percent(properties->volume) };
}

bool installed(const std::optional<std::filesystem::path>& home, std::string_view search_path,
               std::string_view data_dirs)
{
    // The cheap file checks come before the data-folder search.
    if (on_search_path(search_path) || is_program("/snap/bin/spotify")
        || file_exists("/var/lib/snapd/desktop/applications/spotify_spotify.desktop"))
        return true;
    const auto folders = data_folders(home, data_dirs);
    return std::ranges::any_of(folders, has_desktop_entry);
}

}

}
