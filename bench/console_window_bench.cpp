// The console window's drawing: the 1320 x 820 window shell with the
// keyboard help sheet open and two toasts, synced and painted, and the same
// window switched from the light to the dark scheme. The frame log calls a
// frame slow above 8 ms.

#include "recording_operator.hpp"
#include "window/kit/appearance.hpp"
#include "window/window_shell.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kelvra;

// A shown window on a stand-in Operator, and the picture it paints into.
struct Window {
    QObject owner;
    views::testing::RecordingOperator calls;
    std::uint8_t appearance = 0;
    std::unique_ptr<app::WindowShell> shell;
    QImage target;

    Window()
    {
        calls.state.presenting = true;
        calls.state.sheets.keyboard_help = true;
        appcore::LibraryRow song;
        song.title = "Amazing Grace";
        calls.state.view.library_rows.rows = std::make_shared<const std::vector<appcore::LibraryRow>>(std::vector{song});
        calls.state.toasts.sticky = appcore::Toast{"Could not save", appcore::toast_action::Retry{}, true};
        calls.state.toasts.transient = appcore::Toast::from("Song exported");
        shell = std::make_unique<app::WindowShell>(owner, calls, [this] { return appearance; }, false);
        shell->resize(1320, 820);
        shell->show();
        QCoreApplication::processEvents();
        target = QImage(shell->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void sync_and_paint()
    {
        shell->sync();
        shell->render(&target);
    }
};

void window_with_sheet(benchmark::State& state)
{
    Window window;
    for (auto _ : state)
        window.sync_and_paint();
}
BENCHMARK(window_with_sheet)->Unit(benchmark::kMillisecond);

// The paint alone, for telling syncing from drawing.
void paint_with_sheet(benchmark::State& state)
{
    Window window;
    window.sync_and_paint();
    for (auto _ : state)
        window.shell->render(&window.target);
}
BENCHMARK(paint_with_sheet)->Unit(benchmark::kMillisecond);

void light_to_dark(benchmark::State& state)
{
    Window window;
    for (auto _ : state) {
        window.appearance = window.appearance == 0 ? 2 : 0;
        theme::sync_appearance(window.appearance);
        window.sync_and_paint();
    }
}
BENCHMARK(light_to_dark)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
