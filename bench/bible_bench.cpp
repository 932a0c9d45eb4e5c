// The Bible library's main roads: importing a whole Bible from OSIS, a typed
// reference to its verses, a one-word search, building the search index and
// what it holds, loading the built-in translations and what they hold, and
// the slides of a chapter.
#include "kelvra/bible/bundled.hpp"
#include "kelvra/bible/import.hpp"
#include "kelvra/bible/reference.hpp"
#include "kelvra/bible/search.hpp"
#include "kelvra/bible/slides.hpp"
#include "kelvra/layout/builtin_fonts.hpp"

#include <benchmark/benchmark.h>

#include <sstream>

#include <malloc.h>

namespace {

using namespace kelvra::bible;

// The translations are loaded once, on the first call, into a function-local static that every
// benchmark here shares.
const std::vector<Translation>& translations()
{
    static const std::vector<Translation> loaded = load_all();
    return loaded;
}

const Translation& bokmal()
{
    // This relies on the order load_all returns, with index 0 used here and index 2 in english().
    // If that order changes, so does the Bible these benchmarks measure.
    return translations()[0];
}

const Translation& english()
{
    return translations()[2];
}

// Only &, < and > are escaped. The text is placed only between tags and never inside attribute
// quotes, so quotes pass through unchanged.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
    return out;
}

// The translation as OSIS: verses as elements of their own, or as milestones
// with the text between them.
std::string osis_document(const Translation& translation, bool milestones)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osis><osisText osisIDWork=\"Bench\" "
                      "xml:lang=\"en\"><header><work osisWork=\"Bench\"><title>Bench</title></work></header>\n";
    for (const Book& book : translation.books) {
        // osis_code gives the book's prefix for every chapter and verse id under it.
        const std::string code(osis_code(book.id));
        out += "<div type=\"book\" osisID=\"" + code + "\">\n";
        for (std::size_t chapter = 0; chapter < book.chapters.size(); ++chapter) {
            // Chapter and verse indexes are zero-based but written one-based. Chapter index 2 and
            // verse index 15 give "<code>.3.16".
            const std::string chapter_id = code + "." + std::to_string(chapter + 1);
            out += "<chapter osisID=\"" + chapter_id + "\">\n";
            for (std::size_t verse = 0; verse < book.chapters[chapter].size(); ++verse) {
                const std::string id = chapter_id + "." + std::to_string(verse + 1);
                const std::string text = escaped(book.chapters[chapter][verse]);
                // In the milestone form, an empty sID element opens the verse, the text follows,
                // and an empty eID element with the same id closes it.
                if (milestones)
                    out += "<verse sID=\"" + id + "\" osisID=\"" + id + "\"/>" + text + "<verse eID=\"" + id + "\"/>\n";
                else
                    out += "<verse osisID=\"" + id + "\">" + text + "</verse>\n";
            }
            out += "</chapter>\n";
        }
        out += "</div>\n";
    }
    return out + "</osisText></osis>\n";
}

