/*
 * Builds the shared benchmark library through bench_library(), whose static object fills the
 * folder on first use only when the ready marker is missing. song_named makes each song. The
 * constructor saves all songs first, keeping their ids, then the decks, then services that point
 * back at those ids. The marker is written last, so a fill that stops early leaves no marker and
 * the next run writes the items again.
 */
#pragma once

// A large library for benchmarks: 5,000 songs of four parts, 100 decks of ten
// pages and 200 services of eight songs, written once into the temporary
// folder; later runs reuse it, so the listing reads a warm cache.

#include <kelvra/model/deck.hpp>
#include <kelvra/model/service.hpp>
#include <kelvra/model/song.hpp>
#include <kelvra/model/store.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace large_library {

namespace model = kelvra::model;

inline constexpr int song_count = 5000;
inline constexpr int service_count = 200;
inline constexpr int deck_count = 100;

// Each call makes a new song with fresh song and section ids. Part 1 is the chorus; parts 0, 2 and
// 3 are verses labelled with at + 1, giving "Verse 1", "Verse 3" and "Verse 4".
inline model::Song song_named(int number)
{
    model::Song song = model::Song::create(model::SongMeta { "Song " + std::to_string(number), {}, {}, {}, {}, {} });
    for (int at = 0; at < 4; ++at) {
        model::Section section;
        section.id = model::SectionId::generate();
        section.kind.kind = at == 1 ? model::SectionKind::Case::Chorus : model::SectionKind::Case::Verse;
        section.label = at == 1 ? "Chorus" : "Verse " + std::to_string(at + 1);
        section.lines = { "The first line of this part", "and the second line of it", "a third line follows",
                          "and a fourth to end it" };
        song.sections.push_back(std::move(section));
    }
    return song;
}

struct BenchLibrary {
    // Both paths sit under one kelvra-core-bench folder in the system temporary directory, so
    // every run on the machine shares one copy.
    std::filesystem::path root = std::filesystem::temp_directory_path() / "kelvra-core-bench/library";
    std::filesystem::path profile = std::filesystem::temp_directory_path() / "kelvra-core-bench/profile";
    model::ItemId first_song;
    model::ItemId first_service;

    BenchLibrary()
    {
        // The marker is checked before anything is written, so a library finished by an earlier
        // run is reused untouched.
        const bool ready = std::filesystem::exists(root / "ready");
        model::Library library = model::Library::open(root).value();
        if (!ready) {
            // Ids are kept in save order so that the services below can refer to songs already
            // saved.
            std::vector<model::ItemId> songs;
            for (int at = 0; at < song_count; ++at) {
                model::Song song = song_named(at);
                songs.push_back(song.id);
                (void)library.save(song);
            }
            for (int at = 0; at < deck_count; ++at) {
                model::Deck deck;
                deck.id = model::ItemId::generate();
                deck.title = "Deck " + std::to_string(at);
                // Ten slides per deck, each with an image path derived from the deck id and the
                // slide index.
                for (int slide = 0; slide < 10; ++slide)
                    deck.slides.push_back(model::DeckSlide { model::Deck::slide_image_path(deck.id, slide), "text",
                                                             "", 0, 0, false });
                (void)library.save_deck(deck);
            }
            for (int at = 0; at < service_count; ++at) {
                model::Service service;
                service.id = model::ItemId::generate();
                service.name = "Service " + std::to_string(at);
                // Entry n of service s takes song (s*8 + n) mod song_count: service 0 gets songs 0
                // to 7 and service 199 gets 1592 to 1599, so the services use the first 1,600
                // songs once each.
                for (int entry = 0; entry < 8; ++entry)
                    service.entries.push_back(
                        { model::ServiceEntry::Item { songs[(at * 8 + entry) % songs.size()], {}, {}, {} } });
                (void)library.save_service(service);
            }
            // Save results are discarded above, so the marker is written even if some saves
            // failed.
            std::ofstream(root / "ready") << "ready";
        }
    }
};

inline BenchLibrary& bench_library()
{
    // A function-local static is built once per process, on the first call, and kept until exit.
    static BenchLibrary library;
    return library;
}

}
