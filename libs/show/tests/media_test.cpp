#include "kelvra/show/media.hpp"

#include <gtest/gtest.h>

namespace kelvra::show {
namespace {

TEST(MediaTime, DropsFractionsAndAddsHoursFromOneHour)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        { 0, "0:00" }, { 999, "0:00" }, { 59'999, "0:59" }, { 61'000, "1:01" },
        { 3'599'999, "59:59" }, { 3'600'000, "1:00:00" }, { 36'061'000, "10:01:01" },
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(format_media_time(ms), text) << ms;
}

}
}
