// Listing a generated library as the console does when it opens one: 5,000
// songs, 200 services and 100 decks, read from a warm page cache. One
// iteration lists all three folders; the items-per-second figure counts
// item files.

#include "kelvra/model/deck.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kelvra;

// These counts are also the listing sizes that list_library expects.
constexpr int song_count = 5'000;
constexpr int service_count = 200;
constexpr int deck_count = 100;

using bench::sample_song;

// One header and twelve song entries, thirteen in all. Service n takes songs n*12 to n*12 + 11,
// modulo the song count; service 199 uses songs 2388 to 2399.
model::Service sample_service(int number, const std::vector<model::ItemId>& songs)
{
    model::Service service;
    service.id = model::ItemId::generate();
    service.name = "Service " + std::to_string(number);
    service.entries.push_back({ model::HeaderEntry { "Welcome" } });
    for (int entry = 0; entry < 12; ++entry) {
        model::ItemEntry item;
        item.item = songs[static_cast<std::size_t>(number * 12 + entry) % songs.size()];
        item.notes.stage = "Key of G, slow start";
        service.entries.push_back({ item });
    }
    return service;
}

model::Deck sample_deck(int number)
{
    model::Deck deck;
    deck.id = model::ItemId::generate();
    deck.title = "Deck " + std::to_string(number);
    // The source fields are plain strings; no file is created at this path.
    deck.source.path = "/home/operator/Decks/deck-" + std::to_string(number) + ".pdf";
    deck.source.sha256 = std::string(64, 'a');
    for (std::size_t slide = 0; slide < 30; ++slide) {
        model::DeckSlide deck_slide;
        deck_slide.image = model::Deck::slide_image_path(deck.id, slide);
        deck_slide.text = "The text found on this slide, for search";
        deck_slide.width = 1920;
        deck_slide.height = 1080;
        deck.slides.push_back(std::move(deck_slide));
    }
    return deck;
}

std::filesystem::path make_library()
{
    // mkdtemp replaces the six X's in place, so pattern becomes the new folder's path and is
    // returned as that.
    char pattern[] = "/tmp/kelvra-listing-bench-XXXXXX";
    // Every failed step aborts the process, so no benchmark ever runs on a partial library.
    if (!::mkdtemp(pattern))
        std::abort();
    const model::Library library = model::Library::open(pattern).value();
    std::vector<model::ItemId> songs;
    for (int i = 0; i < song_count; ++i) {
        const model::Song song = sample_song(i);
        songs.push_back(song.id);
        if (!library.save(song))
            std::abort();
    }
    for (int i = 0; i < service_count; ++i) {
        if (!library.save_service(sample_service(i, songs)))
            std::abort();
    }
    for (int i = 0; i < deck_count; ++i) {
        if (!library.save_deck(sample_deck(i)))
            std::abort();
    }
    return pattern;
}

void list_library(benchmark::State& state)
{
    // Built before the timed loop each time the benchmark function runs, and removed after it.
    const std::filesystem::path root = make_library();
    const model::Library library = model::Library::open(root).value();
    for (auto _ : state) {
        auto songs = library.list_songs();
        auto services = library.list_services();
        auto decks = library.list_decks();
        // Each listing must succeed and report exactly the counts saved; otherwise the run is
        // marked as an error.
        if (!songs || songs->items.size() != song_count || !services || services->items.size() != service_count
            || !decks || decks->items.size() != deck_count)
            state.SkipWithError("the listing lost items");
        benchmark::DoNotOptimize(songs);
        benchmark::DoNotOptimize(services);
        benchmark::DoNotOptimize(decks);
    }
    // Counts 5,300 item files per iteration: 5,000 songs, 200 services and 100 decks.
    state.SetItemsProcessed(state.iterations() * (song_count + service_count + deck_count));
    std::filesystem::remove_all(root);
}
// CPU time is taken for the whole process, so work on other threads counts too; rates use wall
// time.
BENCHMARK(list_library)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}

BENCHMARK_MAIN();
