/*
 * Checks thumbnail loading: the helpers that choose a window of positions around the visible
 * range, the order to load them in and the reduced size, and then Thumbs. Thumbs decodes image
 * files on a QThreadPool into pictures reduced to at most 448 wide, stored in ARGB32 with blue
 * first, and keyed by path. pump starts tasks for the current deck and takes finished results in.
 * watch, called while painting, records the positions on screen so the window follows them.
 * Results from an earlier deck are dropped, and timings are logged with an injected clock.
 */
#include "picture_support.hpp"

#include "pictures/thumbs.hpp"

#include "kelvra/base/testing/temp_folder.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::console::pictures {
namespace {

TEST(ThumbOrder, AroundTheVisibleRangeAfterThenBefore)
{
    const Range visible { 100, 110 };
    // The window reaches 36 positions on each side of the visible range, 64..146 here, 82
    // positions in all; the order takes the visible 100..109 first, then alternates one after
    // (110, 111, ...) with one before (99, 98, ...), ending on 64.
    EXPECT_EQ(thumb_window(visible, 300), (Range { 64, 146 }));
    std::set<std::size_t> taken;
    std::vector<std::size_t> order;
    while (auto position = next_position(visible, 300, taken)) {
        taken.insert(*position);
        order.push_back(*position);
    }
    ASSERT_EQ(order.size(), 82u);
    const std::vector<std::size_t> start(order.begin(), order.begin() + 14);
    EXPECT_EQ(start, (std::vector<std::size_t> { 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 99, 111, 98 }));
    EXPECT_EQ(order.back(), 64u);
}

TEST(ThumbOrder, TheWindowIsCutToTheList)
{
    // The window is cut to the list's length, and an empty list offers no next position.
    EXPECT_EQ(thumb_window(Range { 0, 5 }, 5), (Range { 0, 5 }));
    EXPECT_EQ(thumb_window(Range { 0, 0 }, 0), (Range { 0, 0 }));
    EXPECT_EQ(next_position(Range { 0, 0 }, 0, {}), std::nullopt);
}

TEST(ThumbSize, OnlyPicturesWiderThan448AreReduced)
{
    // Widths over 448 are cut to 448 keeping the aspect ratio: 449x300 gives 300*448/449 = 299.3,
    // so 299; a 4000x1 picture keeps a height of 1 instead of 0.
    EXPECT_EQ(thumb_size(QSize(448, 252)), QSize(448, 252));
    EXPECT_EQ(thumb_size(QSize(449, 300)), QSize(448, 299));
    EXPECT_EQ(thumb_size(QSize(1920, 1080)), QSize(448, 252));
    EXPECT_EQ(thumb_size(QSize(4000, 1)), QSize(448, 1));
}

struct ThumbsTest : ::testing::Test {
    base::testing::TempFolder folder;
    QThreadPool pool;
    Signal wake;
    Thumbs thumbs { wake, pool };

    std::filesystem::path picture(const std::string& name, int width, QColor colour)
    {
        // Height is width*9/16, so a 449-wide picture is 252 high.
        QImage image(width, width * 9 / 16, QImage::Format_RGB32);
        image.fill(colour);
        const auto path = folder / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
        return path;
    }

    // Pumps until every task has ended and their results are in.
    void settle(std::span<const std::filesystem::path> paths)
    {
        thumbs.pump(paths);
        pool.waitForDone();
        thumbs.pump(paths);
    }
};

TEST_F(ThumbsTest, PicturesAreDecodedReducedAndInBgraOrder)
{
    // The wide picture is reduced and the narrow one stays at 448; a first stored byte of 50, the
    // blue value, shows blue leads in memory.
    const std::vector paths { picture("wide.png", 449, QColor(200, 100, 50)), picture("narrow.png", 448, Qt::white) };
    settle(paths);
    const auto wide = thumbs.get(paths[0]);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 448);
    EXPECT_EQ(wide->format(), QImage::Format_ARGB32);
    EXPECT_EQ(wide->constBits()[0], 50) << "blue first in memory";
    EXPECT_EQ(thumbs.get(paths[1])->width(), 448);
    EXPECT_FALSE(thumbs.get(folder / "not in the list.png"));
}

