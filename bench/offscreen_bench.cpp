// A four-line lyric slide drawn off screen with new lines each time, read
// back in BGRA with the geometry of its text: the work behind every slide
// picture the console shows. The counters split the time between drawing,
// measuring the text, reading back and converting. The after_another_size
// cases draw each picture right after one of another size, as the console's
// picture thread does between the editor's picture and the filmstrip's.
// The demo cases draw the first slide of the demo library's first song on
// the theme a new library shows it with (bold text with a shadow).
// Memory is allocated as in the console: through mimalloc, freed memory
// handed back to the system at once.
// Run with an X display (tools/with-display.sh).

#include "lyric_theme.hpp"

#include "kelvra/appcore/practice/demo.hpp"
#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/offscreen.hpp"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace kelvra;

double ms(std::chrono::nanoseconds time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

std::optional<render::OffscreenRenderer> offscreen(benchmark::State& state)
{
    mi_option_set(mi_option_decommit_delay, 0);
    mi_option_set(mi_option_segment_decommit_delay, 0);
    mi_option_enable(mi_option_abandoned_page_decommit);
    static int argc = 1;
    static char name[] = "offscreen_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    auto made = render::OffscreenRenderer::with_fonts({}, "/tmp", layout::system_fonts());
    if (!made) {
        state.SkipWithError(render::to_string(made.error()).c_str());
        return std::nullopt;
    }
    return std::move(*made);
}

// Draws the slide with its last line changed each time (a key typed), at the
// size of the arguments, and sums where the time went.
void draw_typed_slide(benchmark::State& state, const model::Theme& theme, std::vector<std::string> lines)
{
    auto renderer = offscreen(state);
    if (!renderer)
        return;
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto height = static_cast<std::uint32_t>(state.range(1));
    show::AudienceState audience;
    audience.slide = show::SlideContent {};
    // The first render of a size makes its target and loads the fonts.
    audience.slide->lines = { "Warm-up" };
    (void)renderer->render_slide_with_text_bgra(audience, theme, width, height);
    const std::string last = lines.back();
    std::uint64_t n = 0;
    render::RenderTimings total;
    for (auto _ : state) {
        lines.back() = last + " " + std::to_string(n++);
        audience.slide->lines = lines;
        if (state.range(2) != 0) {
            state.PauseTiming();
            benchmark::DoNotOptimize(renderer->render_slide_with_text_bgra(audience, theme, 256, 144));
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(renderer->render_slide_with_text_bgra(audience, theme, width, height));
        const render::RenderTimings& t = renderer->timings();
        total.draw += t.draw;
        total.text += t.text;
        total.readback += t.readback;
        total.convert += t.convert;
    }
    const double runs = static_cast<double>(std::max<std::uint64_t>(n, 1));
    state.counters["draw_ms"] = ms(total.draw) / runs;
    state.counters["text_ms"] = ms(total.text) / runs;
    state.counters["readback_ms"] = ms(total.readback) / runs;
    state.counters["convert_ms"] = ms(total.convert) / runs;
}

void render_slide_with_text_bgra(benchmark::State& state)
{
    draw_typed_slide(state, bench::lyric_theme(),
        { "Amazing grace, how sweet", "That saved a wretch like me", "I once was lost, but now",
            "Was blind, but now I see" });
}
BENCHMARK(render_slide_with_text_bgra)
    ->ArgNames({ "width", "height", "after_another_size" })
    ->Args({ 1920, 1080, 0 })
    ->Args({ 320, 180, 0 })
    ->Args({ 1536, 864, 0 })
    ->Args({ 1536, 864, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The demo library's first song, its first slide, on the first built-in
// theme (the one a library without a default theme shows).
void render_demo_slide_with_text_bgra(benchmark::State& state)
{
    const model::Song song = appcore::demo::song("Morgenlys", appcore::demo::morgenlys_lyrics);
    draw_typed_slide(state, model::bundled_themes().front(), song.sections.front().lines);
}
BENCHMARK(render_demo_slide_with_text_bgra)
    ->ArgNames({ "width", "height", "after_another_size" })
    ->Args({ 1536, 864, 0 })
    ->Args({ 256, 144, 0 })
    ->Args({ 1536, 864, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}

BENCHMARK_MAIN();
