/*
 * Feeds PumpSummary and FrameSummary timed samples and checks that each gives one summary line
 * once five seconds have passed, with slow frames reported at once.
 */
#include "runtime/frame_timing.hpp"

#include <gtest/gtest.h>

namespace kelvra::console::frame_timing {
namespace {

using namespace std::chrono_literals;

// Ten seconds past the clock's epoch; samples are offsets from it.
const Clock::time_point t0 { std::chrono::seconds(10) };

TEST(PumpSummary, OneLineEveryFiveSeconds)
{
    PumpSummary summary;
    std::optional<std::string> line;
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(line);
        // Samples at 260 ms steps reach only 4.94 s; the first four count as woken.
        line = summary.add(i < 4, 500us, t0 + i * 260ms);
    }
    EXPECT_EQ(line, std::nullopt);
    // At 5 s: 21 passes over 5 s is 4.2/s, and 20 × 500 µs is 10 ms busy, or 2.00 ms/s.
    line = summary.add(false, 0us, t0 + 5s);
    // 21 passes over 5.0 s, 4 of them woken, 10 ms busy.
    EXPECT_EQ(line, "[pump] 4.2/s (4 woken by threads), 2.00 ms/s");
}

TEST(FrameSummary, SlowFramesAndTheSummaryWithItsRegions)
{
    FrameSummary summary;
    summary.count_region("audience");
    summary.count_region("audience");
    summary.count_region("shell");
    EXPECT_EQ(summary.add(12'500us, t0), (std::vector<std::string> { "[frame] slow: 12.5ms" }));
    for (int i = 1; i < 9; ++i)
        EXPECT_TRUE(summary.add(std::chrono::milliseconds(i), t0 + i * 100ms).empty());
    // Frames of 12.5, 1 to 8 and 2 ms: sorted, the sixth is 5 ms, and 50.5 ms over 5 s is 10.1
    // ms/s.
    const std::vector<std::string> lines = summary.add(2ms, t0 + 5s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[frame] 10 frames (2.0/s): median 5ms, p95 12.5ms, worst 12.5ms, 10.1 ms/s drawing; redrawn "
                        "{\"audience\": 2, \"shell\": 1}");
}

}
}
