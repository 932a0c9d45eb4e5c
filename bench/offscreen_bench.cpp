// A four-line lyric slide drawn off screen with new lines each time, read
// back in BGRA: the work behind every slide picture the console shows.
// Run with an X display (tools/with-display.sh).

#include "kelvra/render/offscreen.hpp"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace kelvra;

model::Theme bench_theme()
{
    model::Theme theme;
    theme.id = model::ItemId { { 1 } };
    theme.background = { model::ThemeBackground::Case::Color, { 20, 30, 60, 255 }, {} };
    model::TextStyleSpec lyric;
    lyric.family = "Inter";
    lyric.size_pt = 72;
    lyric.min_size_pt = 28;
    lyric.line_height = 1.2f;
    lyric.color = { 255, 255, 255, 255 };
    theme.styles[model::TextRole::Lyric] = lyric;
    return theme;
}

void render_slide_bgra(benchmark::State& state)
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
    const auto theme = bench_theme();
    made->use_theme(theme);
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto height = static_cast<std::uint32_t>(state.range(1));
    show::OutputState output;
    output.audience.theme = theme.id;
    output.audience.slide = show::SlideContent {};
    std::uint64_t n = 0;
    for (auto _ : state) {
        const std::string tag = std::to_string(n++);
        output.audience.slide->lines = { "Amazing grace, how sweet " + tag, "That saved a wretch like me",
            "I once was lost, but now " + tag, "Was blind, but now I see" };
        benchmark::DoNotOptimize(made->render_bgra(output, render::OutputKind::Audience, width, height));
    }
}
BENCHMARK(render_slide_bgra)->Args({ 1920, 1080 })->Args({ 320, 180 })->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
