// A key in the console to the audience on the screen: Right (or Left) sent
// to the console's window, through the key routing, the core and the
// renderer link, until the real kelvra-output reports the new revision
// presented. The console draws offscreen; the renderer needs an X display
// (run under tools/with-display.sh). Median and worst over the keys pressed.

#include "large_library.hpp"
#include "noting_link.hpp"
#include "offscreen_arguments.hpp"
#include "operator/operator.hpp"
#include "runtime/local_time.hpp"
#include "startup/console_window.hpp"

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace kelvra;
using namespace kelvra::console;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A library with one song in today's service, a profile that knows it, and
// private runtime and temporary folders for the renderer.
fs::path prepare_folders()
{
    const fs::path root = fs::temp_directory_path() / "kelvra-key-bench";
    fs::remove_all(root);
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);

    appcore::i18n::set_current_language(appcore::i18n::Lang::En);
    appcore::MachineSettings settings;
    settings.language = appcore::i18n::Lang::En;
    (void)settings.save(root / "profile");
    model::Library library = model::Library::open(root / "library").value();
    const model::Song song = large_library::song_named(0);
    (void)library.save(song);
    model::Service service;
    service.id = model::ItemId::generate();
    service.name = "Today";
    service.date = local_date(now_local());
    service.entries = { { model::ServiceEntry::Item { song.id, std::nullopt, std::nullopt, {} } } };
    (void)library.save_service(service);
    return root;
}

struct Console {
    std::shared_ptr<std::vector<std::uint64_t>> presented = std::make_shared<std::vector<std::uint64_t>>();
    std::unique_ptr<Operator> controller;
    std::unique_ptr<ConsoleWindow> window;

    explicit Console(const fs::path& root)
    {
        const fs::path profile = root / "profile";
        const fs::path library = root / "library";
        auto core = appcore::AppCore::open_with(profile, library, now_local(), false).value();
        ipc::SupervisorTimings timings;
        timings.connect_deadline = 30s;
        auto link = std::make_unique<NotingLink>(
            std::make_unique<SupervisorLink>(ipc::Supervisor::attach_or_spawn(profile, KELVRA_OUTPUT_PROGRAM, library,
                ipc::WindowTitles { "Kelvra \u2013 Audience", "Kelvra \u2013 Stage" }, timings)),
            presented);
        Signal signal;
        Saver saver = Saver::start(model::Library::open(library).value(), signal);
        Operator::Options options;
        options.spotify = [](Monotonic now) { return app::platform::SpotifyPanel(false, now, nullptr, nullptr); };
        controller = std::make_unique<Operator>(std::move(core), std::move(link), std::move(saver), signal,
            std::move(options));
        window = std::make_unique<ConsoleWindow>();
        window->set_operator(*controller);
        window->show();
        controller->navigate(shell::Navigation::phase(true));
    }

    ~Console()
    {
        window.reset();
        controller->shutdown();
    }

    // Runs the event loop until `done` holds; false after half a minute.
    // Waiting blocks until an event comes (the renderer's answer wakes the
    // pump, whose timer also runs every 250 ms), so the wait costs no
    // processor time of its own.
    template <typename Done> static bool run_until(Done done)
    {
        const QDeadlineTimer limit(30'000);
        while (!done()) {
            if (limit.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    bool shown(std::uint64_t revision) const
    {
        return std::ranges::any_of(*presented, [&](std::uint64_t at) { return at >= revision; });
    }

    // Presses `key` where the keyboard is and waits for the renderer to
    // present the revision it made; false when the key changed nothing.
    bool press(Qt::Key key)
    {
        const std::uint64_t before = controller->core().show.state().revision;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key);
        const std::uint64_t after = controller->core().show.state().revision;
        return after > before && run_until([&] { return shown(after); });
    }
};

double percentile(std::vector<double> samples, double at)
{
    std::ranges::sort(samples);
    return samples[static_cast<std::size_t>(at * static_cast<double>(samples.size() - 1))];
}

void key_to_presented(benchmark::State& state)
{
    Console console(prepare_folders());
    if (!Console::run_until([&] {
            return console.controller->core().renderer_status.kind == appcore::RendererStatus::Case::Live;
        })) {
        state.SkipWithError("the renderer did not come up");
        return;
    }
    if (!console.press(Qt::Key_Return)) {
        state.SkipWithError("Return put nothing on air");
        return;
    }
    // Back and forth over the song's first slides, each key a new slide.
    const Qt::Key steps[] = { Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left };
    std::vector<double> samples;
    std::size_t step = 0;
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        if (!console.press(steps[step++ % std::size(steps)])) {
            state.SkipWithError("a key brought no presented revision");
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["worst_ms"] = percentile(samples, 1.0);
}
BENCHMARK(key_to_presented)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

}

int main(int argc, char** argv)
{
    OffscreenArguments arguments(argc, argv);
    QApplication application(arguments.count(), arguments.values());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
