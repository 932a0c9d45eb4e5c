/*
 * Timer arithmetic and clock-time text. parse_clock_time and format_clock_time convert between
 * ClockTime and "HH:MM[:SS[.fraction]]" text. resolve_target turns a clock time into a nearby
 * instant through the local-time helpers. Timer::value_ms derives the milliseconds to show from
 * accumulated time and any running span; for a countdown to a clock time, it uses a frozen value
 * or target instead.
 */
#include "kelvra/show/timers.hpp"

#include "local_time.hpp"

#include <fmt/core.h>

namespace kelvra::show {
namespace {

using std::chrono::nanoseconds;

nanoseconds time_of_day(const ClockTime& time)
{
    return std::chrono::hours(time.hour) + std::chrono::minutes(time.minute) + std::chrono::seconds(time.second)
        + nanoseconds(time.nanosecond);
}

}

std::string debug_string(TimerId id)
{
    return fmt::format("TimerId({})", id.value);
}

std::string format_clock_time(const ClockTime& time)
{
    // The fraction uses the shortest of 3, 6 or 9 digits that is exact: 500'000'000 ns gives
    // ".500", and 1'500'000 ns gives ".001500".
    std::string text = fmt::format("{:02}:{:02}:{:02}", time.hour, time.minute, time.second);
    const std::uint32_t nanos = time.nanosecond;
    if (nanos == 0)
        return text;
    if (nanos % 1'000'000 == 0)
        return text + fmt::format(".{:03}", nanos / 1'000'000);
    if (nanos % 1'000 == 0)
        return text + fmt::format(".{:06}", nanos / 1'000);
    return text + fmt::format(".{:09}", nanos);
}

std::optional<ClockTime> parse_clock_time(std::string_view text)
{
    const auto two_digits = [&](std::size_t at) -> std::optional<std::uint8_t> {
        // The check fails unless two ASCII digits sit at at and at+1 within the text.
        if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
            return std::nullopt;
        return static_cast<std::uint8_t>((text[at] - '0') * 10 + (text[at + 1] - '0'));
    };
    ClockTime time;
    const auto hour = two_digits(0);
    const auto minute = two_digits(3);
    // Hours must be 00 to 23 and minutes 00 to 59, each exactly two digits. two_digits(3) already
    // guarantees that the text is at least five characters long.
    if (!hour || !minute || text.size() < 5 || text[2] != ':' || *hour > 23 || *minute > 59)
        return std::nullopt;
    time.hour = *hour;
    time.minute = *minute;
    if (text.size() == 5)
        return time;
    const auto second = two_digits(6);
    // A second field must be ":SS" with 00 to 59; past this point the text has at least eight
    // characters.
    if (text[5] != ':' || !second || *second > 59)
        return std::nullopt;
    time.second = *second;
    if (text.size() == 8)
        return time;
    // A dot must be followed by at least one digit.
    if (text[8] != '.' || text.size() == 9)
        return std::nullopt;
    std::uint32_t nanos = 0;
    std::size_t count = 0;
    for (std::size_t at = 9; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        // Digits past the ninth are still checked but ignored, so the fraction is truncated. The
        // padding below turns ".25" into 250'000'000 ns.
        if (count < 9) {
            nanos = nanos * 10 + static_cast<std::uint32_t>(text[at] - '0');
            ++count;
        }
    }
    for (; count < 9; ++count)
        nanos *= 10;
    time.nanosecond = nanos;
    return time;
}

std::optional<Instant> resolve_target(const ClockTime& time, const Now& now)
{
    const date::local_days today = date::floor<date::days>(local_of(now));
    const std::optional<Instant> candidate = instant_of(now, today, time_of_day(time));
    if (!candidate)
        return std::nullopt;
    // A clock time more than 12 hours in the past moves to tomorrow. At 22:00, 09:00 is 13 hours
    // back, so the target is tomorrow's 09:00. At 10:00, the target stays today's 09:00, which
    // gives a negative countdown.
    if (now.instant - *candidate <= std::chrono::hours(12))
        return candidate;
    return instant_of(now, today + date::days(1), time_of_day(time));
}

std::int64_t Timer::value_ms(const Now& now) const
{
    // run is zero while the timer is stopped.
    const std::int64_t run = running_since ? millis_between(*running_since, now.instant) : 0;
    switch (kind.kind) {
    case TimerKind::Case::Countdown:
        // Countdown: the duration minus the time run; it goes negative once the countdown has
        // expired.
        return saturating_sub(kind.duration_ms, saturating_add(accumulated_ms, run));
    case TimerKind::Case::CountdownTo: {
        // A frozen value wins, then the target fixed at start, and otherwise a target resolved
        // fresh on each call; if that cannot be resolved, the value is 0. accumulated_ms plays no
        // part here.
        if (frozen_ms)
            return *frozen_ms;
        if (target)
            return millis_between(now.instant, *target);
        const std::optional<Instant> resolved = resolve_target(kind.time, now);
        return resolved ? millis_between(now.instant, *resolved) : 0;
    }
    case TimerKind::Case::Elapsed:
        break;
    }
    // Elapsed: the accumulated time plus the current run.
    return saturating_add(accumulated_ms, run);
}

std::vector<std::pair<TimerId, bool>> TimersSnapshot::running() const
{
    std::vector<std::pair<TimerId, bool>> out;
    out.reserve(timers.size());
    for (const Timer& timer : timers)
        out.emplace_back(timer.id, timer.running_since.has_value());
    return out;
}

}
