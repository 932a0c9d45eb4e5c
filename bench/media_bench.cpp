// Probing and a still of a 1920 x 1080 H.264 clip with a key frame every
// second (what a media import does per video), and the peaks of a 5-minute
// MP3 (an audio import's waveform). The clips are made with ffmpeg first.
#include "kelvra/media/audio.hpp"
#include "kelvra/media/media.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kelvra;

fs::path make_clip(const std::string& name, const std::string& arguments)
{
    // Clips are cached by name in the temporary folder; an existing file is reused without being
    // checked, so an earlier run's clip is never remade.
    const fs::path path = fs::temp_directory_path() / ("kelvra-bench-" + name);
    if (fs::exists(path))
        return path;
    // Only the output path is single-quoted; the arguments go to the shell as they are.
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " '" + path.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg failed: " + command);
    return path;
}

fs::path full_hd_clip()
{
    // Five seconds at 30 frames per second is 150 frames; -g 30 puts a key frame every 30 of them,
    // five in all.
    return make_clip("1080p.mp4",
        "-f lavfi -i testsrc2=s=1920x1080:r=30:d=5 -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p");
}

void probe_only(benchmark::State& state)
{
    const fs::path clip = full_hd_clip();
    for (auto _ : state) {
        auto probed = media::probe(clip);
        if (!probed)
            state.SkipWithError("the clip did not open");
        benchmark::DoNotOptimize(probed);
    }
}
BENCHMARK(probe_only)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void probe_and_still(benchmark::State& state)
{
    const fs::path clip = full_hd_clip();
    for (auto _ : state) {
        auto probed = media::probe(clip);
        // The still must fit inside a thumbnail_box square, with the same bound for width and
        // height.
        auto image = media::still(clip, media::thumbnail_box, media::thumbnail_box);
        if (!probed || !image)
            state.SkipWithError("the clip did not decode");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(probe_and_still)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

long peak_kib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's peak resident size so far, which Linux reports in kilobytes.
    return usage.ru_maxrss;
}

void peaks_of_five_minutes(benchmark::State& state)
{
    // A 300-second stereo sine at 192 kbit/s, so a five-minute MP3.
    const fs::path song = make_clip("song.mp3",
        "-f lavfi -i sine=frequency=220:sample_rate=44100:duration=300 -ac 2 -c:a libmp3lame -b:a 192k");
    const long before = peak_kib();
    for (auto _ : state) {
        auto peaks = media::audio_peaks(song, media::waveform_peaks);
        if (!peaks)
            state.SkipWithError("the song did not decode");
        benchmark::DoNotOptimize(peaks);
    }
    // The peak can only rise, so this is how far decoding pushed it above its level before the
    // loop; it stays 0 if earlier work had already gone higher.
    state.counters["peak_rss_growth_kib"] = static_cast<double>(peak_kib() - before);
    state.counters["peak_rss_kib"] = static_cast<double>(peak_kib());
}
BENCHMARK(peaks_of_five_minutes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}

BENCHMARK_MAIN();
