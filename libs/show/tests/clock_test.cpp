/*
 * Exercises the time helpers: RFC 3339 text written in UTC and read back from any offset,
 * millisecond spans that neither overflow nor wrap, and the hour-minute clock text taken from a
 * Now that carries an instant and a zone.
 */
#include "kelvra/show/clock.hpp"

#include "test_clock.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvra::show {
namespace {

using namespace std::chrono_literals;
using testing::local_now;
using testing::oslo;

TEST(Clock, Rfc3339WritesUtcWithFractionOnlyWhenThere)
{
    const Instant whole = date::sys_days(date::year(2026) / 3 / 1) + 10h + 30min;
    EXPECT_EQ(format_rfc3339(whole), "2026-03-01T10:30:00Z");
    // A whole second has no fraction; otherwise it takes 3, 6 or 9 digits as milliseconds,
    // microseconds or nanoseconds need.
    EXPECT_EQ(format_rfc3339(whole + 250ms), "2026-03-01T10:30:00.250Z");
    EXPECT_EQ(format_rfc3339(whole + 1us), "2026-03-01T10:30:00.000001Z");
    EXPECT_EQ(format_rfc3339(whole + 7ns), "2026-03-01T10:30:00.000000007Z");
    EXPECT_EQ(format_rfc3339(Instant {} - 1s), "1969-12-31T23:59:59Z");
}

TEST(Clock, Rfc3339ReadsBackToTheNanosecond)
{
    const Instant base = date::sys_days(date::year(2026) / 12 / 16) + 4h + 15min;
    for (const Instant instant : { base, base + 1ns, base + 123456789ns, base + 500ms, Instant {} - 1ns })
        EXPECT_EQ(parse_rfc3339(format_rfc3339(instant)), instant) << format_rfc3339(instant);
}

TEST(Clock, Rfc3339Reading)
{
    const Instant expected = date::sys_days(date::year(2026) / 3 / 1) + 10h + 30min;
    EXPECT_EQ(parse_rfc3339("2026-03-01T11:30:00+01:00"), expected);
    // Offsets are removed to reach UTC: 08:00 at -02:30 is 10:30Z.
    EXPECT_EQ(parse_rfc3339("2026-03-01T08:00:00-02:30"), expected);
    EXPECT_EQ(parse_rfc3339("2026-03-01t10:30:00z"), expected);
    EXPECT_EQ(parse_rfc3339("2026-03-01T10:30:00.5Z"), expected + 500ms);
    // Refused here: a date alone, a missing zone or missing seconds, an impossible date or hour
    // 24, trailing text, a dot without digits, and year 9999.
    for (const char* bad : { "", "2026-03-01", "2026-03-01T10:30:00", "garbage", "2026-02-30T10:30:00Z",
                             "2026-03-01T24:00:00Z", "2026-03-01T10:30:00Z ", "2026-03-01T10:30:00.Z",
                             "9999-01-01T00:00:00Z", "2026-03-01T10:30Z" })
        EXPECT_EQ(parse_rfc3339(bad), std::nullopt) << bad;
}

TEST(Clock, MillisecondsTruncateAndSaturate)
{
    const Instant start {};
    EXPECT_EQ(millis_between(start, start + 1999999ns), 1);
    EXPECT_EQ(millis_between(start + 1999999ns, start), -1);
    const Instant earliest = Instant::min();
    const Instant latest = Instant::max();
    // The span from min to max is 2^64-1 ns, more than an int64 holds, yet 18446744073709 ms comes
    // back exactly.
    EXPECT_EQ(millis_between(earliest, latest), std::numeric_limits<std::int64_t>::max() / 1'000'000 * 2 + 1);
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(saturating_add(max, 1), max);
    EXPECT_EQ(saturating_sub(min, 1), min);
    // Negating min overflows, so 0 minus min saturates at max.
    EXPECT_EQ(saturating_sub(0, min), max);
}

TEST(Clock, ClockTextIsLocal)
{
    EXPECT_EQ(clock_text(local_now(oslo(), 2026, 7, 1, 10, 5, 59)), "10:05");
    EXPECT_EQ(clock_text(local_now(oslo(), 2026, 1, 1, 0, 0)), "00:00");
    // A null zone gives UTC text; 10:05 summer time in Oslo is 08:05.
    const Now utc { local_now(oslo(), 2026, 7, 1, 10, 5).instant, nullptr };
    EXPECT_EQ(clock_text(utc), "08:05");
}

}
}
