// Reading and writing song files' JSON: one iteration handles 10,000 songs,
// and the items-per-second figure is songs per second.

#include "kelvra/model/song.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kelvra;

constexpr int song_count = 10'000;

model::Song sample_song(int number)
{
    model::Song song = model::Song::create({ "Song " + std::to_string(number), { "A. Writer", "B. Composer" },
                                             "© 2001 Music Ltd", std::to_string(100000 + number), "G", { "praise" } });
    for (int verse = 1; verse <= 4; ++verse) {
        model::Section section;
        section.id = model::SectionId::generate();
        section.kind = { model::SectionKind::Case::Verse, static_cast<std::uint8_t>(verse), {} };
        section.label = "Verse " + std::to_string(verse);
        for (int line = 0; line < 4; ++line)
            section.lines.push_back("These are the words of line " + std::to_string(line) + " sung with joy");
        section.chords = { { { 0, "G" }, { 12, "C" } }, { { 4, "D" } } };
        song.sections.push_back(std::move(section));
        song.arrangement.push_back(song.sections.back().id);
    }
    return song;
}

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
            auto song = json::read_text<model::Song>(text);
            benchmark::DoNotOptimize(song);
        }
    }
    state.SetItemsProcessed(state.iterations() * song_count);
}
BENCHMARK(read_songs)->Unit(benchmark::kMillisecond);

void write_songs(benchmark::State& state)
{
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
