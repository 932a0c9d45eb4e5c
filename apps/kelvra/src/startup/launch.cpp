#include "startup/launch.hpp"

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/settings/user_folders.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "runtime/local_time.hpp"
#include "startup/seed.hpp"
#include "startup/startup_log.hpp"

#include <unistd.h>

namespace kelvra::console {

namespace fs = std::filesystem;

namespace {

fs::path library_folder(const std::optional<appcore::MachineSettings>& settings)
{
    // The library path from the settings counts only when KELVRA_LIBRARY_DIR is unset. Otherwise,
    // or without settings or a stored path, `default_library_folder` decides.
    if (std::getenv("KELVRA_LIBRARY_DIR") == nullptr && settings && settings->library_path)
        return *settings->library_path;
    return appcore::default_library_folder();
}

std::unique_ptr<RendererLink> renderer_link(const LaunchOptions& options, const fs::path& profile, const fs::path& library)
{
    // The candidates are tried in order: kelvra-output beside the executable (when its folder is
    // known), then the path of the built renderer.
    std::vector<fs::path> candidates;
    if (!options.exe_folder.empty())
        candidates.push_back(options.exe_folder / "kelvra-output");
    candidates.push_back(options.built_renderer);
    const std::optional<fs::path> renderer = find_renderer(candidates);
    if (!renderer) {
        base::log("[output] ERROR: kelvra-output not found next to {} nor in the build's folder {}. Nothing will "
                  "reach the screens. Build it with: cmake --build build --target kelvra-output",
            options.exe_folder.string(), options.built_renderer.parent_path().string());
        // Without a renderer, the rest of the app still gets a link, one that reports a single
        // BinaryNotFound event.
        return std::make_unique<StandInLink>(std::vector<ipc::RendererEvent> { ipc::renderer_event::BinaryNotFound {} });
    }
    base::log("[output] renderer {}", renderer->string());
    std::unique_ptr<ipc::Supervisor> supervisor = ipc::Supervisor::attach_or_spawn(profile, *renderer, library,
        ipc::WindowTitles { "Kelvra \u2013 Audience", "Kelvra \u2013 Stage" }, options.timings);
    const std::string& session = supervisor->options().socket_name;
    base::log("[output] starting renderer on {} (log {})", session, ipc::renderer_log_path(session).string());
    return std::make_unique<SupervisorLink>(std::move(supervisor));
}

}

std::optional<fs::path> find_renderer(const std::vector<fs::path>& candidates)
{
    for (const fs::path& candidate : candidates) {
        // The error_code overload makes an unreadable candidate count as absent instead of
        // throwing; relative paths are never accepted.
        std::error_code error;
        if (candidate.is_absolute() && fs::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

std::expected<PendingLaunch, int> begin_launch(const LaunchOptions& options)
{
    if (startup::enabled())
        startup::set_origin();
    fs::path profile = appcore::profile_folder();
    auto settings = appcore::MachineSettings::load(profile);
    // An unreadable profile stops the launch. An empty optional, meaning a machine with no
    // settings yet, goes on with defaults.
    if (!settings) {
        base::log("[main] cannot read the machine profile: {}", to_string(settings.error()));
        return std::unexpected(1);
    }
    if (*settings)
        appcore::i18n::set_current_language((*settings)->language);
    fs::path library_dir = library_folder(*settings);
    base::log("[main] pid {} profile {} library {}", ::getpid(), profile.string(), library_dir.string());
    startup::stamp("machine settings");

    // Reading a large library is most of start-up: it goes on beside Qt's.
    // Qt sets the process's locale meanwhile; the library's files parse
    // numbers with from_chars, which no locale touches.
    const bool known_machine = settings->has_value();
    // The lambda captures `profile` and `library_dir` by copy because the originals are moved into
    // the PendingLaunch below.
    std::future<std::expected<PendingLaunch::Opened, int>> opening = std::async(std::launch::async,
        [profile, library_dir, known_machine, clock = options.now]() -> std::expected<PendingLaunch::Opened, int> {
            const show::Now now = clock();
            auto library = model::Library::open(library_dir);
            if (!library) {
                base::log("[main] cannot open the library: {}", to_string(library.error()));
                return std::unexpected(1);
            }
            // Demo songs are seeded only on a machine with settings; a failure to write them is
            // logged, and the launch goes on.
            if (known_machine) {
                if (auto seeded = seed_if_empty(*library, local_date(now)); !seeded)
                    base::log("[main] could not write demo songs: {}", to_string(seeded.error()));
            }
            startup::stamp("library opened (demo seeded)");

            auto core = appcore::AppCore::open_with(profile, library_dir, now, true);
            if (!core) {
                base::log("[main] cannot open the library: {}", to_string(core.error()));
                return std::unexpected(1);
            }
            // `warm_up` also runs on the background thread, before the result is handed over.
            core->warm_up();
            startup::stamp("AppCore::open");
            return PendingLaunch::Opened { std::move(*library), std::move(*core) };
        });
    return PendingLaunch(options, std::move(profile), std::move(library_dir), std::move(opening));
}

PendingLaunch::PendingLaunch(LaunchOptions options, fs::path profile, fs::path library_dir,
    std::future<std::expected<Opened, int>> opening)
    : options_(std::move(options))
    , profile_(std::move(profile))
    , library_dir_(std::move(library_dir))
    , opening_(std::move(opening))
{
}

std::expected<Launch, int> PendingLaunch::finish()
{
    // This blocks until the background open finishes. `std::future::get` may be called only once,
    // so `finish` may be too.
    std::expected<Opened, int> opened = opening_.get();
    if (!opened)
        return std::unexpected(opened.error());
    // Copies of a Signal share one state, so the Saver and the Signal handed to the Operator refer
    // to the same wake-up.
    Signal signal;
    Saver saver = Saver::start(opened->library, signal);
    std::unique_ptr<RendererLink> link = renderer_link(options_, profile_, library_dir_);
    startup::stamp("saver + renderer link");
    return Launch { std::move(opened->core), std::move(link), std::move(saver), std::move(signal), options_.exe_folder };
}

std::expected<Launch, int> launch(const LaunchOptions& options)
{
    auto pending = begin_launch(options);
    if (!pending)
        return std::unexpected(pending.error());
    return pending->finish();
}

}
