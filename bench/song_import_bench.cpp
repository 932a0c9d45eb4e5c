// Importing a library's worth of song files: 1,000 OpenLyrics files sniffed,
// read, decoded and parsed into songs on one thread, and 1,000 ChordPro
// files likewise, and the OpenLyrics folder dropped whole through the import
// run. The files are written once, so the page cache is warm.
#include "kelvra/appcore/import/file_import.hpp"
#include "kelvra/appcore/import/song_files.hpp"
#include "kelvra/songformats/chordpro.hpp"
#include "kelvra/songformats/openlyrics.hpp"

#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
// The number of files written per folder. It also scales the items-processed figure and is the
// count the dropped-folder case expects back.
constexpr int file_count = 1000;

// A temporary folder holding file_count songs written in one format. It lives as long as the case
// that holds it and is deleted with it.
struct SongFolder {
    fs::path folder;
    std::vector<fs::path> files;

    SongFolder(std::string_view extension, std::string (*write)(const kelvra::model::Song&))
    {
        // The process id and extension in the name keep the two formats, and two runs at once, in
        // separate folders.
        folder = fs::temp_directory_path() / ("kelvra-import-bench-" + std::to_string(::getpid()) + "-" + std::string(extension));
        fs::create_directories(folder);
        for (int i = 0; i < file_count; ++i) {
            files.push_back(folder / ("song" + std::to_string(i) + "." + std::string(extension)));
            // Each file gets sample_song(i), so titles and numbers differ from file to file.
            std::ofstream(files.back()) << write(kelvra::bench::sample_song(i));
        }
    }
    ~SongFolder() { fs::remove_all(folder); }
};

void BM_import_openlyrics_files(benchmark::State& state)
{
    const SongFolder songs("xml", kelvra::songformats::openlyrics::write);
    for (auto _ : state) {
        for (const fs::path& file : songs.files) {
            // The sniff is timed with the import. A wrong kind marks the run failed, but the loop
            // still goes on.
            if (kelvra::appcore::sniff_xml_file(file) != kelvra::appcore::XmlKind::OpenLyrics)
                state.SkipWithError("not sniffed as OpenLyrics");
            benchmark::DoNotOptimize(kelvra::appcore::import_openlyrics(file));
        }
    }
    // Items are files, so items per second is files imported per second.
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(BM_import_openlyrics_files)->Unit(benchmark::kMillisecond);

void BM_import_chordpro_files(benchmark::State& state)
{
    const SongFolder songs("cho", kelvra::songformats::chordpro::write);
    for (auto _ : state)
        for (const fs::path& file : songs.files)
            benchmark::DoNotOptimize(kelvra::appcore::import_chordpro(file));
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(BM_import_chordpro_files)->Unit(benchmark::kMillisecond);


void BM_import_dropped_folder(benchmark::State& state)
{
    const SongFolder songs("xml", kelvra::songformats::openlyrics::write);
    // The library sits beside the song folder, not inside it, so it is not part of what is
    // imported and must be removed on its own.
    const auto library_root = songs.folder.parent_path() / (songs.folder.filename().string() + "-library");
    const auto context = kelvra::appcore::ImportContext::create(kelvra::model::Library::open(library_root).value());
    for (auto _ : state) {
        // The whole folder is passed as one path. Any result count other than file_count fails the
        // run.
        const auto results = kelvra::appcore::import_files({ songs.folder }, context);
        if (results.size() != file_count)
            state.SkipWithError("not every song was imported");
        benchmark::DoNotOptimize(results);
    }
    fs::remove_all(library_root);
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(BM_import_dropped_folder)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
