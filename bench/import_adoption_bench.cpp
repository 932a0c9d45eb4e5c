// Adopting an import into a large library: 1,000 imported songs taken into a
// core that holds 5,000, half of them with titles already in the library and
// half of the library with titles outside ASCII. The save jobs are made but
// not written.

#include "kelvra/appcore/core/app_core.hpp"

#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace appcore = kelvra::appcore;
namespace model = kelvra::model;
namespace show = kelvra::show;
namespace fs = std::filesystem;

namespace {

constexpr int library_songs = 5000;
constexpr int imported_songs = 1000;

const show::Now now { show::Instant(std::chrono::seconds(2'000'000'000)), nullptr };

model::Song song_titled(int number, std::string title)
{
    model::Song song = kelvra::bench::sample_song(number);
    song.meta.title = std::move(title);
    song.meta.ccli_number.reset();
    return song;
}

// "Song 12" for even numbers, "Sång 13" for odd ones.
std::string title_of(int number)
{
    return (number % 2 == 0 ? "Song " : "S\u00E5ng ") + std::to_string(number);
}

struct Setting {
    fs::path folder = fs::temp_directory_path() / ("kelvra-adoption-bench-" + std::to_string(::getpid()));
    std::vector<model::Song> library;
    std::vector<model::Song> imported;

    Setting()
    {
        for (int at = 0; at < library_songs; ++at)
            library.push_back(song_titled(at, title_of(at)));
        // Every other imported song repeats a library title in capitals.
        for (int at = 0; at < imported_songs; ++at)
            imported.push_back(song_titled(at, at % 2 == 0 ? "SONG " + std::to_string(at) : "New song " + std::to_string(at)));
    }
    ~Setting() { fs::remove_all(folder); }

    appcore::AppCore open() const
    {
        return appcore::AppCore::open_with(folder / "profile", folder / "library", now, false,
            appcore::BibleLoading::Foreground)
            .value();
    }

    // The core back to the library alone, and the files to import, untimed.
    std::vector<appcore::FileImport> fresh(appcore::AppCore& core, benchmark::State& state) const
    {
        state.PauseTiming();
        core.songs = appcore::SongItems(library);
        core.autosave = {};
        std::vector<appcore::FileImport> out;
        for (const model::Song& song : imported)
            out.push_back({ std::vector<appcore::Imported> { song }, "song.xml" });
        state.ResumeTiming();
        return out;
    }
};

void adopt_songs(benchmark::State& state)
{
    const Setting setting;
    appcore::AppCore core = setting.open();
    for (auto _ : state) {
        std::vector<appcore::FileImport> files = setting.fresh(core, state);
        auto [effects, summary] = core.take_imported(std::move(files), now.instant);
        if (summary.songs.size() != imported_songs || summary.songs[0] != "SONG 0 (2)")
            state.SkipWithError("the titles were not made unique");
        benchmark::DoNotOptimize(effects.saves);
    }
    state.SetItemsProcessed(state.iterations() * imported_songs);
}
BENCHMARK(adopt_songs)->Unit(benchmark::kMillisecond);

// The pump's whole step: adoption, settling and the view rebuilt.
void add_imported_songs(benchmark::State& state)
{
    const Setting setting;
    appcore::AppCore core = setting.open();
    for (auto _ : state) {
        std::vector<appcore::FileImport> files = setting.fresh(core, state);
        auto [effects, summary] = core.add_imported(std::move(files), now);
        benchmark::DoNotOptimize(effects.saves);
    }
    state.SetItemsProcessed(state.iterations() * imported_songs);
}
BENCHMARK(add_imported_songs)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
