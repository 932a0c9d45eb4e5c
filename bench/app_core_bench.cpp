// The application core on a large library: opening it, a live step to its
// output state, and the periodic tick and media pump when nothing changes.

#include <kelvra/appcore/core/app_core.hpp>
#include <kelvra/model/store.hpp>

#include "large_library.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace appcore = kelvra::appcore;
namespace model = kelvra::model;
namespace show = kelvra::show;
namespace ipc = kelvra::ipc;

namespace {

using large_library::bench_library;
using large_library::BenchLibrary;

show::Now now_at(std::int64_t seconds)
{
    return show::Now { show::Instant(std::chrono::seconds(seconds)), nullptr };
}

appcore::AppCore open_core()
{
    BenchLibrary& files = bench_library();
    return appcore::AppCore::open_with(files.profile, files.root, now_at(2'000'000'000), false).value();
}

void open_with(benchmark::State& state)
{
    bench_library();
    for (auto _ : state) {
        std::optional<appcore::AppCore> core = open_core();
        benchmark::DoNotOptimize(core->view_revision);
        // Closing waits for the background read of the Bibles: not part of opening.
        state.PauseTiming();
        core.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(open_with)->Unit(benchmark::kMillisecond)->Iterations(5);

// Next and Prev in turn on a live song, each moving the output.
void dispatch_next(benchmark::State& state)
{
    appcore::AppCore core = open_core();
    core.dispatch(appcore::command::OpenService { core.services.list().front().id }, now_at(2'000'000'000));
    core.dispatch(appcore::command::FocusEntry { 0 }, now_at(2'000'000'000));
    core.dispatch(appcore::command::Next {}, now_at(2'000'000'000));
    bool forward = true;
    for (auto _ : state) {
        appcore::Effects effects = forward ? core.dispatch(appcore::command::Next {}, now_at(2'000'000'000))
                                           : core.dispatch(appcore::command::Prev {}, now_at(2'000'000'000));
        benchmark::DoNotOptimize(effects.output);
        forward = !forward;
    }
}
BENCHMARK(dispatch_next)->Unit(benchmark::kMicrosecond);

void quiet_tick(benchmark::State& state)
{
    appcore::AppCore core = open_core();
    core.tick(now_at(2'000'000'000));
    for (auto _ : state) {
        appcore::Effects effects = core.tick(now_at(2'000'000'000));
        benchmark::DoNotOptimize(effects.output);
    }
}
BENCHMARK(quiet_tick)->Unit(benchmark::kMicrosecond);

// A playing clip reports its position; nothing else changes.
void quiet_media_pump(benchmark::State& state)
{
    appcore::AppCore core = open_core();
    model::MediaItem clip;
    clip.id = model::ItemId::generate();
    clip.title = "Clip";
    clip.file = "clip.mp4";
    core.media_items.push(clip);
    core.dispatch(appcore::command::PlayMedia { clip.id, std::nullopt }, now_at(2'000'000'000));
    show::MediaStatus status = core.media_desk.status();
    status.seen = core.media_desk.last_seq();
    ipc::MemoryLink link;
    std::uint64_t position = 0;
    for (auto _ : state) {
        status.video->position_ms = position += 250;
        link.events.push_back(ipc::renderer_event::Media { status });
        appcore::Effects effects = core.pump(link, now_at(2'000'000'000));
        benchmark::DoNotOptimize(effects.output);
    }
}
BENCHMARK(quiet_media_pump)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
