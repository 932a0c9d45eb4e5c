// What the first-run setup shows of a chosen shared folder: the preview of a
// library of 5,000 songs and 200 dated services, from a warm page cache.

#include "kelvra/appcore/settings/setup.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace kelvra;

constexpr int song_count = 5'000;
constexpr int service_count = 200;

std::filesystem::path make_library()
{
    char pattern[] = "/tmp/kelvra-preview-bench-XXXXXX";
    // As in the listing benchmark, mkdtemp turns pattern into the new folder's path.
    if (!::mkdtemp(pattern))
        std::abort();
    const model::Library library = model::Library::open(pattern).value();
    for (int i = 0; i < song_count; ++i) {
        if (!library.save(bench::sample_song(i)))
            std::abort();
    }
    // Services get only a name and a date, with no entries.
    for (int i = 0; i < service_count; ++i) {
        model::Service service;
        service.id = model::ItemId::generate();
        service.name = "Service " + std::to_string(i);
        // Months run 1 to 12 and days 1 to 28, so every date is valid: service 13 is 2025-02-14
        // and service 199 is 2025-08-04.
        service.date = model::Date { 2025, static_cast<std::uint8_t>(1 + i % 12), static_cast<std::uint8_t>(1 + i % 28) };
        if (!library.save_service(service))
            std::abort();
    }
    return pattern;
}

void preview_library(benchmark::State& state)
{
    const std::filesystem::path root = make_library();
    (void)appcore::preview_library(root); // the page cache is warm from here on
    for (auto _ : state) {
        const std::optional<appcore::LibraryPreview> preview = appcore::preview_library(root);
        // The preview must count all 5,000 songs, list exactly four of them and find a latest
        // program among the dated services.
        if (!preview || preview->song_count != song_count || preview->songs.size() != 4 || !preview->latest_program)
            state.SkipWithError("the preview lost songs");
        benchmark::DoNotOptimize(preview);
    }
    // Items per second count songs only; services are not part of the figure.
    state.SetItemsProcessed(state.iterations() * song_count);
    std::filesystem::remove_all(root);
}
BENCHMARK(preview_library)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}

BENCHMARK_MAIN();
