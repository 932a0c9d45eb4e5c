// Reading and writing song files' JSON: one iteration handles 10,000 songs,
// and the items-per-second figure is songs per second.

#include "kelvra/model/song.hpp"
#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kelvra;

constexpr int song_count = 10'000;

using bench::sample_song;

// All texts are made before timing, so read_songs times parsing alone. Each write_text result is
// dereferenced as if it always holds a value.
std::vector<std::string> song_texts()
{
    std::vector<std::string> texts;
    texts.reserve(song_count);
    for (int i = 0; i < song_count; ++i)
        texts.push_back(*json::write_text(sample_song(i)));
    return texts;
}

void read_songs(benchmark::State& state)
{
    const std::vector<std::string> texts = song_texts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            // The parsed result goes to DoNotOptimize, so the read cannot be dropped as unused.
            auto song = json::read_text<model::Song>(text);
            benchmark::DoNotOptimize(song);
        }
    }
    // One item per song read, so items per second is songs per second.
    state.SetItemsProcessed(state.iterations() * song_count);
}
BENCHMARK(read_songs)->Unit(benchmark::kMillisecond);

void write_songs(benchmark::State& state)
{
    // The songs are built before timing, so write_songs times only the writing.
    std::vector<model::Song> songs;
    for (int i = 0; i < song_count; ++i)
        songs.push_back(sample_song(i));
    for (auto _ : state) {
        for (const model::Song& song : songs) {
            auto text = json::write_text(song);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * song_count);
}
BENCHMARK(write_songs)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
