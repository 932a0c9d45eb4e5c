// The text work of the renderer for one state, without drawing: fitting the
// audience and stage scenes, and laying out the lines of each text block
// that fall on a 1920 x 1080 output. One iteration is one state taken.

#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/layers.hpp"
#include "kelvra/render/stage.hpp"
#include "kelvra/render/text_layout.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kelvra;

// The function-local static builds the layout with the built-in fonts on the first call only;
// every benchmark then shares it, so font loading is never timed.
render::TextLayout& shared_text()
{
    static render::TextLayout text = render::TextLayout::with_builtin_fonts();
    return text;
}

std::vector<std::string> song_lines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("Line " + std::to_string(i) + " of a song that goes on and on, sung by everyone alike");
    return lines;
}

show::OutputState lyric_state(std::vector<std::string> lines)
{
    show::OutputState state;
    show::SlideContent slide;
    slide.lines = std::move(lines);
    // The same slide is set as the audience slide and as the stage's current and next slide, so
    // both scenes have the full set of lines to fit.
    state.audience.slide = slide;
    state.stage.current = slide;
    state.stage.next = slide;
    return state;
}

// Lays out the visible lines of every text of the scene, as drawing does.
void lay_out_texts(const render::SceneSpec& spec, render::TextLayout& text)
{
    for (const render::Layer& layer : spec.layers) {
        for (const render::TextItem& item : layer.texts) {
            // The weight is fixed at 400; every other field is copied from the text item the scene
            // produced.
            const layout::Block block { item.lines, item.family, item.rect.x, item.rect.y, item.rect.w, item.rect.h,
                item.size, item.line_height, item.tracking, 400, item.italic, item.tabular, item.align, item.valign };
            const layout::ShapedBlock shaped
                = layout::shape_block(text.layouter(), block, 1, 0, 0, layout::Rows { -24, 1080 + 24 });
            benchmark::DoNotOptimize(shaped.buffer());
        }
    }
}

void take_state(benchmark::State& bench, const show::OutputState& state)
{
    render::TextLayout& text = shared_text();
    // The themes and the assets path are made once, before the loop. The system temporary folder
    // stands as the assets folder, and the audience scene gets only the first theme while the
    // stage gets the whole list.
    const std::vector<model::Theme> themes = model::bundled_themes();
    const std::filesystem::path assets = std::filesystem::temp_directory_path();
    for (auto _ : bench) {
        const render::SceneSpec audience = render::audience_scene(state, themes.front(), std::nullopt, assets, text);
        const render::SceneSpec stage = render::stage_scene(state, themes, std::nullopt, assets, text);
        lay_out_texts(audience, text);
        lay_out_texts(stage, text);
    }
}

void slide_of_5000_lines(benchmark::State& bench)
{
    // The lines and the state are built before `take_state` starts its loop, so building 5,000
    // lines is not part of the time.
    take_state(bench, lyric_state(song_lines(5'000)));
}
BENCHMARK(slide_of_5000_lines)->Unit(benchmark::kMillisecond);

void slide_of_100000_lines(benchmark::State& bench)
{
    take_state(bench, lyric_state(song_lines(100'000)));
}
BENCHMARK(slide_of_100000_lines)->Unit(benchmark::kMillisecond);

void line_of_100000_characters(benchmark::State& bench)
{
    // This is a single line of 100,000 'W' characters with no spaces to break at.
    take_state(bench, lyric_state({ std::string(100'000, 'W') }));
}
BENCHMARK(line_of_100000_characters)->Unit(benchmark::kMillisecond);

void message_of_10_megabytes(benchmark::State& bench)
{
    std::string words;
    // Numbered phrases are appended until the text reaches at least 10,000,000 bytes; the last
    // phrase can take it a little past that.
    for (int i = 0; words.size() < 10'000'000; ++i)
        words += "Hallelujah praise him " + std::to_string(i) + " ";
    show::OutputState state = lyric_state({ "Welcome" });
    // The same long text is the audience message and the stage message, so both scenes lay it out.
    state.audience.message = words;
    state.stage.stage_message = words;
    take_state(bench, state);
}
BENCHMARK(message_of_10_megabytes)->Unit(benchmark::kMillisecond);


// The band layout's strip of the arrangement, with an entry for each line.
void arrangement_of_100000_entries(benchmark::State& bench)
{
    show::OutputState state = lyric_state({ "Welcome" });
    state.stage.layout = show::StageLayout::Band;
    for (int i = 0; i < 100'000; ++i)
        state.stage.arrangement_strip.push_back("Verse " + std::to_string(i));
    // Entry 50,000 is marked live, which sits in the middle of the 100,000-entry strip.
    state.stage.arrangement_live = 50'000;
    take_state(bench, state);
}
BENCHMARK(arrangement_of_100000_entries)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
