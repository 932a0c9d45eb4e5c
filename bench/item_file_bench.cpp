// Reading large files from a library folder.
//
// item_file_peak_memory: loading one 20 MB song file, with the peak of the
// process's resident memory while it loads (peak_MB), the page-cache reads
// aside. "unknown_key" is a song whose unknown key holds [0,0,0,…], which
// the reader never looks at; "nested_unknown_key" holds it inside "meta";
// "lyrics" is a song whose 20 MB are real lines.
//
// library_file_read: LibraryFile::read of a library.json with 80,000 keys.
// library_settings_save_merged: saving settings over that file, which reads
// it, merges this computer's change into it and writes it back.

#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "sample_song.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

using namespace kelvra;

constexpr std::size_t file_size = 20 * 1000 * 1000;
constexpr int library_keys = 80'000;

std::filesystem::path make_folder(const char* name)
{
    std::string pattern = std::string("/tmp/kelvra-") + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

void write_file(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The song's own text with `extra` put in before its closing brace.
std::string song_text_with(const model::Song& song, const std::string& extra)
{
    std::string text = json::write_text(song).value();
    text.insert(text.rfind('}'), extra);
    return text;
}

std::string zeros_member()
{
    std::string zeros = "\"future\": [0";
    zeros.reserve(file_size);
    while (zeros.size() < file_size)
        zeros += ",0";
    zeros += "]";
    return zeros;
}

std::string unknown_key_song(const model::Song& song)
{
    return song_text_with(song, ",\n  " + zeros_member() + "\n");
}

std::string nested_unknown_key_song(const model::Song& song)
{
    std::string text = json::write_text(song).value();
    const std::size_t meta = text.find('{', text.find("\"meta\""));
    text.insert(meta + 1, zeros_member() + ",");
    return text;
}

std::string lyrics_song(model::Song song)
{
    model::Section section = song.sections.front();
    std::size_t size = 0;
    section.lines.clear();
    for (int line = 0; size < file_size; ++line) {
        section.lines.push_back("These are the words of line " + std::to_string(line) + " sung with joy");
        size += section.lines.back().size() + 8;
    }
    song.sections = { section };
    song.arrangement = { section.id };
    return json::write_text(song).value();
}

// Gives freed memory back to the system and resets the process's peak
// resident memory to what it then holds, so that the peak after a load is
// what the load itself took.
void reset_peak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_megabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void item_file_peak_memory(benchmark::State& state)
{
    const std::filesystem::path root = make_folder("item-bench");
    const model::Library library = model::Library::open(root).value();
    const model::Song song = bench::sample_song(1);
    const std::int64_t form = state.range(0);
    write_file(library.item_path("songs", song.id),
               form == 0 ? unknown_key_song(song) : form == 1 ? lyrics_song(song) : nested_unknown_key_song(song));
    state.SetLabel(form == 0 ? "unknown_key" : form == 1 ? "lyrics" : "nested_unknown_key");
    double peak = 0;
    for (auto _ : state) {
        reset_peak();
        const double before = peak_megabytes();
        auto loaded = library.load_song(song.id);
        if (!loaded)
            state.SkipWithError(to_string(loaded.error()).c_str());
        benchmark::DoNotOptimize(loaded);
        peak = std::max(peak, peak_megabytes() - before);
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(library.item_path("songs", song.id))) / 1e6;
    std::filesystem::remove_all(root);
}
BENCHMARK(item_file_peak_memory)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// A library folder whose library.json holds 80,000 keys this version does
// not know.
std::filesystem::path make_large_library_file()
{
    const std::filesystem::path root = make_folder("library-file-bench");
    std::string text = "{\n  \"schema\": 3";
    for (int key = 0; key < library_keys; ++key)
        text += ",\n  \"key-" + std::to_string(key) + "\": " + std::to_string(key);
    text += "\n}\n";
    write_file(root / "library.json", text);
    return root;
}

void library_file_read(benchmark::State& state)
{
    const std::filesystem::path root = make_large_library_file();
    for (auto _ : state) {
        appcore::LibraryFile file = appcore::LibraryFile::read(root);
        if (file.state != appcore::LibraryFile::State::Present || file.object.members.size() != library_keys + 1)
            state.SkipWithError("library.json was not read whole");
        benchmark::DoNotOptimize(file);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(library_file_read)->Unit(benchmark::kMillisecond);

void library_settings_save_merged(benchmark::State& state)
{
    const std::filesystem::path root = make_large_library_file();
    const appcore::LibrarySettings base = appcore::LibrarySettings::load(root);
    appcore::LibrarySettings changed = base;
    for (auto _ : state) {
        changed.church_name = changed.church_name == "A" ? "B" : "A";
        if (!changed.save_merged(root, base))
            state.SkipWithError("the settings were not saved");
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(library_settings_save_merged)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
