// The running-order builder of a 300-entry service, offscreen: a refresh
// after one entry moved (one splice of the list, the inspector kept), and a
// switch to another service of the same length (the list reset, the
// inspector rebuilt). Each is a sync from a new view model and a paint.

#include "recording_operator.hpp"

#include "views/builder/program_builder.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace kelvra;
using namespace kelvra::views;

const theme::Palette palette = theme::Palette::for_appearance(0);

builder::ProgramView service(std::size_t entries)
{
    builder::ProgramView view;
    view.service = model::ItemId::generate();
    view.name = "Sunday";
    for (std::size_t i = 0; i < entries; ++i) {
        builder::ProgramRow row;
        row.index = i;
        row.kind = i % 10 == 0 ? appcore::EntryKind::Heading : appcore::EntryKind::Song;
        row.title = "Entry " + std::to_string(i);
        if (row.kind != appcore::EntryKind::Heading) {
            row.item = model::ItemId::generate();
            row.slides = 6;
            row.chips = { { "V1", false }, { "C", false }, { "V2", false } };
        }
        row.focused = i == 1;
        view.rows.push_back(row);
    }
    view.entry_count = entries - entries / 10;
    view.ready_count = view.entry_count;
    return view;
}

void put(testing::RecordingOperator& calls, builder::ProgramView view)
{
    appcore::ServiceView shown;
    shown.id = view.service;
    shown.title = view.name;
    calls.state.view.service = shown;
    calls.state.view.program = std::move(view);
}

struct Screen {
    testing::RecordingOperator calls;
    NoPicturesYet pictures;
    builder::QtTimers timers;
    builder::ProgramBuilder builder { calls, pictures, timers };
    QImage target { 1060, 760, QImage::Format_ARGB32_Premultiplied };

    Screen()
    {
        builder.resize(1060, 760);
        builder.show();
    }
    void draw()
    {
        builder.sync(palette);
        target.fill(Qt::white);
        builder.render(&target, {}, {}, QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.bits());
    }
};

// One entry moved to the other end and back, in turns.
void refresh_after_move(benchmark::State& state)
{
    Screen screen;
    builder::ProgramView before = service(300);
    builder::ProgramView after = before;
    std::rotate(after.rows.begin() + 5, after.rows.begin() + 6, after.rows.end());
    for (std::size_t i = 0; i < after.rows.size(); ++i)
        after.rows[i].index = i;
    put(screen.calls, before);
    screen.draw();
    QApplication::processEvents();
    bool moved = false;
    for (auto _ : state) {
        put(screen.calls, moved ? before : after);
        moved = !moved;
        screen.draw();
    }
}
BENCHMARK(refresh_after_move)->Unit(benchmark::kMillisecond);

// Another service of 300 entries in turns.
void switch_service(benchmark::State& state)
{
    Screen screen;
    const builder::ProgramView one = service(300);
    const builder::ProgramView two = service(300);
    bool first = true;
    for (auto _ : state) {
        put(screen.calls, first ? one : two);
        first = !first;
        screen.draw();
        QApplication::processEvents(); // the replaced inspector goes
    }
}
BENCHMARK(switch_service)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
