// What the console's picture thread pays for letting its idle renderer go:
// the first 1536 × 864 slide picture of a renderer made again over the
// surface the last one gave back, beside the same picture from a renderer
// that stayed. Run with an X display (tools/with-display.sh).

#include "lyric_theme.hpp"

#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/offscreen.hpp"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using namespace kelvra;

constexpr std::uint32_t width = 1536;
constexpr std::uint32_t height = 864;

void application()
{
    static int argc = 1;
    static char name[] = "renderer_remake_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Argument 0: the plain lyric theme; 1: the first built-in theme, with its
// backdrop and effects.
model::Theme theme_of(const benchmark::State& state)
{
    return state.range(0) == 0 ? bench::lyric_theme() : model::bundled_themes().front();
}

show::AudienceState slide(std::uint64_t n)
{
    show::AudienceState audience;
    audience.slide = show::SlideContent {};
    audience.slide->lines = { "Amazing grace, how sweet " + std::to_string(n), "That saved a wretch like me" };
    return audience;
}

// Argument made_again 0: each picture from the same renderer; 1: each from
// a renderer made again over the surface the last one gave back.
void slide_picture(benchmark::State& state)
{
    application();
    auto renderer = render::OffscreenRenderer::with_fonts({}, "/tmp", layout::system_fonts());
    const auto theme = theme_of(state);
    std::uint64_t n = 0;
    if (renderer)
        (void)renderer->render_slide_with_text_bgra(slide(n++), theme, width, height);
    for (auto _ : state) {
        if (renderer && state.range(1) != 0) {
            render::OffscreenSurface surface = std::move(*renderer).into_surface();
            renderer
                = render::OffscreenRenderer::with_fonts({}, "/tmp", layout::system_fonts(), std::move(surface));
        }
        if (!renderer) {
            state.SkipWithError(render::to_string(renderer.error()).c_str());
            return;
        }
        benchmark::DoNotOptimize(renderer->render_slide_with_text_bgra(slide(n++), theme, width, height));
    }
}
BENCHMARK(slide_picture)
    ->ArgNames({ "builtin_theme", "made_again" })
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}

BENCHMARK_MAIN();