void import_osis(benchmark::State& state, bool milestones)
{
    // The document is built once before the loop, so only reading is timed.
    const std::string document = osis_document(english(), milestones);
    for (auto _ : state) {
        // A new stream is made on each iteration because reading consumes it.
        std::istringstream in(document);
        auto translation = import::read_osis(in);
        benchmark::DoNotOptimize(translation);
    }
    // Bytes processed are the document size times the number of iterations, so the report shows
    // the reading rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void BM_ImportOsisContainers(benchmark::State& state)
{
    import_osis(state, false);
}
BENCHMARK(BM_ImportOsisContainers)->Unit(benchmark::kMillisecond);

void BM_ImportOsisMilestones(benchmark::State& state)
{
    import_osis(state, true);
}
BENCHMARK(BM_ImportOsisMilestones)->Unit(benchmark::kMillisecond);

void BM_ReferenceToVerses(benchmark::State& state)
{
    for (auto _ : state) {
        // The reference is parsed inside the loop, so the timing covers both parsing and the verse
        // lookup for each range.
        const auto ranges = parse_reference("Joh 3,16-18.20");
        for (const RefRange& range : *ranges) {
            auto verses = range_verses(bokmal(), range);
            benchmark::DoNotOptimize(verses);
        }
    }
}
BENCHMARK(BM_ReferenceToVerses)->Unit(benchmark::kMicrosecond);

void search_one_word(benchmark::State& state, std::string_view word)
{
    // This static index is built on the first call, before that benchmark's loop, and both search
    // benchmarks share it. Building it is therefore never timed.
    static const SearchIndex index = SearchIndex::build(bokmal());
    for (auto _ : state) {
        auto hits = index.search(bokmal(), word, 40);
        benchmark::DoNotOptimize(hits);
    }
}

void BM_SearchKjaerlighet(benchmark::State& state)
{
    search_one_word(state, "kjærlighet");
}
BENCHMARK(BM_SearchKjaerlighet)->Unit(benchmark::kMicrosecond);

void BM_SearchGud(benchmark::State& state)
{
    search_one_word(state, "Gud");
}
BENCHMARK(BM_SearchGud)->Unit(benchmark::kMicrosecond);

void BM_BuildIndex(benchmark::State& state)
{
    for (auto _ : state) {
        auto index = SearchIndex::build(bokmal());
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// What one built-in translation's search index holds once built, as malloc
// counts it.
void BM_IndexMemory(benchmark::State& state)
{
    // range(0) comes from DenseRange(0, 2), so this runs once for each of translations 0, 1 and 2.
    const Translation& translation = translations()[static_cast<std::size_t>(state.range(0))];
    double held = 0;
    for (auto _ : state) {
        // uordblks is the number of bytes malloc has in use. The index is still alive at the
        // second reading, so the difference is what it holds.
        const std::size_t before = ::mallinfo2().uordblks;
        const SearchIndex index = SearchIndex::build(translation);
        held = static_cast<double>(::mallinfo2().uordblks - before);
        benchmark::DoNotOptimize(index);
    }
    state.SetLabel(translation.id);
    // Dividing by 1 << 20, which is 1,048,576 bytes, gives MiB.
    state.counters["held_MiB"] = held / (1 << 20);
}
// One iteration per translation is enough for a memory figure.
BENCHMARK(BM_IndexMemory)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// What one built-in translation holds once loaded, as malloc counts it.
void BM_TranslationMemory(benchmark::State& state)
{
    const Bundled& bundled = bundled_translations()[static_cast<std::size_t>(state.range(0))];
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = ::mallinfo2().uordblks;
        // The loaded translation is still alive when uordblks is read again, so the difference is
        // its own memory.
        const auto translation = bundled.load();
        held = static_cast<double>(::mallinfo2().uordblks - before);
        benchmark::DoNotOptimize(translation);
    }
    state.SetLabel(std::string(bundled.id));
    state.counters["held_MiB"] = held / (1 << 20);
}
BENCHMARK(BM_TranslationMemory)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadAll(benchmark::State& state)
{
    for (auto _ : state) {
        // This call is not cached, so each iteration loads all the translations anew.
        auto loaded = load_all();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);

void BM_SlidesOfJohn3(benchmark::State& state)
{
    // The layouter is built once outside the loop, so its font setup is not timed.
    kelvra::layout::Layouter layouter
        = kelvra::layout::Layouter::from_db(kelvra::layout::system_fonts(), kelvra::layout::builtin_fonts());
    kelvra::layout::TextStyle style;
    style.family = "Inter";
    style.size_pt = 64;
    style.min_size_pt = 64;
    style.line_height = 1.2f;
    // The range is John 3:1 to 3:21, the whole chapter.
    const std::vector<RefRange> ranges { RefRange { BookId::John, { 3, 1 }, { 3, 21 } } };
    for (auto _ : state) {
        // Slides are laid out into a 1728 by 760 area.
        auto slides = verse_slides(bokmal(), ranges, layouter, style, 1728, 760);
        benchmark::DoNotOptimize(slides);
    }
}
BENCHMARK(BM_SlidesOfJohn3)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
