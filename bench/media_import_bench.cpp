// Importing a 1 GiB video into a library on a file system without
// copy-on-write clones, so the file is copied by hand, against the system's
// own copy of the same file on the same disk: `cp --reflink=never` alone,
// and followed by a sync of the copy, since the import syncs its copy before
// it takes the clip's name. The source stays in the page cache throughout.

#include "kelvra/appcore/media/import.hpp"
#include "kelvra/media/media.hpp"
#include "kelvra/model/store.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kelvra;

constexpr std::uint64_t file_size = 1ull << 30;

struct Setup {
    fs::path folder;
    fs::path source;

    Setup()
    {
        std::string pattern = (fs::temp_directory_path() / "kelvra-import-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        source = folder / "big.mp4";
        // A short clip whose index comes first, padded to 1 GiB with bytes
        // that no file system stores sparsely.
        const std::string make = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi "
                                 "-i color=c=blue:s=320x180:r=10:d=2 -c:v libx264 -preset ultrafast "
                                 "-pix_fmt yuv420p -movflags +faststart '" + source.string() + "'";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("ffmpeg could not make the clip");
        std::ofstream out(source, std::ios::binary | std::ios::app);
        std::mt19937_64 random(7);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::uint64_t written = fs::file_size(source); written < file_size; written += block.size() * 8) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
        out.close();
        // The first measurement must not share the disk with this file's own write-back.
        const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        ::fsync(fd);
        ::close(fd);
        // One untimed copy, so that the first measurement does not pay for
        // making room in the page cache.
        const std::atomic<bool> cancel = false;
        fs::create_directories(folder / "warm-up");
        if (!appcore::copy_into(source, folder / "warm-up", "big.mp4", cancel))
            throw std::runtime_error("the warm-up copy failed");
        fs::remove_all(folder / "warm-up");
    }
    ~Setup()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Setup& setup()
{
    static Setup made;
    return made;
}

// Times one whole copy of the file per iteration; what it left is removed
// untimed. The copy gives an error text, or nothing when it succeeded.
void time_copies(benchmark::State& state, const std::function<std::optional<std::string>()>& copy,
                 const fs::path& left)
{
    for (auto _ : state) {
        if (const auto error = copy()) {
            state.SkipWithError(error->c_str());
            return;
        }
        state.PauseTiming();
        fs::remove_all(left);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_size));
}

void BM_ImportMediaByHand(benchmark::State& state)
{
    const fs::path library_folder = setup().folder / "library";
    const auto library = model::Library::open(library_folder);
    if (!library) {
        state.SkipWithError("cannot open the library");
        return;
    }
    const std::atomic<bool> cancel = false;
    time_copies(
        state,
        [&]() -> std::optional<std::string> {
            const auto item = appcore::import_media(setup().source, *library, cancel);
            return item ? std::nullopt : std::optional(item.error());
        },
        library_folder / "media" / "clips");
}

// The copy step alone, without probe, thumbnail and item.
void BM_CopyIntoByHand(benchmark::State& state)
{
    const fs::path clip = setup().folder / "clip";
    const std::atomic<bool> cancel = false;
    time_copies(
        state,
        [&]() -> std::optional<std::string> {
            fs::create_directories(clip);
            const auto copied = appcore::copy_into(setup().source, clip, "big.mp4", cancel);
            return copied ? std::nullopt : std::optional(copied.error());
        },
        clip);
}

// What the import does besides the copy: probing the file and writing its
// thumbnail.
void BM_ProbeAndThumbnail(benchmark::State& state)
{
    const fs::path thumbnail = setup().folder / "thumb.png";
    for (auto _ : state) {
        const auto probe = media::probe(setup().source);
        const auto written = media::write_thumbnail(setup().source, false, thumbnail);
        if (!probe || !written) {
            state.SkipWithError("the clip did not probe or draw");
            return;
        }
    }
}

void copy_with_cp(benchmark::State& state, const std::string& after)
{
    const fs::path copy = setup().folder / "copy.mp4";
    const std::string command
        = "cp --reflink=never '" + setup().source.string() + "' '" + copy.string() + "'" + after;
    time_copies(
        state,
        [&]() -> std::optional<std::string> {
            return std::system(command.c_str()) == 0 ? std::nullopt : std::optional<std::string>("cp failed");
        },
        copy);
}

void BM_CpReflinkNever(benchmark::State& state)
{
    copy_with_cp(state, "");
}

void BM_CpReflinkNeverThenSync(benchmark::State& state)
{
    copy_with_cp(state, " && sync '" + (setup().folder / "copy.mp4").string() + "'");
}

BENCHMARK(BM_ImportMediaByHand)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyIntoByHand)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProbeAndThumbnail)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpReflinkNever)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpReflinkNeverThenSync)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}

BENCHMARK_MAIN();
