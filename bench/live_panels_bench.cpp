// The live panels' drawing, each a sync from a new view model and a paint:
// the slide grid of a 100-slide song, a 6 px scroll of it, the audience
// region alone (its tick runs every 8 ms while a video plays) and the whole
// operate screen at 1320 x 820. The frame log calls a frame slow above 8 ms.

#include "live_fixtures.hpp"
#include "operate_screen.hpp"
#include "recording_operator.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kelvra;
using namespace kelvra::views;

const theme::Palette palette = theme::Palette::for_appearance(0);

void paint(QWidget& widget, QImage& target)
{
    target.fill(Qt::white);
    widget.render(&target, {}, {}, QWidget::DrawChildren);
}

struct GridScreen {
    testing::RecordingOperator calls;
    NoPicturesYet pictures;
    SlideGrid grid{pictures, calls};
    LiveContext context;
    QImage target{1000, 700, QImage::Format_ARGB32_Premultiplied};

    GridScreen()
    {
        grid.resize(1000, 700);
        grid.show();
        grid.sync(std::make_shared<const LiveView>(testing::song_view(100)), context, palette);
        QApplication::processEvents();
    }
};

// The live slide moves: a new view model, the grid synced and painted.
void grid_sync_and_paint(benchmark::State& state)
{
    GridScreen screen;
    std::size_t live = 0;
    for (auto _ : state) {
        auto view = std::make_shared<const LiveView>(testing::live_song_view(100, live++ % 100));
        screen.grid.sync(view, screen.context, palette);
        paint(screen.grid, screen.target);
        benchmark::DoNotOptimize(screen.target.bits());
    }
}
BENCHMARK(grid_sync_and_paint)->Unit(benchmark::kMillisecond);

void grid_scroll_6px(benchmark::State& state)
{
    GridScreen screen;
    int step = 6;
    for (auto _ : state) {
        auto* list = screen.grid.list();
        if (list->scroll() + step > 3000 || list->scroll() + step < 0)
            step = -step;
        list->scroll_to(list->scroll() + step);
        paint(screen.grid, screen.target);
        benchmark::DoNotOptimize(screen.target.bits());
    }
}
BENCHMARK(grid_scroll_6px)->Unit(benchmark::kMillisecond);

// A new preview-video frame every tick.
void audience_region(benchmark::State& state)
{
    AudiencePreview preview;
    preview.resize(288, 200);
    preview.show();
    LiveView view = testing::live_song_view(4, 1);
    view.video = testing::playing_video();
    LiveContext context;
    context.preview_video = true;
    const QImage frame = testing::preview_picture(1280, 720);
    QImage target(288, 200, QImage::Format_ARGB32_Premultiplied);
    std::uint64_t elapsed = 0;
    for (auto _ : state) {
        context.preview_video_frame = frame.copy(); // a new frame each tick
        view.video->elapsed_ms = elapsed += 8;
        preview.sync(view, context, palette);
        paint(preview, target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(audience_region)->Unit(benchmark::kMillisecond);

void operate_screen(benchmark::State& state)
{
    testing::RecordingOperator calls;
    NoPicturesYet pictures;
    testing::OperateScreen screen(calls, pictures);
    screen.resize(1320, 820);
    screen.show();
    const auto context = testing::demo_context();
    LiveView view = testing::demo_service();
    screen.sync(std::make_shared<const LiveView>(view), context, palette);
    QApplication::processEvents();
    QImage target(1320, 820, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.timers[0].remaining_ms -= 1000;
        screen.sync(std::make_shared<const LiveView>(view), context, palette);
        paint(screen, target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(operate_screen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
