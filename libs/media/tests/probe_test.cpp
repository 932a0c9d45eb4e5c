/*
 * Tests probe on generated clips. It reports the length in milliseconds, the video size as stored
 * (or none), and whether the file has sound but no picture. Cover art in an MP3 does not count as
 * a picture. Folders, missing files, FIFOs, devices, text and truncated files are refused with a
 * readable error.
 */
#include "kelvra/media/media.hpp"

#include "clips.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kelvra::media {
namespace {

namespace fs = std::filesystem;
using testing::folder;
using testing::make_clip;

using Size = std::pair<std::uint32_t, std::uint32_t>;

TEST(Probe, ReportsLengthSizeAndWhetherThereIsAPicture)
{
    struct Case {
        fs::path path;
        MediaProbe expected;
    };
    const Case cases[] = {
        { testing::red_video(), { 1000, Size { 1920, 1080 }, false } },
        { testing::long_tone(), { 180000, std::nullopt, true } },
        // The natural size, as stored, not as shown.
        { testing::turned_video(), { 1000, Size { 320, 180 }, false } },
    };
    for (const Case& c : cases) {
        const auto probed = probe(c.path);
        ASSERT_TRUE(probed) << c.path << ": " << probed.error().message;
        EXPECT_EQ(*probed, c.expected) << c.path;
    }
}

TEST(Probe, CoverArtIsNoPicture)
{
    const fs::path song = make_clip("cover.mp3",
        "-f lavfi -i sine=duration=2 -f lavfi -i color=c=blue:s=64x64:d=1 -map 0:a -map 1:v -frames:v 1 "
        "-c:a libmp3lame -c:v png -disposition:v:0 attached_pic -id3v2_version 3");
    const auto probed = probe(song);
    ASSERT_TRUE(probed) << probed.error().message;
    EXPECT_TRUE(probed->audio_only);
    EXPECT_FALSE(probed->size);
    ASSERT_TRUE(probed->duration_ms);
    // The encoded MP3 is only near the two seconds asked for, so 60 ms of slack is allowed.
    EXPECT_NEAR(double(*probed->duration_ms), 2000.0, 60.0);
}

TEST(Probe, RefusesWhatIsNoMedia)
{
    const fs::path truncated = folder() / "truncated.mp4";
    fs::copy_file(testing::red_video(), truncated);
    // Halving the file leaves the start of a real MP4 that still cannot be read as media.
    fs::resize_file(truncated, fs::file_size(truncated) / 2);
    const fs::path fifo = folder() / "fifo.mp4";
    // The FIFO has no writer, so a blocking read from it would hang; it must be refused as not
    // found.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        { folder(), "file not found" },
        { folder() / "missing.mp4", "file not found" },
        { fifo, "file not found" },
        { "/dev/zero", "file not found" },
        { testing::write_file("notes.mp4", "these are the notes for Sunday\n"), "no picture or sound in the file" },
        { truncated, "no picture or sound in the file" },
    };
    for (const Case& c : cases) {
        const auto probed = probe(c.path);
        ASSERT_FALSE(probed) << c.path;
        EXPECT_EQ(to_string(probed.error()), c.error) << c.path;
    }
}

}
}
