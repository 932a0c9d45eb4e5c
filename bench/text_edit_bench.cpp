// Catalogue parsing and lookups, and the caret movement that every keystroke
// on a slide text costs.

#include <kelvra/appcore/text/i18n.hpp>
#include <kelvra/appcore/text/text_edit.hpp>
#include <kelvra/appcore/text/text_navigation.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace i18n = kelvra::appcore::i18n;
namespace text_edit = kelvra::appcore::text_edit;

namespace {

void parse_english_catalogue(benchmark::State& state)
{
    const auto text = i18n::catalogue_text(i18n::Lang::En);
    for (auto _ : state)
        benchmark::DoNotOptimize(i18n::parse_catalogue(text));
}
BENCHMARK(parse_english_catalogue);

void look_up_a_key(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(i18n::t_in(i18n::Lang::Nb, "practice.quiz.2.why"));
}
BENCHMARK(look_up_a_key);

void fill_placeholders(benchmark::State& state)
{
    i18n::set_current_language(i18n::Lang::En);
    for (auto _ : state)
        benchmark::DoNotOptimize(i18n::tf("package.opened_updated",
            {{"service", "Sunday"}, {"added", "3"}, {"updated", "1"}, {"kept", "12"}, {"backup", "Backup"}}));
}
BENCHMARK(fill_placeholders);

// A slide of four lines, the caret at the end: the longest text looked at.
const std::string slide_text = "Amazing grace! How sweet the sound\nThat saved a wretch like me!\n"
                               "I once was lost, but now am found,\nWas blind, but now I see.";

// Passing `slide_text.size()` puts the caret just past the last byte, so each call steps back from
// the very end of the four-line text, as a caret at the end of the slide would.
void step_back_one_grapheme(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(text_edit::prev_grapheme(slide_text, slide_text.size()));
}
BENCHMARK(step_back_one_grapheme);

// Like the grapheme step, this starts from `slide_text.size()`, so it measures one word step back
// from the end of the final line.
void step_back_one_word(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(text_edit::prev_word(slide_text, slide_text.size()));
}
BENCHMARK(step_back_one_word);

void type_a_slide(benchmark::State& state)
{
    for (auto _ : state) {
        // A new `TextEdit` is made each iteration, so every run types the whole slide from empty;
        // reusing one would make the text grow across iterations.
        text_edit::TextEdit edit;
        // Each byte goes in as its own one-character `string_view` over `c`, one `replace` call
        // per character, with `std::nullopt` as the first argument.
        for (const char c : slide_text)
            edit.replace(std::nullopt, std::string_view(&c, 1), text_edit::EditKind::Insert);
        benchmark::DoNotOptimize(edit.text);
    }
}
BENCHMARK(type_a_slide);

}

BENCHMARK_MAIN();
