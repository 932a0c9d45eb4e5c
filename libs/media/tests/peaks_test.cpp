/*
 * Tests the audio summaries. PeakReducer takes samples one at a time as magnitudes and, at its
 * limit, merges pairs to halve its list. peaks cuts a list into a set number of slices, each
 * giving the largest magnitude in it capped at 1. waveform_image draws such values as bars centred
 * on a transparent RGBA image, and audio_peaks runs the whole path on real clips.
 */
#include "kelvra/media/audio.hpp"

#include "clips.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvra::media {
namespace {

TEST(PeakReducer, HalvesAtTheLimitAndKeepsTheTail)
{
    struct Case {
        std::size_t samples;
        std::size_t entries;
        std::size_t per_peak;
    };
    // Entries reach 65536 at the limit, where pairs merge and per_peak doubles. 65537 samples give
    // 32768 pairs plus a one-sample tail. 196608 samples halve at 131072 to 32768 entries of 4
    // each, then add 65536 / 4 = 16384 more, 49152 in all.
    const Case cases[] = {
        { 65535, 65535, 1 },
        { 65536, 32768, 2 },
        { 65537, 32769, 2 },
        { 3 * 65536, 49152, 4 },
    };
    for (const Case& c : cases) {
        PeakReducer reducer;
        for (std::size_t i = 0; i < c.samples; ++i)
            reducer.push(i == c.samples - 1 ? -0.75f : 0.25f);
        EXPECT_EQ(reducer.per_peak(), c.per_peak) << c.samples;
        const std::vector<float> peaks = std::move(reducer).finish();
        ASSERT_EQ(peaks.size(), c.entries) << c.samples;
        EXPECT_EQ(peaks.back(), 0.75f) << "the last sample's magnitude survives";
        EXPECT_EQ(peaks.front(), 0.25f);
    }
}

TEST(PeakReducer, IgnoresNotANumber)
{
    PeakReducer reducer;
    reducer.push(std::numeric_limits<float>::quiet_NaN());
    reducer.push(-0.5f);
    reducer.push(std::numeric_limits<float>::quiet_NaN());
    // A NaN sample gives a zero entry of its own rather than being dropped, and -0.5 is kept as
    // its magnitude.
    EXPECT_EQ(std::move(reducer).finish(), (std::vector<float> { 0.0f, 0.5f, 0.0f }));
}

TEST(Peaks, SlicesAndCaps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> values;
        std::size_t count;
        std::vector<float> expected;
    };
    // The third case shows the cap and NaN together: -2.0 becomes 1.0 and the slice holding the
    // NaN keeps 0.5. A count of zero gives nothing, even with values.
    const Case cases[] = {
        // Slices [0, 2), [2, 5), [5, 7), [7, 10).
        { { 0.1f, 0.2f, 0.3f, -0.9f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.05f }, 4, { 0.2f, 0.9f, 0.6f, 0.8f } },
        // Fewer values than wanted: the empty slices 0, 2 and 4 give zeros.
        { { 0.1f, 0.2f, 0.3f }, 6, { 0.0f, 0.1f, 0.0f, 0.2f, 0.0f, 0.3f } },
        { { 1.5f, -2.0f, nan, 0.5f }, 2, { 1.0f, 0.5f } },
        { { 0.3f }, 0, {} },
        { {}, 2, { 0.0f, 0.0f } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(peaks(c.values, c.count), c.expected);
}

// The rows of column x that carry the colour.
std::vector<std::uint32_t> painted_rows(const Image& image, std::uint32_t x)
{
    std::vector<std::uint32_t> rows;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        // Only the alpha byte is tested, since unpainted pixels stay all zero.
        if (testing::pixel(image, x, y)[3] != 0)
            rows.push_back(y);
    }
    return rows;
}

TEST(Waveform, DrawsCentredBars)
{
    const std::array<std::uint8_t, 4> colour { 255, 255, 255, 200 };
    const Image silence = waveform_image(std::vector<float>(240, 0.0f), 480, 120, colour);
    ASSERT_EQ(silence.pixels.size(), 480u * 120u * 4u);
    // Silence still paints the two middle rows of the 120. Column 17 falls in peak 8, since each
    // of the 240 peaks spans two of the 480 columns.
    EXPECT_EQ(painted_rows(silence, 17), (std::vector<std::uint32_t> { 59, 60 }));
    EXPECT_EQ(testing::pixel(silence, 17, 59), colour);
    EXPECT_EQ(testing::pixel(silence, 17, 0), (std::array<std::uint8_t, 4> { 0, 0, 0, 0 }));

    const Image loud = waveform_image(std::vector<float> { 1.0f, 0.5f }, 4, 120, colour);
    EXPECT_EQ(painted_rows(loud, 0).size(), 120u);
    EXPECT_EQ(painted_rows(loud, 1).size(), 120u);
    // In a 120-row image a peak of 0.5 paints the middle 60 rows, 30 through 89, while 1.0 fills
    // columns 0 and 1.
    const std::vector<std::uint32_t> half = painted_rows(loud, 2);
    EXPECT_EQ(half.front(), 30u);
    EXPECT_EQ(half.back(), 89u);

    EXPECT_EQ(waveform_image({}, 4, 4, colour).pixels, std::vector<std::uint8_t>(64, 0));
}

TEST(AudioPeaks, ReadsTheWholeSound)
{
    const auto peaks = audio_peaks(testing::long_tone(), 240);
    ASSERT_TRUE(peaks) << peaks.error().message;
    ASSERT_EQ(peaks->size(), 240u);
    // ffmpeg's sine source plays at an eighth of full scale.
    for (const float peak : *peaks)
        EXPECT_NEAR(peak, 0.125f, 0.01f);

    const auto clipped = audio_peaks(testing::make_clip("loud.wav",
                                         "-f lavfi -i sine=frequency=100:duration=1 -af volume=20 -c:a pcm_f32le"),
        4);
    ASSERT_TRUE(clipped) << clipped.error().message;
    // Raised twenty times, the tone goes past full scale, so every slice is capped at 1.0.
    EXPECT_EQ(*clipped, std::vector<float>(4, 1.0f));

    const auto silent = audio_peaks(testing::turned_video(), 4);
    ASSERT_FALSE(silent);
    EXPECT_EQ(to_string(silent.error()), "no sound in the file");
}

}
}
