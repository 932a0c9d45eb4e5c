/*
 * Checks that whole_seconds rounds a stage clip's time left up to the next multiple of 1000, and
 * that no media stays none.
 */
#include "countdown.hpp"

#include <gtest/gtest.h>

namespace kelvra::output {
namespace {

TEST(StageCountdown, RaisedToWholeSeconds)
{
    // At the largest value, rounding up would wrap, so it is expected to round down to the
    // multiple of 1000 below it instead.
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        { 0, 0 }, { 1, 1000 }, { 1000, 1000 }, { 59'001, 60'000 }, { 60'000, 60'000 },
        { most, most - most % 1000 }, // no wrap past the largest value
    };
    for (const auto& [left, shown] : cases)
        EXPECT_EQ(whole_seconds(show::StageMedia { "Clip", left }), (show::StageMedia { "Clip", shown })) << left;
    EXPECT_EQ(whole_seconds(std::nullopt), std::nullopt);
}

}
}
