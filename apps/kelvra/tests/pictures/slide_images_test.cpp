/*
 * Checks SlideImages, which plans the pictures to render, hands them to a worker thread and caches
 * the results under a byte budget. The plan comes from the lists set per Slot through request, the
 * priority, the editor focus, the PictureSources strips, and the tiles painted through picture
 * that fell inside the clip. pump passes the plan to the thread and takes results in, and done is
 * raised when results are ready. Other cases cover failed keys and clear, a change of library, the
 * logged summary, placeholder painting, and the Hurry task that pumps until the live picture
 * arrives.
 */
#include "fake_renderer.hpp"
#include "picture_support.hpp"

#include "pictures/hurry.hpp"
#include "pictures/slide_images.hpp"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace kelvra::console::pictures {
namespace {

using testing::FakeState;
using testing::spec;

constexpr PictureSize small { 64, 36 };
// One 64x36 picture at four bytes a pixel is 9216 bytes, so the fixture's budget of 3 *
// small_bytes holds exactly three.
constexpr std::size_t small_bytes = 64 * 36 * 4;

PictureKey key(const PictureSpec& s, PictureSize size = small)
{
    return PictureKey { s.key, size.width, size.height };
}

struct StoreTest : ::testing::Test {
    std::shared_ptr<FakeState> fake = std::make_shared<FakeState>();
    SlideImages images { testing::fake_renderers(fake), std::chrono::steady_clock::now, 3 * small_bytes };
    PictureSources none;

    // Pumps until `count` pictures or failures came back.
    void settle(const PictureSources& sources, int count, const std::filesystem::path& library = "/library")
    {
        // Counting made pictures and failures together, and adding count to what is already there,
        // makes settle wait only for new outcomes; each round asserts that done was raised before
        // pumping again.
        const auto settled = [&] { return images.made() + images.failed_count(); };
        const std::size_t target = settled() + static_cast<std::size_t>(count);
        images.pump(sources, library);
        while (settled() < target) {
            ASSERT_TRUE(testing::raised(images.done())) << settled() << " of " << target << " came";
            images.pump(sources, library);
        }
    }

