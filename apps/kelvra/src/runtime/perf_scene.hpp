#pragma once

// The developer's performance scenes (KELVRA_PERF_SCENE): what the console
// sets up once its window is built, so that a frame log measures one thing:
// the slide grid, scrolling endlessly or not, the running order, or a video
// cue going live five times.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::console::perf {

struct Scene {
    enum class Kind { Grid, GridScroll, Program, ProgramDeck, Video, Unknown, BadVideo };
    Kind kind = Kind::Unknown;
    std::uint64_t entry = 0; // the video cue's running-order entry
};

// The scene a value names; none without one.
std::optional<Scene> scene_of(const std::optional<std::string>& value);
// KELVRA_PERF_SCENE, read once.
const std::optional<Scene>& scene();
// Pixels the slide grid scrolls on every render: 6 in the "grid-scroll" scene.
std::optional<float> scroll_step();
// The line for a value that names no scene, or none.
std::optional<std::string> unknown_line(const Scene& scene, std::string_view value);

}
