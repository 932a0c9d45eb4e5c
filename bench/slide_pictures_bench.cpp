// The console's per-rebuild work on slides: a fit answered from the cache
// and one measured afresh, and the picture specs of a long item after one
// slide was inserted at its front.

#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "kelvra/appcore/slides/slide_images.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kelvra;

// The only theme these cases fit against: a lyric style that may shrink from 72 pt down to 28 pt
// inside a 5 percent safe area. Its id is set because the slides in for_slides_reusing name it.
model::Theme bench_theme()
{
    model::Theme theme;
    theme.id = model::ItemId { { 1 } };
    theme.safe_area_pct = 5;
    model::TextStyleSpec lyric;
    lyric.family = "Inter";
    lyric.size_pt = 72;
    lyric.min_size_pt = 28;
    lyric.line_height = 1.2f;
    theme.styles[model::TextRole::Lyric] = lyric;
    return theme;
}

appcore::SharedLayouter& layouter()
{
    // Static, so the layouter over the system fonts is built once per process and every fitter
    // here shares it, not paying for font loading in the timed loops.
    static appcore::SharedLayouter shared = appcore::SharedLayouter::over_system_fonts();
    return shared;
}

const std::vector<std::string> four_lines = { "Amazing grace, how sweet the sound", "That saved a wretch like me",
    "I once was lost, but now am found", "Was blind, but now I see" };

void fitter_hit(benchmark::State& state)
{
    appcore::SlideFitter fitter(layouter());
    const auto theme = bench_theme();
    // This untimed first fit fills the fitter's cache, so every timed fit after it asks again with
    // the same theme and lines.
    fitter.fit(theme, four_lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(fitter.fit(theme, four_lines));
}
BENCHMARK(fitter_hit);

void fitter_miss(benchmark::State& state)
{
    appcore::SlideFitter fitter(layouter());
    const auto theme = bench_theme();
    std::vector<std::string> lines = four_lines;
    std::uint64_t n = 0;
    for (auto _ : state) {
        // A counter on the last line makes each timed fit see lines it has not seen before, for
        // example "… see 0", then "… see 1".
        lines[3] = "Was blind, but now I see " + std::to_string(n++);
        benchmark::DoNotOptimize(fitter.fit(theme, lines));
    }
}
BENCHMARK(fitter_miss);

void for_slides_reusing(benchmark::State& state)
{
    const auto theme = bench_theme();
    std::vector<show::AudienceState> states;
    // 200 slides of two lines each: the slide's number and one of four_lines in turn, by i % 4.
    for (int i = 0; i < 200; ++i) {
        show::AudienceState audience;
        audience.slide = show::SlideContent {};
        audience.slide->lines = { "Slide " + std::to_string(i), four_lines[static_cast<std::size_t>(i % 4)] };
        audience.theme = theme.id;
        states.push_back(audience);
    }
    // Worked out once, untimed, as the earlier specs the timed call may reuse.
    const auto previous = appcore::PictureSpec::for_slides_reusing(states, theme, {});
    // A copy of the last slide is put at the front and given other lines, so the list grows to 201
    // and every earlier slide moves one place later.
    states.insert(states.begin(), states.back());
    states.front().slide->lines = { "Inserted" };
    for (auto _ : state)
        benchmark::DoNotOptimize(appcore::PictureSpec::for_slides_reusing(states, theme, previous));
}
BENCHMARK(for_slides_reusing);

}

BENCHMARK_MAIN();
