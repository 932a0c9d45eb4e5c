// The view model rebuild on a large library: 5,000 songs, 200 services,
// 100 decks, 50 slide sets and 100 clips, with a service of twelve songs open
// and its first song focused and live. Rebuilds with nothing changed, after
// one song edit, with every cache empty, after a search keystroke, and a
// live step with the whole view.

#include "kelvra/appcore/core/app_core.hpp"
#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace kelvra;

constexpr int song_count = 5'000;
constexpr int service_count = 200;
constexpr int deck_count = 100;
constexpr int presentation_count = 50;
constexpr int clip_count = 100;

show::Now now_at(std::int64_t seconds)
{
    return show::Now { show::Instant(std::chrono::seconds(seconds)), nullptr };
}

const show::Now bench_now = now_at(2'000'000'000);

std::filesystem::path temp_folder()
{
    char pattern[] = "/tmp/kelvra-view-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        std::abort();
    return pattern;
}

// The items go straight into the stores; the view model never reads files.
struct BenchCore {
    std::filesystem::path root = temp_folder();
    appcore::AppCore core
        = appcore::AppCore::open_with(root / "profile", root / "library", bench_now, false).value();

    BenchCore()
    {
        std::vector<model::ItemId> songs;
        for (int at = 0; at < song_count; ++at) {
            model::Song song = bench::sample_song(at);
            songs.push_back(song.id);
            core.songs.push(std::move(song));
        }
        for (int at = 0; at < service_count; ++at) {
            model::Service service;
            service.id = model::ItemId::generate();
            service.name = "Service " + std::to_string(at);
            for (int entry = 0; entry < 12; ++entry) {
                model::ItemEntry item;
                item.item = songs[static_cast<std::size_t>(at * 12 + entry) % songs.size()];
                item.notes.stage = "Key of G, slow start";
                service.entries.push_back({ item });
            }
            core.services.push(std::move(service));
        }
        for (int at = 0; at < deck_count; ++at) {
            model::Deck deck;
            deck.id = model::ItemId::generate();
            deck.title = "Deck " + std::to_string(at);
            for (std::size_t slide = 0; slide < 30; ++slide)
                deck.slides.push_back({ model::Deck::slide_image_path(deck.id, slide), "The text on this slide", "",
                    1920, 1080, false });
            core.decks.push(std::move(deck));
        }
        for (int at = 0; at < presentation_count; ++at) {
            model::Presentation presentation = model::Presentation::create("Slides " + std::to_string(at));
            for (int slide = 0; slide < 5; ++slide)
                presentation.slides.push_back(model::CanvasSlide::titled("Notice " + std::to_string(slide)));
            core.presentations.push(std::move(presentation));
        }
        for (int at = 0; at < clip_count; ++at) {
            model::MediaItem clip;
            clip.id = model::ItemId::generate();
            clip.title = "Clip " + std::to_string(at);
            clip.file = "clip-" + std::to_string(at) + ".mp4";
            clip.duration_ms = 60'000 + static_cast<std::uint64_t>(at) * 1'000;
            core.media_items.push(std::move(clip));
        }
        core.dispatch(appcore::command::OpenService { core.services.list().front().id }, bench_now);
        core.dispatch(appcore::command::FocusEntry { 0 }, bench_now);
        core.dispatch(appcore::command::Next {}, bench_now);
    }

    ~BenchCore() { std::filesystem::remove_all(root); }
};

void rebuild_unchanged(benchmark::State& state)
{
    BenchCore bench;
    bench.core.rebuild_view(bench_now);
    for (auto _ : state) {
        bench.core.rebuild_view(bench_now);
        benchmark::DoNotOptimize(bench.core.view_revision);
    }
}
BENCHMARK(rebuild_unchanged)->Unit(benchmark::kMicrosecond);

// The focused song's first line is retyped: its slides, fits, pictures,
// the library rows and the slide counts are all made again.
void rebuild_after_song_edit(benchmark::State& state)
{
    BenchCore bench;
    const model::ItemId focused = bench.core.focus->item;
    int edit = 0;
    for (auto _ : state) {
        bench.core.songs.get_mut(focused)->sections[0].lines[0] = "Retyped line " + std::to_string(edit++);
        bench.core.refocus();
        bench.core.rebuild_view(bench_now);
        benchmark::DoNotOptimize(bench.core.view_revision);
    }
}
BENCHMARK(rebuild_after_song_edit)->Unit(benchmark::kMillisecond);

// Every cache emptied; the fonts stay loaded.
void first_rebuild(benchmark::State& state)
{
    BenchCore bench;
    appcore::AppCore& core = bench.core;
    for (auto _ : state) {
        state.PauseTiming();
        core.rows_cache = {};
        core.slide_counts = {};
        core.fitter = appcore::SlideFitter(core.layouter);
        core.overflow_check = appcore::OverflowCheck(core.layouter);
        core.view = {};
        state.ResumeTiming();
        core.rebuild_view(bench_now);
        benchmark::DoNotOptimize(core.view_revision);
    }
}
BENCHMARK(first_rebuild)->Unit(benchmark::kMillisecond);

// One more letter typed into the search, found in the lyrics of every song.
void search_keystroke(benchmark::State& state)
{
    BenchCore bench;
    appcore::AppCore& core = bench.core;
    core.search = "words of line";
    core.rebuild_view(bench_now);
    bool longer = true;
    for (auto _ : state) {
        core.search = longer ? "words of line 3" : "words of line";
        core.rebuild_view(bench_now);
        benchmark::DoNotOptimize(core.view.library_rows.rows);
        longer = !longer;
    }
}
BENCHMARK(search_keystroke)->Unit(benchmark::kMillisecond);

// Next and Prev in turn on the live song, each moving the output and
// rebuilding the whole view.
void dispatch_next(benchmark::State& state)
{
    BenchCore bench;
    bool forward = true;
    for (auto _ : state) {
        appcore::Effects effects = forward ? bench.core.dispatch(appcore::command::Next {}, bench_now)
                                           : bench.core.dispatch(appcore::command::Prev {}, bench_now);
        benchmark::DoNotOptimize(effects.output);
        forward = !forward;
    }
}
BENCHMARK(dispatch_next)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
