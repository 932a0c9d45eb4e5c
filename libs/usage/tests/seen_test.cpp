/*
 * Tests Seen, which decides whether a display of a song counts again. Each case inserts a first
 * key, then checks a second key for the same song and day: whether it is still counted, and
 * whether its insert is accepted. The tests read by_service and by_day directly to show that a
 * refused insert changes neither set.
 */
#include "kelvra/usage/usage_log.hpp"

#include "usage_testing.hpp"

#include <gtest/gtest.h>

namespace kelvra::usage {
namespace {

using testing::day;
using testing::id;

const model::ItemId song = id(1);
const model::ItemId service_a = id(10);
const model::ItemId service_b = id(11);

// A pair of displays of one song on one day; counted_again says whether the second one adds a
// count.
struct Case {
    const char* name;
    std::optional<model::ItemId> before; // the service of the first display; none for outside any
    std::optional<model::ItemId> then;
    bool counted_again;
};

TEST(Seen, CountsASongOncePerDayAndService)
{
    const Case cases[] = {
        { "A then A", service_a, service_a, false },
        { "A then B", service_a, service_b, true },
        { "A then outside", service_a, std::nullopt, false },
        { "outside then A", std::nullopt, service_a, false },
        { "outside then outside", std::nullopt, std::nullopt, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Seen seen;
        const UsageKey first { song, day(2026, 3, 1), test.before };
        EXPECT_FALSE(seen.counted(first));
        EXPECT_TRUE(seen.insert(first));
        const UsageKey second { song, day(2026, 3, 1), test.then };
        // Only a second, different service counts again: A then outside, outside then A and
        // outside then outside are all already counted.
        EXPECT_EQ(seen.counted(second), !test.counted_again);
        EXPECT_EQ(seen.insert(second), test.counted_again);
        // A refused insert leaves the sets as they were.
        EXPECT_EQ(seen.by_service.size(), test.counted_again ? 2u : 1u);
        // by_day holds one entry per song and day, even when two services both count.
        EXPECT_EQ(seen.by_day.size(), 1u);
    }
}

TEST(Seen, KeepsDaysAndSongsApart)
{
    Seen seen;
    EXPECT_TRUE(seen.insert({ song, day(2026, 3, 1), std::nullopt }));
    EXPECT_TRUE(seen.insert({ song, day(2026, 3, 2), std::nullopt }));
    EXPECT_TRUE(seen.insert({ id(2), day(2026, 3, 1), std::nullopt }));
    // The same song on a new day and a new song on the same day count, but a service display after
    // an outside one that day is refused.
    EXPECT_FALSE(seen.insert({ id(2), day(2026, 3, 1), service_a }));
}

}
}
