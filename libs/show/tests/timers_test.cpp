/*
 * Tests Timer values and the helpers around them without a Show. It covers countdown-to timers
 * with and without a resolved target, and countdown and elapsed values built from accumulated time
 * plus the running span. It also checks the running flags of a snapshot and the text form of clock
 * times. make_timer sets only name and kind, so each test fills in the other fields it needs.
 */
#include "kelvra/show/timers.hpp"

#include "test_clock.hpp"

#include <gtest/gtest.h>

namespace kelvra::show {
namespace {

using namespace std::chrono_literals;
using testing::later;
using testing::local_now;
using testing::oslo;

Timer make_timer(std::string name, TimerKind kind)
{
    Timer timer;
    timer.name = std::move(name);
    timer.kind = kind;
    return timer;
}

Timer countdown_to(ClockTime time)
{
    return make_timer("Start", TimerKind::countdown_to(time));
}

TEST(Timers, CountdownToLooksBackTwelveHours)
{
    // Without a target, the clock time counts as today's for up to twelve hours after it, then as
    // tomorrow's. At 21:30 it is 11.5 h past (-41,400,000). At 22:30 the next 10:00 is 11.5 h
    // ahead, and at 00:30 it is 9.5 h ahead.
    const Timer timer = countdown_to({ 10, 0, 0, 0 });
    struct Case {
        int hour;
        int minute;
        std::int64_t expected;
    };
    const Case cases[] = {
        { 9, 59, 60'000 },
        { 10, 0, 0 },
        { 21, 30, -41'400'000 },
        { 22, 0, -43'200'000 }, // exactly twelve hours after still counts as today's
        { 22, 30, 41'400'000 },
        { 0, 30, 34'200'000 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(timer.value_ms(local_now(oslo(), 2026, 3, 1, c.hour, c.minute)), c.expected)
            << c.hour << ":" << c.minute;

    // One nanosecond past the limit the target is tomorrow's: 12 h minus 1 ns is 43,199,999.999999
    // ms, and the fraction is dropped.
    const Now just_past = later(local_now(oslo(), 2026, 3, 1, 22, 0), 1ns);
    EXPECT_EQ(timer.value_ms(just_past), 43'199'999);
}

TEST(Timers, ResolveTargetUsesTheLocalZone)
{
    const Now now = local_now(oslo(), 2026, 7, 1, 8, 0);
    // The target is the next 11:00 in the zone carried by now, here three hours after 08:00.
    const auto target = resolve_target({ 11, 0, 0, 0 }, now);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target - now.instant, 3h);
    // On the night the clocks go forward an hour is missing: 23:00 to 03:30
    // the next day is three and a half hours of real time.
    const Now night = local_now(oslo(), 2026, 3, 28, 23, 0);
    const auto after_change = resolve_target({ 3, 30, 0, 0 }, night);
    ASSERT_TRUE(after_change);
    EXPECT_EQ(*after_change - night.instant, 3h + 30min);
}

TEST(Timers, CountdownAndElapsedValues)
{
    const Now start = local_now(oslo(), 2026, 3, 1, 10, 0);
    Timer countdown = make_timer("Preken", TimerKind::countdown(60'000));
    EXPECT_EQ(countdown.value_ms(start), 60'000);
    countdown.running_since = start.instant;
    countdown.accumulated_ms = 5'000;
    // 60,000 minus 5,000 accumulated minus the 90 s run gives -35,000.
    EXPECT_EQ(countdown.value_ms(later(start, 90s)), -35'000);

    Timer elapsed = make_timer("Tid", TimerKind::elapsed());
    elapsed.accumulated_ms = 2'000;
    elapsed.running_since = start.instant;
    EXPECT_EQ(elapsed.value_ms(later(start, 1500ms)), 3'500);
    // A clock that went back counts the run as negative rather than failing.
    EXPECT_EQ(elapsed.value_ms(later(start, -1s)), 1'000);

    Timer huge = make_timer("", TimerKind::countdown(std::numeric_limits<std::int64_t>::min()));
    huge.accumulated_ms = 1;
    // Taking the 1 ms accumulated from the smallest int64 leaves the value at that minimum.
    EXPECT_EQ(huge.value_ms(start), std::numeric_limits<std::int64_t>::min());
}

TEST(Timers, CountdownToUsesFrozenThenTarget)
{
    const Now now = local_now(oslo(), 2026, 3, 1, 10, 0);
    Timer timer = countdown_to({ 11, 0, 0, 0 });
    // A set target is used instead of the look-back rule. Once frozen_ms is set, it wins over the
    // target whatever the time.
    timer.target = now.instant + 90s;
    EXPECT_EQ(timer.value_ms(now), 90'000);
    timer.frozen_ms = 120'000;
    EXPECT_EQ(timer.value_ms(later(now, 1h)), 120'000);
}

TEST(Timers, SnapshotRunningFlags)
{
    EXPECT_TRUE(TimersSnapshot {}.running().empty());
    TimersSnapshot snapshot;
    snapshot.timers.push_back(countdown_to({}));
    snapshot.timers.push_back(countdown_to({}));
    snapshot.timers[0].id = TimerId { 4 };
    snapshot.timers[1].id = TimerId { 7 };
    // running() pairs each id with whether running_since holds a value, in stored order. A default
    // Instant still counts as running.
    snapshot.timers[1].running_since = Instant {};
    const std::vector<std::pair<TimerId, bool>> expected = { { TimerId { 4 }, false }, { TimerId { 7 }, true } };
    EXPECT_EQ(snapshot.running(), expected);
    EXPECT_EQ(debug_string(TimerId { 7 }), "TimerId(7)");
}

TEST(Timers, ClockTimeText)
{
    // The fraction is printed in the fewest groups of three digits that hold it exactly, and not
    // at all when it is zero.
    EXPECT_EQ(format_clock_time({ 10, 30, 0, 0 }), "10:30:00");
    EXPECT_EQ(format_clock_time({ 9, 5, 7, 500'000'000 }), "09:05:07.500");
    EXPECT_EQ(format_clock_time({ 9, 5, 7, 1'000 }), "09:05:07.000001");
    EXPECT_EQ(format_clock_time({ 9, 5, 7, 1 }), "09:05:07.000000001");
    for (const ClockTime time : { ClockTime { 23, 59, 59, 999'999'999 }, ClockTime { 0, 0, 0, 0 },
                                  ClockTime { 12, 1, 2, 3'000'000 } })
        EXPECT_EQ(parse_clock_time(format_clock_time(time)), time);
    // Seconds may be left out, but hours need two digits and every field must be in range. A
    // trailing dot or an extra character is refused.
    EXPECT_EQ(parse_clock_time("10:30"), (ClockTime { 10, 30, 0, 0 }));
    for (const char* bad : { "", "24:00:00", "10:60:00", "10:30:60", "1:30:00", "10:30:00.", "10:30:00x", "10-30" })
        EXPECT_EQ(parse_clock_time(bad), std::nullopt) << bad;
}

}
}
