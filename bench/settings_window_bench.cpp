// Opening the settings window: the sound outputs read from mpv for the
// renderer's driver, the sheet built with its seven panes, shown and drawn
// once. The operator waits for this after the settings key.

#include "recording_host.hpp"
#include "views/settings/settings_sheet.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <clocale>

namespace {

using namespace kelvra;
using namespace kelvra::views::settings;

void open_settings_window(benchmark::State& state)
{
    testing::RecordingHost host;
    host.values.displays = {{"DP-1", "Built-in", 1920, 1080, 0, 0, 1}, {"DP-2", "Projector", 1920, 1080, 1920, 0, 1}};
    host.values.machine.screens = {{"DP-2"}, {}};
    host.values.library.church_name = "City Church";
    testing::HeldServices held;
    QImage target(620, 470, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        SheetServices services = held.services();
        services.audio = system_services().audio;
        SettingsSheet sheet(&host, std::move(services));
        sheet.resize(620, 470);
        sheet.show();
        QCoreApplication::processEvents();
        sheet.render(&target);
        benchmark::DoNotOptimize(sheet.audio_devices().size());
    }
}
BENCHMARK(open_settings_window)->Unit(benchmark::kMillisecond);

// The audio-device list alone.
void list_audio_outputs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(media::SystemAudio::from_environment().output_devices());
}
BENCHMARK(list_audio_outputs)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // mpv refuses to start under another one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
