/*
 * Tests write_thumbnail, which writes a PNG of a clip, either a waveform when its flag is true or
 * a still frame, reading the results back with Qt's QImage. It also checks the failure messages
 * and that a failed attempt leaves no file behind.
 */
#include "kelvra/media/media.hpp"

#include "clips.hpp"

#include <gtest/gtest.h>

#include <QImage>

namespace kelvra::media {
namespace {

namespace fs = std::filesystem;

QImage read_png(const fs::path& path)
{
    return QImage(QString::fromStdString(path.string()), "PNG");
}

TEST(Thumbnail, AudioGivesAWaveformAndVideoAStill)
{
    const fs::path waveform = testing::folder() / "tone-thumb.png";
    ASSERT_TRUE(write_thumbnail(testing::long_tone(), true, waveform));
    const QImage bars = read_png(waveform);
    // The waveform is 480 x 120; its middle row is white at alpha 200 and its top row fully
    // transparent.
    EXPECT_EQ(bars.size(), QSize(480, 120));
    EXPECT_EQ(bars.pixelColor(10, 60), QColor(255, 255, 255, 200));
    EXPECT_EQ(bars.pixelColor(10, 0).alpha(), 0);

    const fs::path frame = testing::folder() / "video-thumb.png";
    // A longer stale file is written under the thumbnail's name first, so the PNG read back shows
    // the old bytes were replaced rather than left trailing.
    testing::write_file("video-thumb.png", "an older thumbnail, longer than it should be");
    ASSERT_TRUE(write_thumbnail(testing::red_video(), false, frame));
    const QImage still = read_png(frame);
    EXPECT_EQ(still.size(), QSize(480, 270));
    EXPECT_GT(still.pixelColor(240, 135).green(), 200);
}

TEST(Thumbnail, FailuresSayWhy)
{
    const auto unwritable = write_thumbnail(testing::red_video(), false, testing::folder() / "no-such-folder" / "t.png");
    ASSERT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.error().message.starts_with("thumbnail: ")) << unwritable.error().message;

    // A waveform asked of this clip fails because it has no sound, and no PNG may be left behind.
    const auto silent = write_thumbnail(testing::red_video(), true, testing::folder() / "silent.png");
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().message, "no sound in the file");
    EXPECT_FALSE(fs::exists(testing::folder() / "silent.png"));
}

}
}
