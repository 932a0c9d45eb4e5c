// Frame times of the compositor while a cross-fade between two lyric slides
// runs at 1920 x 1080, drawn offscreen. Needs an X server with OpenGL:
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./crossfade_bench
#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/compositor.hpp"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cstdlib>
#include <memory>

namespace {

using namespace kelvra;
using namespace std::chrono_literals;

show::OutputState lyric(std::uint64_t revision, std::string line)
{
    show::OutputState state;
    state.revision = revision;
    show::SlideContent slide;
    slide.lines = { std::move(line), "and grace my fears relieved" };
    state.audience.slide = slide;
    return state;
}

// A compositor whose clock reads `now`.
std::unique_ptr<render::Compositor> compositor_at(const render::Instant& now)
{
    render::CompositorOptions options;
    options.clock = [&now] { return now; };
    return std::make_unique<render::Compositor>(std::filesystem::temp_directory_path(),
        render::TextLayout::with_builtin_fonts(), options);
}

// One frame of a running cross-fade: both scenes drawn and mixed. The
// overlays are built once, before the timing starts.
void crossfade_frame(benchmark::State& bench)
{
    render::Instant now = render::Clock::now();
    const auto compositor_ptr = compositor_at(now);
    render::Compositor& compositor = *compositor_ptr;
    model::Theme theme = model::bundled_themes().front();
    theme.transition = { model::Transition::Case::Crossfade, 1'000'000 };
    compositor.set_themes({ theme });
    compositor.set_state(lyric(1, "'Twas grace that taught my heart to fear"), now);
    render::Tex target(1920, 1080);
    compositor.render_live(render::Surface::Audience, render::Target::of(target), now);
    compositor.set_state(lyric(2, "How precious did that grace appear"), now);
    compositor.render_live(render::Surface::Audience, render::Target::of(target), now);
    auto& f = render::gl();
    for (auto _ : bench) {
        now += 16ms;
        compositor.render_live(render::Surface::Audience, render::Target::of(target), now);
        f.glFinish();
    }
}
BENCHMARK(crossfade_frame)->Unit(benchmark::kMillisecond);

// The first frame after a new slide: its overlay (texts with their shadows)
// is built and the cross-fade starts, as after a key.
void new_slide_frame(benchmark::State& bench)
{
    render::Instant now = render::Clock::now();
    const auto compositor_ptr = compositor_at(now);
    render::Compositor& compositor = *compositor_ptr;
    compositor.set_themes({ model::bundled_themes().front() });
    render::Tex target(1920, 1080);
    auto& f = render::gl();
    std::uint64_t revision = 0;
    for (auto _ : bench) {
        ++revision;
        now += 10s;
        compositor.set_state(lyric(revision, revision % 2 ? "Amazing grace how sweet the sound" : "That saved a wretch like me"), now);
        compositor.render_live(render::Surface::Audience, render::Target::of(target), now);
        f.glFinish();
    }
}
BENCHMARK(new_slide_frame)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    static int qt_argc = 1;
    static char name[] = "crossfade_bench";
    static char* qt_argv[] = { name, nullptr };
    QGuiApplication app(qt_argc, qt_argv);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
