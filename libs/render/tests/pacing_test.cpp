/*
 * Checks the frame-pacing analysis against synthetic present logs. `clip` builds a 25 fps clip
 * shown on a 60 Hz display: one sample per refresh, with each clip frame held for the given number
 * of refreshes. `analyze` is then checked for hold counts, loop seams, samples without glass times
 * and a zero time span. `spread` is tested on its own with a table of inputs.
 */
#include "kelvra/render/pacing.hpp"

#include <gtest/gtest.h>

namespace kelvra::render::pacing {
namespace {

// One refresh of a 60 Hz display in seconds; the report gives it in milliseconds, so it reads back
// as 16.67.
constexpr double vsync = 1.0 / 60;

// Frames of a 25 fps clip presented at every refresh of a 60 Hz display,
// each frame shown for the given number of refreshes, from clip time `start`.
std::vector<Sample> clip(const std::vector<int>& holds, double start = 0, double glass0 = 100)
{
    std::vector<Sample> out;
    // Clip time advances 0.04 s per frame, the 25 fps period, whatever the frame's hold.
    double frame = start;
    for (const int hold : holds) {
        for (int i = 0; i < hold; ++i)
            out.push_back({ glass0 + static_cast<double>(out.size()) * vsync, frame, 0.001 });
        frame += 0.04;
    }
    return out;
}

TEST(Spread, MedianNinetyFifthAndMaximum)
{
    std::vector<double> one_to_twenty;
    // The values are pushed in descending order, so the expected results only hold if `spread`
    // orders them itself.
    for (int i = 20; i >= 1; --i)
        one_to_twenty.push_back(i);
    // Each case maps values to median, 95th percentile and maximum. For example, six values sorted
    // 1..6 give a median index of 0.5 x 5 = 2.5 -> 3, which is value 4, and a 95th index of 0.95 x
    // 5 = 4.75 -> 5, which is value 6. An empty input yields zeros.
    const struct {
        std::vector<double> values;
        std::tuple<double, double, double> spread;
    } cases[] = {
        { { 5, 1, 3 }, { 3, 5, 5 } },
        { { 7 }, { 7, 7, 7 } },
        { {}, { 0, 0, 0 } },
        // Index q x (n - 1) rounds half away from zero: 0.5 -> 1, 2.5 -> 3.
        { { 2, 1 }, { 2, 2, 2 } },
        { { 6, 5, 4, 3, 2, 1 }, { 4, 6, 6 } },
        // 9.5 -> 10 and 18.05 -> 18.
        { one_to_twenty, { 11, 19, 20 } },
        { { -1, 0.5, -3 }, { -1, 0.5, 0.5 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(spread(c.values), c.spread) << ::testing::PrintToString(c.values);
}

TEST(Analyze, HoldsOfATwentyFiveFrameClipOnSixtyHertz)
{
    // The holds sum to 30 refreshes for 12 frames: 30 x 1/60 = 0.5 s at 60 fps. The ideal hold is
    // 60 / 25 = 2.4. The single 4 counts as the one long hold, and the single 1 as the one short
    // hold.
    const Report r = analyze(clip({ 2, 3, 2, 3, 2, 3, 4, 2, 1, 3, 2, 3 }));
    EXPECT_NEAR(r.vsync, 16.67, 0.01);
    EXPECT_NEAR(r.ideal_hold, 2.4, 0.01);
    EXPECT_EQ(r.long_holds, 1u);
    EXPECT_EQ(r.short_holds, 1u);
    EXPECT_EQ(r.dropped, 0u);
    EXPECT_EQ(r.src_frames, 12u);
    EXPECT_NEAR(r.src_fps, 25, 0.01);
    EXPECT_NE(to_string(r).find("presents=30 skipped=0 secs=0.5 fps=60.00 vsync=16.67"), std::string::npos)
        << to_string(r);
}

TEST(Analyze, LoopsStartANewOffsetSegment)
{
    // The first pass starts at clip time 10 s, so the second pass, restarting at 0, steps clip
    // time backwards at the seam.
    std::vector<Sample> samples = clip({ 2, 3, 2, 3, 2 }, 10.0);
    // The second pass starts one refresh after the last glass time, so the display timeline runs
    // on without a gap and only clip time jumps.
    const std::vector<Sample> again = clip({ 3, 2, 3, 2, 3 }, 0.0, samples.back().glass.value() + vsync);
    samples.insert(samples.end(), again.begin(), again.end());
    const Report r = analyze(samples);
    EXPECT_EQ(r.loops, 1u);
    EXPECT_EQ(r.back_steps, 0u);
    EXPECT_EQ(r.seam_hold_max, 2u);
    EXPECT_LT(r.offset_max, 30) << "the jump at the seam is not jitter";
}

TEST(Analyze, WithoutGlassTimesOnlyCountsPresents)
{
    // Five samples with no glass time: all are counted as presents and as skipped, and with no
    // time span fps stays 0.
    std::vector<Sample> samples(5, Sample { std::nullopt, 0.5, std::nullopt });
    const Report r = analyze(samples);
    EXPECT_EQ(r.presents, 5u);
    EXPECT_EQ(r.skipped, 5u);
    EXPECT_EQ(r.fps, 0);
}

TEST(Analyze, EqualGlassTimesDivideByNothing)
{
    std::vector<Sample> samples;
    for (int i = 0; i < 6; ++i)
        samples.push_back({ 5.0, i * 0.04, 0.0 });
    const Report r = analyze(samples);
    EXPECT_EQ(r.vsync, 0);
    EXPECT_EQ(r.missed_vsyncs, 0u);
    EXPECT_EQ(r.ideal_hold, 0);
    EXPECT_EQ(to_string(r).find("inf"), std::string::npos);
    EXPECT_EQ(to_string(r).find("nan"), std::string::npos);
}

}
}