TEST_F(ThumbsTest, AnUndecodableFileHasNoPictureAndIsNotTriedAgain)
{
    const auto broken = folder / "broken.png";
    std::ofstream(broken) << "not a picture";
    const std::vector paths { broken, folder / "missing.jpg" };
    settle(paths);
    EXPECT_FALSE(thumbs.get(paths[0]));
    EXPECT_FALSE(thumbs.get(paths[1]));
    EXPECT_FALSE(thumbs.pump(paths)) << "nothing is decoded again";
}

TEST_F(ThumbsTest, TwoEqualPathsUseTheLaterPosition)
{
    const auto a = picture("a.png", 64, Qt::red);
    const auto b = picture("b.png", 64, Qt::blue);
    // a sits at positions 0 and 2, and a path watched while painting counts at its later position.
    const std::vector paths { a, b, a };
    settle(paths);
    QImage device(300, 100, QImage::Format_ARGB32);
    QPainter painter(&device);
    painter.setClipRect(QRect(0, 0, 100, 100));
    thumbs.watch(painter, QRectF(0, 0, 100, 100), a);
    thumbs.watch(painter, QRectF(200, 0, 100, 100), b);
    EXPECT_TRUE(thumbs.get(a));
    // Only position 2 (the later "a") was painted; b, outside the clip, not.
    thumbs.pump(paths);
    EXPECT_TRUE(thumbs.get(b)) << "b stays in the window around position 2";
}

TEST_F(ThumbsTest, ResultsOfAnEarlierDeckAreDropped)
{
    const std::vector first { picture("one.png", 64, Qt::red) };
    thumbs.pump(first);
    const std::vector second { picture("two.png", 64, Qt::blue) };
    // The first deck's task has ended but its result was never collected; the pump for the second
    // deck then discards it.
    pool.waitForDone();
    settle(second);
    EXPECT_FALSE(thumbs.get(first[0]));
    ASSERT_TRUE(thumbs.get(second[0]));
    EXPECT_EQ(thumbs.get(second[0])->pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ThumbsTest, PositionsThatLeaveTheWindowAreEvicted)
{
    std::vector<std::filesystem::path> paths;
    const auto one = picture("one.png", 16, Qt::red);
    for (int n = 0; n < 120; ++n)
        paths.push_back(one);
    paths[0] = picture("first.png", 16, Qt::green);
    settle(paths);
    EXPECT_TRUE(thumbs.get(paths[0]));
    QImage device(100, 100, QImage::Format_ARGB32);
    QPainter painter(&device);
    // The repeated path's position is 119: painting it moves the window to 83..120.
    thumbs.watch(painter, QRectF(0, 0, 10, 10), one);
    // Once the window has moved, position 0 is evicted.
    thumbs.pump(paths);
    EXPECT_FALSE(thumbs.get(paths[0]));
    settle(paths);
    EXPECT_TRUE(thumbs.get(one));
}

}
}

namespace kelvra::console::pictures {
namespace {

TEST(ThumbTiming, TheFirstScreenAndTheWindowAreTimedWithTheInjectedClock)
{
    base::testing::TempFolder folder;
    QImage page(64, 36, QImage::Format_RGB32);
    page.fill(Qt::red);
    std::vector<std::filesystem::path> pages;
    for (int n = 0; n < 5; ++n) {
        pages.push_back(folder / (std::to_string(n) + ".png"));
        ASSERT_TRUE(page.save(QString::fromStdString(pages.back().string())));
    }
    // The clock starts an hour in and moves only when the test moves it: 35200 µs pass between the
    // pump that starts the decodes and the one that collects them, which gives 35.2ms in both
    // lines.
    auto now = std::chrono::steady_clock::time_point {} + std::chrono::hours(1);
    QThreadPool pool;
    Thumbs thumbs(Signal {}, pool, true, [&] { return now; });
    ::testing::internal::CaptureStderr();
    thumbs.pump(pages);
    pool.waitForDone();
    now += std::chrono::microseconds(35200);
    thumbs.pump(pages);
    now += std::chrono::milliseconds(5);
    thumbs.pump({});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[thumbs] first 12 ready in 35.2ms\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[thumbs] 0..5 of 5 ready in 35.2ms\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[thumbs] first 12 ready in 0ms\n[thumbs] 0..0 of 0 ready in 0ms\n"), std::string::npos)
        << "no deck: both lines at once; " << log;
}

}
}
