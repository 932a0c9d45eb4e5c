// The application core on a large library: opening it, a live step to its
// output state, and the periodic tick and media pump when nothing changes.

#include <kelvra/appcore/core/app_core.hpp>
#include <kelvra/model/store.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace appcore = kelvra::appcore;
namespace model = kelvra::model;
namespace show = kelvra::show;
namespace ipc = kelvra::ipc;

namespace {

constexpr int song_count = 5000;
constexpr int service_count = 200;
constexpr int deck_count = 100;

show::Now now_at(std::int64_t seconds)
{
    return show::Now { show::Instant(std::chrono::seconds(seconds)), nullptr };
}

model::Song song_named(int number)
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

// Written once; later runs reuse it, so the listing reads a warm cache.
struct BenchLibrary {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "kelvra-core-bench/library";
    std::filesystem::path profile = std::filesystem::temp_directory_path() / "kelvra-core-bench/profile";
    model::ItemId first_song;
    model::ItemId first_service;

    BenchLibrary()
    {
        const bool ready = std::filesystem::exists(root / "ready");
        model::Library library = model::Library::open(root).value();
        if (!ready) {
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
                for (int slide = 0; slide < 10; ++slide)
                    deck.slides.push_back(model::DeckSlide { model::Deck::slide_image_path(deck.id, slide), "text",
                                                             "", 0, 0, false });
                (void)library.save_deck(deck);
            }
            for (int at = 0; at < service_count; ++at) {
                model::Service service;
                service.id = model::ItemId::generate();
                service.name = "Service " + std::to_string(at);
                for (int entry = 0; entry < 8; ++entry)
                    service.entries.push_back(
                        { model::ServiceEntry::Item { songs[(at * 8 + entry) % songs.size()], {}, {}, {} } });
                (void)library.save_service(service);
            }
            std::ofstream(root / "ready") << "ready";
        }
    }
};

BenchLibrary& bench_library()
{
    static BenchLibrary library;
    return library;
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
        appcore::AppCore core = open_core();
        benchmark::DoNotOptimize(core.view_revision);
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
