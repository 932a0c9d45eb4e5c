/*
 * Checks the background picture worker by spawning a Worker over a fake renderer. The fake's
 * shared FakeState records what was drawn, how many renderers were made and are still alive, and
 * can hold a render part-way, refuse to make a renderer or fail at one width. Jobs go in through
 * hand_over together with the cache and the failed set. Results come back through take_results,
 * and the done and wake signals show when there is something to read. The worker's thread and its
 * renderer end through finish, by dropping the Worker, or through the idle delay given to spawn.
 */
#include "fake_renderer.hpp"
#include "picture_support.hpp"

#include "pictures/picture_thread.hpp"

#include <gtest/gtest.h>

namespace kelvra::console::pictures {
namespace {

using testing::FakeState;
using testing::spec;

struct ThreadTest : ::testing::Test {
    // The renderers made by the factory share this state with the test, which reads counters such
    // as made, alive and drawn_first_lines and steers the fake through hold, refuse and
    // failing_width.
    std::shared_ptr<FakeState> fake = std::make_shared<FakeState>();
    Signal done;
    Signal wake;
    PictureCache cache;
    KeySet failed;

    // Spawns with only the library path, the renderer factory and the two signals; the idle tests
    // call spawn themselves to pass a clock and an idle delay.
    Worker start() { return spawn("/library", testing::fake_renderers(fake)("/library"), done, wake); }

    // take_results can hand back several results at once, so the ones next has not returned yet
    // wait here in arrival order.
    std::deque<Done> arrived;

