#pragma once

// Everything the console settles around its window: first the profile and
// library folders, the machine settings and the interface language; then,
// while Qt starts, the library (seeded on a known machine) and the
// application core; last the save worker and the renderer link.

#include "kelvra/appcore/core/app_core.hpp"
#include "output/renderer_link.hpp"
#include "runtime/local_time.hpp"
#include "runtime/saver.hpp"
#include "runtime/signal.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <future>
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
    // The time the library opens at, asked on the thread that opens it: the
    // machine's time zone is read there, beside Qt's start.
    std::function<show::Now()> now = now_local;
    ipc::SupervisorTimings timings;
};

// The renderer program: "kelvra-output" beside the console, then the built
// one. Only absolute paths of regular files count.
std::optional<std::filesystem::path> find_renderer(const std::vector<std::filesystem::path>& candidates);

// The library and the application core, being opened on a thread of their
// own while the main thread starts Qt and builds the window.
class PendingLaunch {
public:
    // Waits for the library and the core, then starts the save worker and
    // the renderer link. Failing that, the process's exit status (1), after
    // one "[main] " line.
    std::expected<Launch, int> finish();

private:
    friend std::expected<PendingLaunch, int> begin_launch(const LaunchOptions& options);
    struct Opened {
        model::Library library;
        appcore::AppCore core;
    };
    PendingLaunch(LaunchOptions options, std::filesystem::path profile, std::filesystem::path library_dir,
        std::future<std::expected<Opened, int>> opening);

    LaunchOptions options_;
    std::filesystem::path profile_;
    std::filesystem::path library_dir_;
    std::future<std::expected<Opened, int>> opening_;
};

// Reads the machine settings and sets the interface language, then starts
// opening the library. An unreadable machine profile ends it at once, before
// the library is touched: the process's exit status (1), after one "[main] "
// line.
std::expected<PendingLaunch, int> begin_launch(const LaunchOptions& options);

// Start-up up to the window, all on the calling thread's watch:
// `begin_launch`, then `finish`.
std::expected<Launch, int> launch(const LaunchOptions& options);

}
