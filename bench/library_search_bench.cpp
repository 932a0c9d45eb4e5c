// A keystroke in the library search over 5,000 songs: the core's filter of
// the library rows, then the sidebar's planning of the list.
//
// library_search_keystroke: the search text grows by one letter per run, with
// the search texts already built (the cache warm), as typing is.
// library_search_first: the first search after the library changed, which
// builds every song's search text.

#include "views/sidebar/library_plan.hpp"

#include "kelvra/appcore/view/library_rows.hpp"
#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kelvra;

constexpr int song_count = 5000;

struct Library {
    appcore::SongItems songs;
    appcore::Items<model::Deck> decks;
    appcore::Items<model::Service> services;
    appcore::Items<model::Presentation> presentations;
    appcore::Items<model::MediaItem> media;

    Library()
    {
        std::vector<model::Song> list;
        for (int n = 0; n < song_count; ++n)
            list.push_back(bench::sample_song(n));
        songs = appcore::SongItems(std::move(list));
    }

    appcore::LibrarySources sources(std::string_view search) const
    {
        return { search, songs, decks, services, presentations, media, {}, true };
    }
};

std::size_t plan_for(const appcore::LibraryRows& rows, std::string_view search)
{
    views::sidebar::PlanInputs in;
    in.rows = *rows;
    in.search = search;
    const auto plan = views::sidebar::plan_library(in);
    const auto target = views::sidebar::return_target(in);
    benchmark::DoNotOptimize(target);
    return plan.size();
}

void library_search_keystroke(benchmark::State& state)
{
    const Library library;
    appcore::RowsCache cache;
    appcore::library_rows(library.sources(""), cache);
    const std::string typed = "song 12";
    std::size_t length = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        const std::string search = typed.substr(0, length);
        const appcore::LibraryRows rows = appcore::library_rows(library.sources(search), cache);
        lines += plan_for(rows, search);
    }
    state.counters["lines_per_search"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(library_search_keystroke)->Unit(benchmark::kMillisecond);

void library_search_first(benchmark::State& state)
{
    const Library library;
    for (auto _ : state) {
        appcore::RowsCache cache;
        const appcore::LibraryRows rows = appcore::library_rows(library.sources("song 4"), cache);
        benchmark::DoNotOptimize(plan_for(rows, "song 4"));
    }
}
BENCHMARK(library_search_first)->Unit(benchmark::kMillisecond);

// The whole library's lines, as the sidebar plans them at start.
void library_plan_whole(benchmark::State& state)
{
    const Library library;
    appcore::RowsCache cache;
    const appcore::LibraryRows rows = appcore::library_rows(library.sources(""), cache);
    std::size_t lines = 0;
    for (auto _ : state)
        lines = plan_for(rows, "");
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(library_plan_whole)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
