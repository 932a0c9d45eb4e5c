// The show's copy-compare-publish rule: every operation copies the whole
// output state and compares it with the one on air. Measured for a live
// song slide with a stage full of timers, once for a tick that changes
// nothing visible and once for stepping to the next slide.

#include "kelvra/model/song.hpp"
#include "kelvra/show/show.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kelvra;
using namespace std::chrono_literals;

model::Song sample_song()
{
    model::Song song = model::Song::create({ "Deilig er jorden", {}, "\u00A9 Fritt", {}, {}, {} });
    for (int verse = 1; verse <= 6; ++verse) {
        model::Section section;
        section.id = model::SectionId::generate();
        section.label = "Vers " + std::to_string(verse);
        for (int line = 0; line < 4; ++line)
            section.lines.push_back("These are the words of line " + std::to_string(line) + " sung with joy");
        song.sections.push_back(std::move(section));
        song.arrangement.push_back(song.sections.back().id);
    }
    return song;
}

show::Show live_show(const show::Now& now)
{
    show::Show show;
    const model::Song song = sample_song();
    show.focus_song(model::ItemId::generate(), song, song.arrangement, model::ItemId::generate());
    for (int timer = 0; timer < 6; ++timer)
        show.start_timer(show.add_timer_with("Timer " + std::to_string(timer), show::TimerKind::elapsed(), true, false),
                         now);
    show.trigger(0, now);
    return show;
}

void tick_without_change(benchmark::State& state)
{
    const show::Now now { show::Instant {} + 1h, nullptr };
    show::Show show = live_show(now);
    for (auto _ : state) {
        show.tick(now);
        benchmark::DoNotOptimize(show.state().revision);
    }
}
BENCHMARK(tick_without_change);

void next_slide(benchmark::State& state)
{
    const show::Now now { show::Instant {} + 1h, nullptr };
    show::Show show = live_show(now);
    std::uint64_t index = 0;
    const std::uint64_t count = show.cues()->slides.size();
    for (auto _ : state) {
        index = (index + 1) % count;
        show.trigger(index, now);
        benchmark::DoNotOptimize(show.state().revision);
    }
}
BENCHMARK(next_slide);

}

BENCHMARK_MAIN();