    // Each call sets the slot's whole list of requests, all at one size.
    void ask(Slot slot, std::initializer_list<const PictureSpec*> specs, PictureSize size = small)
    {
        std::vector<PictureRequest> items;
        for (const PictureSpec* s : specs)
            items.push_back(PictureRequest { *s, size.width, size.height });
        images.request(slot, items);
    }
};

TEST_F(StoreTest, TheWantedListFollowsTheSlotsTheEditorsAndTheStrips)
{
    std::vector<PictureSpec> editor { spec("e0"), spec("e1"), spec("e2") };
    std::vector<PictureSpec> canvas { spec("c0"), spec("c1") };
    std::vector<PictureSpec> cued { spec("g0"), spec("g1"), spec("g2"), spec("g3") };
    std::vector<PictureSpec> next { spec("n0"), spec("n1") };
    const PictureSpec first = spec("priority");
    const PictureSpec live = spec("typed");
    const PictureSpec look = spec("look");
    const PictureSpec shape = spec("canvas typed");
    images.set_priority(std::make_pair(first, grid_size));
    ask(Slot::Looks, { &look });
    ask(Slot::Canvas, { &shape });
    ask(Slot::Editor, { &live });
    images.set_focus(1);

    QImage device(600, 100, QImage::Format_ARGB32);
    QPainter painter(&device);
    painter.setClipRect(QRect(0, 0, 300, 100));
    // picture records a tile's strip position as visible only when its rectangle meets the
    // painter's clip.
    images.picture(painter, QRectF(200, 0, 100, 50), cued[2], grid_size, StripPosition { Strip::Grid, 2 });
    images.picture(painter, QRectF(300, 0, 100, 50), cued[3], grid_size, StripPosition { Strip::Grid, 3 });

    PictureSources sources;
    sources.editor = editor;
    sources.canvas = canvas;
    sources.canvas_selected = 1;
    sources.cued = cued;
    sources.on_air = 0;
    sources.next = next;
    // Expected order: the priority picture, then the Looks-free slots Editor and Canvas, then the
    // editor strip from focus 1 (its live picture, then 1, 0, 2), the canvas strip from selected
    // slide 1 (live, then 1, 0), the Looks slot, the grid around visible tile 2 rather than on_air
    // 0, and the next strip in its own order.
    const std::vector<PictureKey> expected { key(first, grid_size), key(live), key(shape),
        key(editor[1], live_size), key(editor[1], editor_strip_size), key(editor[0], editor_strip_size),
        key(editor[2], editor_strip_size), key(canvas[1], live_size), key(canvas[1], canvas_strip_size),
        key(canvas[0], canvas_strip_size), key(look), key(cued[2], grid_size), key(cued[1], grid_size),
        key(cued[3], grid_size), key(cued[0], grid_size), key(next[0], grid_size), key(next[1], grid_size) };
    EXPECT_EQ(images.wanted_keys(sources), expected);
    EXPECT_EQ(images.visible(Strip::Grid), (std::set<std::size_t> { 2 })) << "the tile at 300 is outside the clip";
}

TEST_F(StoreTest, AStripOffScreenIsPlannedFromItsFocusOrFromTheFirstSlide)
{
    std::vector<PictureSpec> cued { spec("0"), spec("1"), spec("2"), spec("3") };
    PictureSources sources;
    sources.cued = cued;
    sources.on_air = 2;
    // With no tile painted, the grid is planned around on_air 2 and then its neighbours (2, 1, 3,
    // 0); an on_air past the end falls back to slide 0.
    EXPECT_EQ(images.wanted_keys(sources), (std::vector<PictureKey> { key(cued[2], grid_size),
        key(cued[1], grid_size), key(cued[3], grid_size), key(cued[0], grid_size) }));
    sources.on_air = 9;
    EXPECT_EQ(images.wanted_keys(sources).front(), key(cued[0], grid_size));
}

// Keys typed while another picture is drawn: the newest typed text's picture
// is drawn right after it, before the pictures waiting longer, and the
// earlier key's picture, superseded before it started, not at all.
TEST_F(StoreTest, TheNewestTypedPictureIsDrawnRightAfterTheOneUnderWay)
{
    const PictureSpec look0 = spec("look 0");
    const PictureSpec look1 = spec("look 1");
    const PictureSpec first_key = spec("typed a");
    const PictureSpec second_key = spec("typed ab");
    ask(Slot::Looks, { &look0, &look1 });
    {
        std::lock_guard guard(fake->lock);
        // hold stops the fake inside the first render, "look 0"; both editor requests arrive while
        // it is held, and "typed a" is replaced before it starts.
        fake->hold = true;
    }
    images.pump(none, "/library");
    ASSERT_TRUE(fake->wait_for([&] { return fake->holding; }));
    ask(Slot::Editor, { &first_key });
    images.pump(none, "/library");
    ask(Slot::Editor, { &second_key });
    images.pump(none, "/library");
    fake->release();
    // Three outcomes are awaited: the held look, the newest typed text, then the other look.
    settle(none, 3);
    std::lock_guard guard(fake->lock);
    EXPECT_EQ(fake->drawn_first_lines, (std::vector<std::string> { "look 0", "typed ab", "look 1" }));
}

TEST_F(StoreTest, AnEmptyRequestWithdrawsTheSlotsPictures)
{
    const PictureSpec look = spec("look");
    ask(Slot::Looks, { &look });
    EXPECT_EQ(images.wanted_keys(none).size(), 1u);
    images.request(Slot::Looks, {});
    EXPECT_TRUE(images.wanted_keys(none).empty());
}

TEST_F(StoreTest, PicturesArriveAndAreFoundOnlyAtTheirOwnSize)
{
    const PictureSpec a = spec("a");
    constexpr PictureSize smaller { 32, 18 };
    ask(Slot::Templates, { &a });
    // The same spec asked for at two sizes makes two renders; a lookup at grid_size finds neither
    // of them.
    ask(Slot::Inspector, { &a }, smaller);
    settle(none, 2);
    EXPECT_TRUE(images.get(key(a)));
    EXPECT_TRUE(images.get(key(a, smaller)));
    EXPECT_FALSE(images.get(key(a, grid_size)));
    EXPECT_EQ(images.made(), 2u);
}

TEST_F(StoreTest, APictureLookedUpSurvivesWhenTheBudgetEvicts)
{
    const PictureSpec a = spec("a"), b = spec("b"), c = spec("c"), d = spec("d");
    ask(Slot::Templates, { &a, &b, &c });
    settle(none, 3);
    // Three pictures fill the budget; looking up a makes it the most recently used, so d pushes
    // out b, the oldest one not looked up.
    EXPECT_EQ(images.cached_bytes(), 3 * small_bytes);
    ASSERT_TRUE(images.get(key(a)));
    ask(Slot::Templates, { &d });
    settle(none, 1);
    EXPECT_TRUE(images.get(key(a)));
    EXPECT_FALSE(images.get(key(b))) << "the least recently used goes";
    EXPECT_TRUE(images.get(key(c)));
    EXPECT_TRUE(images.get(key(d)));
    EXPECT_EQ(images.cached_bytes(), 3 * small_bytes);
}

TEST_F(StoreTest, LivePicturesSupersededWhileTypingLeaveTheCache)
{
    SlideImages roomy { testing::fake_renderers(fake), std::chrono::steady_clock::now, picture_budget };
    std::vector<PictureSpec> typed { spec("H"), spec("Ho"), spec("Hol"), spec("Holy") };
    // Each round replaces the Editor request with the next prefix, pumps to hand it over and, once
    // done is raised, pumps again to take the result in, which that pump reports as true.
    for (const PictureSpec& s : typed) {
        const PictureRequest item[] = { { s, small.width, small.height } };
        roomy.request(Slot::Editor, item);
        roomy.pump(none, "/library");
        ASSERT_TRUE(testing::raised(roomy.done()));
        ASSERT_TRUE(roomy.pump(none, "/library"));
    }
    roomy.pump(none, "/library");
    EXPECT_FALSE(roomy.get(key(typed[0])));
    for (std::size_t n = 1; n < typed.size(); ++n)
        EXPECT_TRUE(roomy.get(key(typed[n]))) << n;
    EXPECT_EQ(roomy.retired(), 0u) << "nothing else held the image";
}

TEST_F(StoreTest, AFailedKeyIsNotPlannedAgainUntilClear)
{
    // Every render at the small width now fails.
    fake->failing_width = small.width;
    const PictureSpec a = spec("a");
    ask(Slot::Editor, { &a });
    // live_pending holds while the editor's picture has neither arrived nor failed.
    EXPECT_TRUE(images.live_pending());
    settle(none, 1);
    EXPECT_TRUE(images.failed(key(a)));
    EXPECT_FALSE(images.live_pending()) << "a failed key is settled";
    // Had this pump planned the failed key again, drawn would end with more than two entries;
    // clear is what brings back exactly one more try.
    images.pump(none, "/library");
    fake->failing_width = 0;
    images.clear();
    EXPECT_TRUE(images.live_pending());
    settle(none, 1);
    EXPECT_TRUE(images.get(key(a)));
    EXPECT_FALSE(images.live_pending());
    EXPECT_EQ(fake->drawn.size(), 2u);
}

TEST_F(StoreTest, AnotherLibraryClearsTheStoreAndStartsANewThread)
{
    const PictureSpec a = spec("a");
    ask(Slot::Templates, { &a });
    settle(none, 1);
    ASSERT_TRUE(images.get(key(a)));
    // Pumping with another library path empties the cache and starts a new thread; fake->roots
    // records the library of each renderer made.
    images.pump(none, "/other/library");
    EXPECT_FALSE(images.get(key(a)));
    settle(none, 1, "/other/library");
    EXPECT_TRUE(images.get(key(a)));
    const std::vector<std::filesystem::path> roots { "/library", "/other/library" };
    EXPECT_EQ(fake->roots, roots);
}

TEST(StoreLog, ASummaryAfterThe1st2ndAnd4thPicture)
{
    auto fake = std::make_shared<FakeState>();
    // Each reading 5 ms after the one before: every render takes 5 ms.
    auto ticks = std::make_shared<std::atomic<int>>(0);
    SlideImages images(testing::fake_renderers(fake),
        [ticks] { return std::chrono::steady_clock::time_point {} + std::chrono::milliseconds(5 * (*ticks)++); });
    const PictureSpec specs[] = { spec("a"), spec("b"), spec("c"), spec("d") };
    ::testing::internal::CaptureStderr();
    // Each picture is requested alone and pumped twice; four small pictures are 36864 bytes, which
    // prints as 0.0 MB, and a summary appears after the 1st, 2nd and 4th picture but not after the
    // 3rd.
    for (const PictureSpec& s : specs) {
        const PictureRequest item[] = { { s, small.width, small.height } };
        images.request(Slot::Templates, item);
        images.pump({}, "/library");
        ASSERT_TRUE(testing::raised(images.done()));
        images.pump({}, "/library");
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[pictures] 1 made, 5ms each on average, 0.0 MB cached\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[pictures] 2 made, 5ms each on average, 0.0 MB cached\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("[pictures] 3 made"), std::string::npos) << log;
    EXPECT_NE(log.find("[pictures] 4 made, 5ms each on average, 0.0 MB cached\n"), std::string::npos) << log;
}

TEST_F(StoreTest, AStoreThatWantsNothingStartsNoThread)
{
    images.pump(none, "/library");
    EXPECT_FALSE(images.has_worker());
}

TEST_F(StoreTest, TilesShowPlaceholdersAndEditorTilesKeepTheirLastPicture)
{
    const PictureSpec old_text = spec("Amazing");
    ask(Slot::Templates, { &old_text });
    settle(none, 1);

    QImage device(100, 50, QImage::Format_ARGB32);
    QPainter painter(&device);
    const StripPosition tile { Strip::Editor, 0 };
    // Once rendered, the picture fills the tile with the fake's colour.
    images.picture(painter, QRectF(0, 0, 100, 50), old_text, small, tile);
    EXPECT_EQ(device.pixelColor(10, 10), QColor(testing::fake_red, testing::fake_green, testing::fake_blue));

    const PictureSpec new_text = spec("Amazing grace");
    device.fill(Qt::white);
    // new_text has no picture yet, so the editor tile that last showed a picture draws that one
    // again.
    images.picture(painter, QRectF(0, 0, 100, 50), new_text, small, tile);
    EXPECT_EQ(device.pixelColor(10, 10), QColor(testing::fake_red, testing::fake_green, testing::fake_blue))
        << "the edited slide keeps its previous picture";

    device.fill(Qt::white);
    // A grid tile keeps no last picture, so the same missing picture gives a placeholder instead.
    images.picture(painter, QRectF(0, 0, 100, 50), new_text, small, StripPosition { Strip::Grid, 0 });
    EXPECT_EQ(device.pixelColor(10, 10), QColor(10, 20, 30)) << "the theme's background colour";

    // clear also forgets the editor tile's last picture, so that tile falls back to the
    // placeholder.
    images.clear();
    device.fill(Qt::white);
    images.picture(painter, QRectF(0, 0, 100, 50), old_text, small, tile);
    EXPECT_EQ(device.pixelColor(10, 10), QColor(10, 20, 30));

    PictureSpec on_video = new_text;
    on_video.state.background = show::BackgroundRef::video("loop.mp4", true);
    // With a video background and no strip position, the placeholder takes a fixed colour instead
    // of the theme's.
    images.picture(painter, QRectF(0, 0, 100, 50), on_video, small, std::nullopt);
    EXPECT_EQ(device.pixelColor(10, 10), QColor(28, 28, 30));
}

TEST_F(StoreTest, TheHurryTaskEndsOnceTheLivePictureIsThere)
{
    const PictureSpec typed = spec("Holy");
    ask(Slot::Editor, { &typed });
    QObject window;
    Hurry hurry;
    int steps = 0;
    images.pump(none, "/library");
    // Hurry is tied to the done signal and to window; its step pumps and returns true once no live
    // picture is pending, which ends the task.
    hurry.start(images.done(), &window, [&] {
        ++steps;
        images.pump(none, "/library");
        return !images.live_pending();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The event loop is what runs the steps; twenty seconds bound a hang.
    while (hurry.running() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_FALSE(hurry.running());
    EXPECT_TRUE(images.get(key(typed)));
    EXPECT_GE(steps, 1);
}

TEST_F(StoreTest, TheHurryTaskEndsWhenItsWindowIsGone)
{
    auto window = std::make_unique<QObject>();
    Hurry hurry;
    // This step never reports success, so only the destruction of window can end the task; the
    // later request and pump give done something to raise for.
    hurry.start(images.done(), window.get(), [] { return false; });
    EXPECT_TRUE(hurry.running());
    window.reset();
    const PictureSpec typed = spec("Holy");
    ask(Slot::Editor, { &typed });
    images.pump(none, "/library");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (hurry.running() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_FALSE(hurry.running());
}

}
}
