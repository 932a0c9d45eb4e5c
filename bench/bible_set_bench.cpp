// The core's Bible set: typeahead with the index ready (aim under 1 ms),
// the slides of John 3:16-21 in the default look, and taking the three
// built-in translations in.

#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/bible/bundled.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace kelvra;

const std::vector<bible::Translation>& builtins()
{
    static const std::vector<bible::Translation> loaded = bible::load_all();
    return loaded;
}

appcore::bible::Bibles ready_set()
{
    appcore::bible::Bibles bibles;
    for (const bible::Translation& translation : builtins())
        bibles.insert_builtin(translation);
    bibles.warm_up(std::nullopt);
    (void)bibles.typeahead("web", "love", 40); // takes the index
    return bibles;
}

void typeahead(benchmark::State& state, const char* query)
{
    appcore::bible::Bibles bibles = ready_set();
    for (auto _ : state)
        benchmark::DoNotOptimize(bibles.typeahead("web", query, 40));
}
BENCHMARK_CAPTURE(typeahead, reference, "John 3:16")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeahead, word, "love")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeahead, words, "god so loved the world")->Unit(benchmark::kMicrosecond);

void slides_john_3_16_21(benchmark::State& state)
{
    appcore::bible::Bibles bibles = ready_set();
    const std::vector<bible::RefRange> passage { { bible::BookId::John, { 3, 16 }, { 3, 21 } } };
    model::Theme look;
    look.safe_area_pct = 5;
    (void)bibles.slides("web", passage, look, true); // builds the layouter
    bool numbers = false;
    for (auto _ : state) {
        // Alternating the numbers misses the one-entry cache every time.
        numbers = !numbers;
        benchmark::DoNotOptimize(bibles.slides("web", passage, look, numbers));
    }
}
BENCHMARK(slides_john_3_16_21)->Unit(benchmark::kMillisecond);

// What the pump does with the loader's result: the built-ins go into an
// empty set.
void take_builtins(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<bible::Translation> copies = builtins();
        appcore::bible::Bibles bibles;
        state.ResumeTiming();
        bibles.set_remote({}, {});
        for (bible::Translation& translation : copies)
            bibles.insert_builtin(std::move(translation));
        benchmark::DoNotOptimize(bibles.active(std::nullopt));
        state.PauseTiming();
        copies.clear();
        { appcore::bible::Bibles gone = std::move(bibles); }
        state.ResumeTiming();
    }
}
BENCHMARK(take_builtins)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
