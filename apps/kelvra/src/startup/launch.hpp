#pragma once

// Everything the console settles before any window exists: the profile and
// library folders, the machine settings and the interface language, the
// library (seeded on a known machine), the application core, the save worker
// and the renderer link.

#include "kelvra/appcore/core/app_core.hpp"
#include "output/renderer_link.hpp"
#include "runtime/saver.hpp"
#include "runtime/signal.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra::console {

struct Launch {
    appcore::AppCore core;
    std::unique_ptr<RendererLink> link;
    Saver saver;
    Signal signal;
    std::filesystem::path exe_folder;
};

struct LaunchOptions {
    // The running program's folder; empty when it cannot be read.
    std::filesystem::path exe_folder;
    // The renderer of the build the console came from, tried second.
    std::filesystem::path built_renderer;
    show::Now now;
    ipc::SupervisorTimings timings;
};

// The renderer program: "kelvra-output" beside the console, then the built
// one. Only absolute paths of regular files count.
std::optional<std::filesystem::path> find_renderer(const std::vector<std::filesystem::path>& candidates);

// Start-up up to the window. Failing that, the process's exit status (1),
// after one "[main] " line.
std::expected<Launch, int> launch(const LaunchOptions& options);

}
