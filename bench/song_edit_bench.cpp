// The song editor's typing path: one SetSongText with the dispatch around
// it (follow-ups, settling, view rebuild) on a song of 10 sections and 60
// lines open in the editor.

#include <kelvra/appcore/core/app_core.hpp>
#include <kelvra/appcore/text/song_text.hpp>
#include <kelvra/model/store.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace appcore = kelvra::appcore;
namespace model = kelvra::model;
namespace show = kelvra::show;

namespace {

// Ten sections alternating Verse at even indexes and Chorus at odd ones, labelled "Verse 1",
// "Chorus 2" and so on. Each has six lines, each line with chords at offsets 0 and 8. The
// arrangement is left empty.
model::Song long_song()
{
    model::Song song = model::Song::create(model::SongMeta { "Long song", {}, {}, {}, {}, {} });
    for (int at = 0; at < 10; ++at) {
        model::Section section;
        section.id = model::SectionId::generate();
        section.kind.kind = at % 2 ? model::SectionKind::Case::Chorus : model::SectionKind::Case::Verse;
        section.label = (at % 2 ? "Chorus " : "Verse ") + std::to_string(at + 1);
        for (int line = 0; line < 6; ++line) {
            section.lines.push_back("line " + std::to_string(line) + " of part " + std::to_string(at)
                                    + " with some words to sing");
            section.chords.push_back({ model::ChordAt { 0, "G" }, model::ChordAt { 8, "D" } });
        }
        song.sections.push_back(std::move(section));
    }
    return song;
}

void typing_in_the_song_editor(benchmark::State& state)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "kelvra-edit-bench";
    // Clearing what a previous run left means the library and profile start empty.
    std::filesystem::remove_all(root);
    const model::Song song = long_song();
    {
        // In its own block, so this Library is destroyed before AppCore opens the same folder.
        model::Library library = model::Library::open(root / "library").value();
        (void)library.save(song);
    }
    // A fixed start instant, moved on by 100 ms before each dispatch.
    show::Now now { show::Instant(std::chrono::seconds(1'800'000'000)), nullptr };
    appcore::AppCore core = appcore::AppCore::open_with(root / "profile", root / "library", now, false).value();
    // The song must be focused and then in edit mode before SetSongText is sent.
    core.dispatch(appcore::command::FocusItem { song.id }, now);
    core.dispatch(appcore::command::EnterEdit {}, now);
    const std::string text = appcore::song_to_text(song);
    // One more letter typed at the end of the fifth part, then taken away.
    std::string typed = text;
    // The label must be in the text, or find returns npos and insert throws. The two characters
    // before it are skipped so the letter lands at the end of the section before.
    typed.insert(typed.find("[Verse 7]") - 2, "s");
    bool longer = false;
    for (auto _ : state) {
        // Flipping every iteration makes each dispatch send text that differs from the last one
        // sent.
        longer = !longer;
        now.instant += std::chrono::milliseconds(100);
        appcore::Effects effects = core.dispatch(appcore::command::SetSongText { song.id, longer ? typed : text }, now);
        benchmark::DoNotOptimize(effects);
    }
    // Removes the library and profile once all iterations have run.
    std::filesystem::remove_all(root);
}
// Five repetitions, with only their aggregates reported.
BENCHMARK(typing_in_the_song_editor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}

BENCHMARK_MAIN();
