/*
 * Tests a layouter handle that a background thread can build and warm with text styles while users
 * may take it at any time, and also the choice of styles to warm from a set of themes. The builder
 * lambdas count their runs, so each test can show whether the layouter was built once or twice. A
 * user's lock() either takes the thread's layouter, marking the handle hurried so that warming
 * stops, or builds one itself when the thread ended without one. Copies share one layouter, and
 * the end of the last handle waits for the thread.
 */
#include "kelvra/appcore/slides/shared_layouter.hpp"

#include "kelvra/layout/builtin_fonts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvra::appcore {
namespace {

// Builds over the system fonts plus the built-in ones; every builder below returns this.
layout::Layouter fonts()
{
    return layout::Layouter::from_db(layout::system_fonts(), layout::builtin_fonts());
}

layout::TextStyle style(std::string family, float size = 72, bool bold = false)
{
    return layout::TextStyle { .family = std::move(family), .weight = std::nullopt, .size_pt = size,
        .min_size_pt = 28, .line_height = 1.2f, .bold = bold, .italic = false, .uppercase = false };
}

// Sizes cycle from 20 to 69 points, so ten thousand styles make a warm-up far too long to finish
// during a test.
std::vector<layout::TextStyle> many_styles(std::size_t count)
{
    std::vector<layout::TextStyle> styles;
    for (std::size_t index = 0; index < count; ++index)
        styles.push_back(style("Inter", 20.0f + static_cast<float>(index % 50)));
    return styles;
}

// Taking the lock either marks a building thread as hurried or, with no layouter yet, builds one.
// Returns true when the line fits 1600 by 900 without overflow.
bool fits(const SharedLayouter& shared)
{
    return !shared.lock()->fit_cased("Amazing grace", style("Inter"), 1600, 900).overflow;
}

// A user arriving while the thread still builds stops the warm-up before its
// first style and takes the thread's layouter: nothing is built twice.
TEST(SharedLayouter, AUserBeforeTheHandOverHurriesTheThreadAndTakesItsLayouter)
{
    std::atomic<int> builds { 0 };
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    const SharedLayouter shared([&] {
        ++builds;
        // Holds the build until the user has hurried the thread, so the lock below is sure to
        // arrive before the hand-over.
        opened.wait();
        return fonts();
    });
    shared.preload_warm(many_styles(10000));
    std::thread opener([&] {
        // Spins until the user's lock() has set the hurried flag, then releases the blocked
        // builder.
        while (!shared.hurried())
            std::this_thread::yield();
        gate.set_value();
    });
    EXPECT_TRUE(fits(shared));
    opener.join();
    EXPECT_EQ(builds.load(), 1);
    // Zero warmed styles shows that, once hurried, the warm-up stopped before its first style.
    EXPECT_EQ(shared.warmed(), 0u);
    EXPECT_TRUE(shared.built());
}

// Left alone, the thread fits every style of the first call; a second call
// starts nothing, and the first user takes the layouter without building.
TEST(SharedLayouter, TheThreadWarmsEveryStyleOnceAndASecondCallStartsNothing)
{
    std::atomic<int> builds { 0 };
    const SharedLayouter shared([&] {
        ++builds;
        return fonts();
    });
    shared.preload_warm({ style("Inter"), style("Inter", 48, true), style("Inter", 30) });
    shared.preload_warm(many_styles(50));
    // Only the three styles of the first call are counted; the fifty of the second call never
    // start.
    while (shared.warmed() < 3)
        std::this_thread::yield();
    EXPECT_FALSE(shared.hurried());
    EXPECT_TRUE(fits(shared));
    EXPECT_EQ(builds.load(), 1);
    EXPECT_EQ(shared.warmed(), 3u);
}

TEST(SharedLayouter, AThreadEndingWithoutItsLayouterLeavesTheBuildToTheUser)
{
    std::atomic<int> builds { 0 };
    const SharedLayouter shared([&] {
        // The first run, on the warm-up thread, throws and leaves no layouter, so the user's lock
        // runs the builder a second time.
        if (++builds == 1)
            throw std::runtime_error("no fonts");
        return fonts();
    });
    shared.preload_warm({ style("Inter") });
    EXPECT_TRUE(fits(shared));
    EXPECT_EQ(builds.load(), 2);
}

TEST(SharedLayouter, WithoutAWarmUpTheFirstUserBuildsAndLaterOnesShare)
{
    std::atomic<int> builds { 0 };
    const SharedLayouter shared([&] {
        ++builds;
        return fonts();
    });
    // Copies share one layouter, so the second fits() does not build again.
    const SharedLayouter copy = shared;
    EXPECT_FALSE(shared.built());
    EXPECT_TRUE(fits(shared));
    EXPECT_TRUE(fits(copy));
    // A warm-up asked for after the layouter was built warms nothing.
    shared.preload_warm({ style("Inter") });
    EXPECT_EQ(builds.load(), 1);
    EXPECT_EQ(shared.warmed(), 0u);
}

// The program may end right after start-up: the last handle waits for the
// thread, which stops warming, instead of leaving it to the teardown.
TEST(SharedLayouter, TheLastHandleWaitsForTheThreadToEnd)
{
    // Held by a shared pointer so the flag outlives the handle and can be read after the scope
    // ends.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        const SharedLayouter shared([finished] {
            layout::Layouter built = fonts();
            finished->store(true);
            return built;
        });
        shared.preload_warm(many_styles(10000));
    }
    // True only because the end of the last handle waited for the builder to return.
    EXPECT_TRUE(finished->load());
}

