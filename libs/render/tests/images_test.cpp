/*
 * Tests ImageCache against real PNG files written to fresh temporary folders, and once against a
 * decoder that the test holds back. Pictures are queued with enqueue and then collected either by
 * polling or by wait with a deadline. get returns the decoded result, trim drops older entries,
 * and put_still and mark_failed set entries without decoding.
 */
#include "gl_fixture.hpp"

#include "kelvra/render/images.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace kelvra::render {
namespace {

namespace fs = std::filesystem;

// Writes a w by h PNG filled with one colour and returns its path. The result of save is not
// checked.
fs::path write_png(const fs::path& folder, const std::string& name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    const fs::path path = folder / name;
    image.save(QString::fromStdString(path.string()), "PNG");
    return path;
}

TEST(ImageCache, DecodesOnThreadsAndTrimsToFourSpares)
{
    testing::use_gl();
    const fs::path folder = testing::temp_folder();
    ImageCache cache;
    std::vector<fs::path> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(write_png(folder, "p" + std::to_string(i) + ".png", 8, 4, Qt::blue));
    for (const fs::path& p : paths)
        cache.enqueue(p, true);
    EXPECT_TRUE(cache.is_pending(paths[0]));
    std::size_t landed = 0;
    // Polls every 10 ms for at most 3000 rounds, about 30 seconds, until all five pictures have
    // landed.
    for (int i = 0; i < 3000 && landed < paths.size(); ++i) {
        landed += cache.poll().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(landed, paths.size());
    const auto picture = cache.get(paths[2]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 8u);
    // With nothing passed in to keep, five decoded pictures are expected to trim down to four. The
    // first one enqueued is the one dropped.
    cache.trim({});
    EXPECT_FALSE(cache.get(paths[0])) << "the oldest request is forgotten";
    EXPECT_TRUE(cache.get(paths[1]));
    EXPECT_EQ(cache.recent().size(), 4u);
}

TEST(ImageCache, WaitingEndsWhenEveryWantedPictureIsReadyOrFailed)
{
    testing::use_gl();
    const fs::path folder = testing::temp_folder();
    const fs::path good = write_png(folder, "good.png", 6, 3, Qt::red);
    const fs::path broken = folder / "broken.png";
    std::ofstream(broken) << "not a picture";
    ImageCache cache;
    cache.enqueue(broken, true);
    cache.enqueue(good, false);
    // good is listed twice but queued once. wait is expected to return two paths, broken and good,
    // and then nothing is left pending.
    const auto landed = cache.wait({ broken, good, good }, std::chrono::steady_clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(landed.size(), 2u);
    EXPECT_FALSE(cache.is_pending(broken));
    EXPECT_FALSE(cache.get(broken)) << "a picture that fails is marked failed";
    ASSERT_TRUE(cache.get(good));
    EXPECT_EQ(cache.get(good)->width, 6u);
    EXPECT_TRUE(cache.wait({ good }, std::chrono::steady_clock::now()).empty()) << "nothing left to wait for";
}

TEST(ImageCache, WaitingForAPictureThatNeverComesEndsAtTheLimit)
{
    testing::use_gl();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The decoder blocks until release is set and then fails. This keeps the path pending for as
    // long as the test needs.
    ImageCache cache([released](const fs::path&) -> std::variant<Decoded, std::string> {
        released.wait();
        return std::string("released");
    });
    const fs::path never = "/nowhere/never.png";
    cache.enqueue(never, true);
    // Each short wait ends at its 20 ms limit with nothing landed, and the path is still pending.
    for (int round = 0; round < 2; ++round) {
        const auto landed = cache.wait({ never }, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        EXPECT_TRUE(landed.empty());
        EXPECT_TRUE(cache.is_pending(never)) << "round " << round;
    }
    release.set_value();
    const auto landed = cache.wait({ never }, std::chrono::steady_clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(landed, std::vector<fs::path> { never });
}

TEST(ImageCache, AStillOrAFailureUnderAVideoPathSurvivesTrimming)
{
    testing::use_gl();
    ImageCache cache;
    const fs::path clip = "/nowhere/clip.mp4";
    const fs::path other = "/nowhere/other.mp4";
    Decoded still;
    still.width = 2;
    still.height = 1;
    still.pixels.assign(8, 255);
    // Entries set directly, a still and a failure, are expected to survive trim({}). Neither
    // counts as pending, so waiting on them returns at once with nothing.
    cache.put_still(clip, still);
    cache.mark_failed(other);
    cache.trim({});
    ASSERT_TRUE(cache.get(clip));
    EXPECT_EQ(cache.get(clip)->width, 2u);
    EXPECT_FALSE(cache.get(other));
    EXPECT_FALSE(cache.is_pending(other));
    EXPECT_TRUE(cache.wait({ clip, other }, std::chrono::steady_clock::now()).empty());
}

}
}
