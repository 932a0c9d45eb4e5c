// A four-line lyric slide drawn off screen with new lines each time, read
// back in BGRA with the geometry of its text: the work behind every slide
// picture the console shows. The counters split the time between drawing,
// measuring the text, reading back and converting. The last case draws each
// picture right after one of another size.
// Run with an X display (tools/with-display.sh).

#include "lyric_theme.hpp"

#include "kelvra/render/offscreen.hpp"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace kelvra;

double ms(std::chrono::nanoseconds time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

void render_slide_with_text_bgra(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "offscreen_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    auto made = render::OffscreenRenderer::with_fonts({}, "/tmp", layout::system_fonts());
    if (!made) {
        state.SkipWithError(render::to_string(made.error()).c_str());
        return;
    }
    const auto theme = bench::lyric_theme();
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto height = static_cast<std::uint32_t>(state.range(1));
    show::AudienceState audience;
    audience.slide = show::SlideContent {};
    // The first render of a size makes its target and loads the fonts.
    audience.slide->lines = { "Warm-up" };
    (void)made->render_slide_with_text_bgra(audience, theme, width, height);
    std::uint64_t n = 0;
    render::RenderTimings total;
    for (auto _ : state) {
        const std::string tag = std::to_string(n++);
        audience.slide->lines = { "Amazing grace, how sweet " + tag, "That saved a wretch like me",
            "I once was lost, but now " + tag, "Was blind, but now I see" };
        if (state.range(2) != 0) {
            // The console's picture thread draws the filmstrip's and the
            // grid's pictures between the live ones.
            state.PauseTiming();
            benchmark::DoNotOptimize(made->render_slide_with_text_bgra(audience, theme, 256, 144));
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(made->render_slide_with_text_bgra(audience, theme, width, height));
        const render::RenderTimings& t = made->timings();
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
BENCHMARK(render_slide_with_text_bgra)
    ->ArgNames({ "width", "height", "after_another_size" })
    ->Args({ 1920, 1080, 0 })
    ->Args({ 320, 180, 0 })
    ->Args({ 1536, 864, 0 })
    ->Args({ 1536, 864, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}

BENCHMARK_MAIN();
