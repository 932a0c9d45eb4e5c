// Fitting slide text into a 1920 x 1080 theme box (less a 5% safe area on
// every side), as slide fitting does. Items per second are fits per second:
// the fitting cost of a 100-slide song is 100 fits.

#include "kelvra/layout/builtin_fonts.hpp"
#include "kelvra/layout/layouter.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kelvra;

// The box is 90% of full HD, 5% off each side: 1728 by 972.
constexpr float box_width = 1920 * 0.9f;
constexpr float box_height = 1080 * 0.9f;

// Built once on first use and shared by both fit benchmarks, so loading the fonts stays out of
// their timings; build_layouter times that load on its own.
layout::Layouter& shared_layouter()
{
    static layout::Layouter layouter = layout::Layouter::from_db(layout::system_fonts(), layout::builtin_fonts());
    return layouter;
}

// Sets only these five fields; every other TextStyle field keeps its default.
layout::TextStyle style(std::string family, float size_pt, float min_size_pt, float line_height, bool bold)
{
    layout::TextStyle style;
    style.family = std::move(family);
    style.size_pt = size_pt;
    style.min_size_pt = min_size_pt;
    style.line_height = line_height;
    style.bold = bold;
    return style;
}

// Four four-line stanzas, fitted in turn, so no two fits in a row get the same text.
const std::vector<std::string> lyric_slides {
    "Amazing grace, how sweet the sound\nThat saved a wretch like me\nI once was lost, but now am found\n"
    "Was blind, but now I see",
    "'Twas grace that taught my heart to fear\nAnd grace my fears relieved\nHow precious did that grace appear\n"
    "The hour I first believed",
    "Through many dangers, toils and snares\nI have already come\n'Tis grace hath brought me safe thus far\n"
    "And grace will lead me home",
    "When we've been there ten thousand years\nBright shining as the sun\nWe've no less days to sing God's praise\n"
    "Than when we'd first begun",
};

// Esther 8:9, the longest verse of the Bible.
const std::string long_verse
    = "Then were the king's scribes called at that time in the third month, that is, the month Sivan, on the three "
      "and twentieth day thereof; and it was written according to all that Mordecai commanded unto the Jews, and "
      "to the lieutenants, and the deputies and rulers of the provinces which are from India unto Ethiopia, an "
      "hundred twenty and seven provinces, unto every province according to the writing thereof, and unto every "
      "people after their language, and to the Jews according to their writing, and according to their language.";

void fit_lyric_slide(benchmark::State& state)
{
    layout::Layouter& layouter = shared_layouter();
    // Inter bold at size 80, minimum 44, line height 1.25.
    const layout::TextStyle lyric = style("Inter", 80, 44, 1.25f, true);
    std::size_t slide = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the result alive, so the compiler cannot drop the fit as unused.
        benchmark::DoNotOptimize(layouter.fit_cased(lyric_slides[slide], lyric, box_width, box_height));
        // The index runs 0, 1, 2, 3 and then wraps to 0, following the vector's size.
        slide = (slide + 1) % lyric_slides.size();
    }
    // Each iteration is one fit, so items per second are fits per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fit_lyric_slide);

void fit_long_bible_verse(benchmark::State& state)
{
    layout::Layouter& layouter = shared_layouter();
    const layout::TextStyle scripture = style("Source Serif 4", 68, 40, 1.4f, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(layouter.fit_prose_cased(long_verse, scripture, box_width, box_height));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fit_long_bible_verse);

void build_layouter(benchmark::State& state)
{
    // Each iteration builds a complete layouter from the system and built-in fonts and then drops
    // it.
    for (auto _ : state)
        benchmark::DoNotOptimize(layout::Layouter::from_db(layout::system_fonts(), layout::builtin_fonts()));
}
// Reported in milliseconds, unlike the two fit benchmarks.
BENCHMARK(build_layouter)->Unit(benchmark::kMillisecond);

}

// Supplies main, which runs all three benchmarks registered above.
BENCHMARK_MAIN();
