#pragma once

// The built-in motion-background loops: a theme's video named "kelvra/<file>"
// is copied from the program's loop folder into the library's media folder
// the first time it is needed, on a thread of its own.

#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvra::console::motion {

// The loop's file name when the media path names a built-in loop: "kelvra/"
// followed by one plain file name (no "/", no "..", no leading ".").
std::optional<std::string_view> loop_name(std::string_view media_path);

// Where the loops ship, first that is a folder: "../share/kelvra/motion"
// beside the executable's folder, then the build's own loop folder.
std::optional<std::filesystem::path> source_folder(const std::vector<std::filesystem::path>& candidates);

// Copies the loop unless something is already at its destination. Returns at
// once; the copy runs on a detached thread (or, for tests, the returned one).
// An install of the same destination that is still running is not started
// twice.
std::optional<std::thread> install_loop(const std::filesystem::path& library, std::string_view media_path,
    const std::vector<std::filesystem::path>& source_candidates, bool detach = true);

}