model::Theme theme(std::map<model::TextRole, model::TextStyleSpec> styles)
{
    model::Theme made;
    made.id = model::ItemId::generate();
    made.styles = std::move(styles);
    return made;
}

model::TextStyleSpec spec(std::string family, float size, bool bold = false, std::optional<std::uint16_t> weight = {})
{
    model::TextStyleSpec made;
    made.family = std::move(family);
    made.size_pt = size;
    made.min_size_pt = 20;
    made.line_height = 1.2f;
    made.bold = bold;
    made.weight = weight;
    return made;
}

// Labels a style by family, bold and weight, leaving out the size, so that faces can be compared.
std::vector<std::string> families(const std::vector<layout::TextStyle>& styles)
{
    std::vector<std::string> out;
    for (const layout::TextStyle& style : styles)
        out.push_back(style.family + (style.bold ? " bold" : "") + (style.weight ? " " + std::to_string(*style.weight) : ""));
    return out;
}

using model::TextRole;

TEST(WarmUpStyles, TheDefaultThemeFirstAndEachFaceOnce)
{
    const std::vector<model::Theme> themes {
        theme({ { TextRole::Lyric, spec("Inter", 72) } }),
        theme({ { TextRole::Lyric, spec("Inter", 60, true) } }),
        theme({ { TextRole::Lyric, spec("Lora", 64) } }),
        theme({ { TextRole::Lyric, spec("Inter", 40) } }), // another size only
        theme({ { TextRole::Body, spec("Oswald", 50, false, 500) } }), // no lyric style: its body
        theme({ { TextRole::Title, spec("Lora", 90, true) } }), // neither: the fallback
        theme({ { TextRole::Lyric, spec("Oswald", 50, false, 600) } }),
    };
    // The default theme's face comes first, and the others follow in theme order, each face once.
    // The 40-point Inter repeats a face, the Oswald body style stands in for a missing lyric
    // style, and the title-only theme's fallback adds no new face.
    EXPECT_EQ(families(warm_up_styles(themes, themes[2].id)),
        (std::vector<std::string> { "Lora", "Inter", "Inter bold", "Oswald 500", "Oswald 600" }));
    EXPECT_EQ(families(warm_up_styles(themes, std::nullopt)).front(), "Inter");
    // An absent or unknown default id leaves the themes in their own order, so the first face is
    // Inter.
    EXPECT_EQ(families(warm_up_styles(themes, model::ItemId::generate())).front(), "Inter");
    EXPECT_TRUE(warm_up_styles({}, std::nullopt).empty());
    const std::vector<model::Theme> bare { theme({}) };
    // A theme with no styles at all still gives one style: the fallback.
    EXPECT_EQ(warm_up_styles(bare, std::nullopt).front().size_pt, model::fallback_style().size_pt);
}

}
}