    // The next result, waiting for the thread's signal when none is there.
    Done next(Worker& worker)
    {
        while (arrived.empty()) {
            for (Done& result : worker.take_results())
                arrived.push_back(std::move(result));
            // A round that brings no result goes on only while done reports a raise; otherwise the
            // test fails and gets an empty Done instead of looping forever.
            if (arrived.empty() && !testing::raised(done)) {
                ADD_FAILURE() << "no result came";
                return Done {};
            }
        }
        Done result = std::move(arrived.front());
        arrived.pop_front();
        return result;
    }
};

// Builds one Wanted per spec, keyed by the spec's key at the given size (64x36 unless told
// otherwise); each Wanted points into specs, so the specs must outlive the list.
std::vector<Wanted> wanted_of(std::span<const PictureSpec> specs, std::uint32_t width = 64, std::uint32_t height = 36)
{
    std::vector<Wanted> list;
    for (const PictureSpec& s : specs)
        list.push_back(Wanted { PictureKey { s.key, width, height }, &s });
    return list;
}

TEST_F(ThreadTest, ATransparentPictureIsSwappedToBgraAndCarriesNoText)
{
    Worker worker = start();
    const PictureSpec specs[] = { spec("over", true), spec("with text") };
    worker.hand_over(wanted_of(specs), cache, failed);
    // Results come in hand-over order, so the first round checks the transparent spec and the
    // second the one with text; a first byte equal to the blue value shows the pixels are stored
    // blue first, as in BGRA.
    for (const bool transparent : { true, false }) {
        const Done result = next(worker);
        ASSERT_TRUE(result.picture);
        const QImage& image = *result.picture->image;
        EXPECT_EQ(image.size(), QSize(64, 36));
        EXPECT_EQ(image.pixelColor(5, 5), QColor(testing::fake_red, testing::fake_green, testing::fake_blue));
        EXPECT_EQ(image.constBits()[0], testing::fake_blue) << "blue first in memory";
        EXPECT_EQ(result.picture->text->size(), transparent ? 0u : 1u);
        EXPECT_EQ(result.timings.readback, std::chrono::milliseconds(3));
    }
}

TEST_F(ThreadTest, ReplacedJobsAreDroppedAndTheOneUnderWayIsDeliveredOnce)
{
    Worker worker = start();
    // hold makes the fake stop inside its first render, "a", so the second hand-over lands while
    // "a" is under way: b and c are replaced by d and e, and "a", also in the new list, is neither
    // drawn nor delivered a second time.
    fake->hold = true;
    const PictureSpec first[] = { spec("a"), spec("b"), spec("c") };
    worker.hand_over(wanted_of(first), cache, failed);
    ASSERT_TRUE(fake->wait_for([&] { return fake->holding; }));

    const PictureSpec second[] = { spec("a"), spec("d"), spec("e") };
    worker.hand_over(wanted_of(second), cache, failed);
    fake->release();
    std::vector<PictureKey> delivered;
    for (int n = 0; n < 3; ++n)
        delivered.push_back(next(worker).key);
    EXPECT_EQ(delivered, (std::vector<PictureKey> { { second[0].key, 64, 36 }, { second[1].key, 64, 36 },
                             { second[2].key, 64, 36 } }));
    EXPECT_EQ(fake->drawn_first_lines, (std::vector<std::string> { "a", "d", "e" }));
}

TEST_F(ThreadTest, CachedAndFailedKeysAreNotHandedOver)
{
    Worker worker = start();
    const PictureSpec specs[] = { spec("cached"), spec("failed"), spec("new"), spec("new") };
    const auto wanted = wanted_of(specs);
    cache.insert(wanted[0].key, Picture {}, 1);
    failed.insert(wanted[1].key);
    // Only the third spec is expected back; empty_jobs then drops whatever is left, and the drawn
    // list shows that neither the cached nor the failed spec reached the renderer.
    worker.hand_over(wanted, cache, failed);
    EXPECT_EQ(next(worker).key, wanted[2].key);
    worker.empty_jobs();
    EXPECT_EQ(fake->drawn_first_lines, (std::vector<std::string> { "new" }));
}

TEST_F(ThreadTest, AFailedRenderDeliversNoPictureAndRaisesBothSignals)
{
    Worker worker = start();
    // Every wanted_of item is 64 wide, so this render fails; the empty result still arrives
    // through next, which relies on done, and wake is raised as well.
    fake->failing_width = 64;
    const PictureSpec specs[] = { spec("a") };
    worker.hand_over(wanted_of(specs), cache, failed);
    const Done result = next(worker);
    EXPECT_FALSE(result.picture);
    EXPECT_TRUE(testing::raised(wake));
}

TEST_F(ThreadTest, DroppingTheWorkerEndsAWaitingThreadAtOnce)
{
    {
        Worker worker = start();
        ASSERT_TRUE(fake->wait_for([&] { return fake->alive == 1; }));
    }
    EXPECT_TRUE(fake->wait_for([&] { return fake->alive == 0; }));
}

TEST_F(ThreadTest, DroppingTheWorkerWhileItRendersEndsTheThreadAfterThatRender)
{
    {
        Worker worker = start();
        fake->hold = true;
        const PictureSpec specs[] = { spec("a"), spec("b") };
        worker.hand_over(wanted_of(specs), cache, failed);
        ASSERT_TRUE(fake->wait_for([&] { return fake->holding; }));
    }
    fake->release();
    EXPECT_TRUE(fake->wait_for([&] { return fake->alive == 0; }));
    EXPECT_EQ(fake->drawn_first_lines, (std::vector<std::string> { "a" }));
}

TEST_F(ThreadTest, FinishingWaitsUntilTheThreadAndItsRendererAreGone)
{
    Worker worker = start();
    ASSERT_TRUE(fake->wait_for([&] { return fake->alive == 1; }));
    EXPECT_TRUE(worker.finish(std::chrono::seconds(20)));
    std::lock_guard guard(fake->lock);
    EXPECT_EQ(fake->alive, 0);
}

TEST_F(ThreadTest, AnIdleRendererIsLetGoAndMadeAgainForTheNextJob)
{
    // An idle delay of zero lets the renderer go as soon as there is no job, so the first renderer
    // is made and dropped before any hand-over, and the job needs a second one.
    Worker worker = spawn("/library", testing::fake_renderers(fake)("/library"), done, wake,
        std::chrono::steady_clock::now, std::chrono::milliseconds(0));
    ASSERT_TRUE(fake->wait_for([&] { return fake->made == 1 && fake->alive == 0; })) << "let go without a job";

    const PictureSpec specs[] = { spec("a") };
    worker.hand_over(wanted_of(specs), cache, failed);
    const Done result = next(worker);
    ASSERT_TRUE(result.picture);
    EXPECT_EQ(result.picture->image->pixelColor(5, 5),
        QColor(testing::fake_red, testing::fake_green, testing::fake_blue));
    EXPECT_TRUE(fake->wait_for([&] { return fake->made == 2 && fake->alive == 0; })) << "made again, let go again";
}

TEST_F(ThreadTest, ARendererWithWorkKeepsItsRendererBetweenJobs)
{
    // With an idle delay of an hour, all three jobs share the one renderer made at start, and it
    // is still alive afterwards.
    Worker worker = spawn("/library", testing::fake_renderers(fake)("/library"), done, wake,
        std::chrono::steady_clock::now, std::chrono::hours(1));
    const PictureSpec specs[] = { spec("a"), spec("b"), spec("c") };
    worker.hand_over(wanted_of(specs), cache, failed);
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(next(worker).picture);
    std::lock_guard guard(fake->lock);
    EXPECT_EQ(fake->made, 1);
    EXPECT_EQ(fake->alive, 1);
}

TEST_F(ThreadTest, WithoutARendererNothingIsEverRendered)
{
    // refuse keeps the factory from making a renderer, so the job never runs and made stays 0.
    fake->refuse = true;
    Worker worker = start();
    const PictureSpec specs[] = { spec("a") };
    worker.hand_over(wanted_of(specs), cache, failed);
    EXPECT_TRUE(worker.take_results().empty());
    EXPECT_EQ(fake->made, 0);
}

}
}
