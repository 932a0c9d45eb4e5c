// The console window's drawing: a 1320 x 820 window with the keyboard help
// sheet open, built and painted, and the same window switched from the light
// to the dark scheme. The frame log calls a frame slow above 8 ms.

#include "window/kit/appearance.hpp"
#include "window/sheets/keyboard_help.hpp"
#include "window/kit/palette.hpp"
#include "window/toasts.hpp"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace kelvra;

class IdleOperator : public views::OperatorCalls {
public:
    void run_toast_action(const views::ToastAction&) override {}
    void close_sticky_toast() override {}
    void close_keyboard_help() override {}
};

const views::ToastSlots toasts{views::Toast{QStringLiteral("Could not save"),
                                   views::ToastAction{views::ToastAction::Kind::Retry, QStringLiteral("song:4")}, true},
    views::Toast{QStringLiteral("Song exported"), std::nullopt, false}};

// A shown 1320 x 820 window with the toast stack, and the picture it paints into.
struct Window {
    IdleOperator calls;
    QWidget root;
    views::ToastStack* stack = new views::ToastStack(calls, &root);
    QImage target;

    Window()
    {
        root.resize(1320, 820);
        root.show();
        target = QImage(root.size(), QImage::Format_ARGB32_Premultiplied);
    }

    // Builds the sheet and the toasts for `palette` and paints the whole window.
    void sync_and_paint(const theme::Palette& palette)
    {
        qDeleteAll(root.findChildren<QWidget*>(QStringLiteral("keyboard-help-scrim"), Qt::FindDirectChildrenOnly));
        stack->sync(toasts, {}, palette);
        views::keyboard_help::render(root, palette, calls);
        target.fill(palette.bg.color());
        root.render(&target);
    }
};

void window_with_sheet(benchmark::State& state)
{
    Window window;
    const auto palette = theme::Palette::for_appearance(0);
    for (auto _ : state)
        window.sync_and_paint(palette);
}
BENCHMARK(window_with_sheet)->Unit(benchmark::kMillisecond);

// The paint alone, for telling building from drawing.
void paint_with_sheet(benchmark::State& state)
{
    Window window;
    window.sync_and_paint(theme::Palette::for_appearance(0));
    for (auto _ : state)
        window.root.render(&window.target);
}
BENCHMARK(paint_with_sheet)->Unit(benchmark::kMillisecond);

void light_to_dark(benchmark::State& state)
{
    Window window;
    std::uint8_t appearance = 0;
    for (auto _ : state) {
        appearance = appearance == 0 ? 2 : 0;
        theme::sync_appearance(appearance);
        window.sync_and_paint(theme::Palette::for_appearance(appearance));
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
