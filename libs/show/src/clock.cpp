/*
 * Time helpers for the show: millisecond spans and saturating arithmetic done in 128 bits and
 * clamped to the 64-bit range, RFC 3339 text for instants in both directions, and conversions
 * between a Now and its zone's wall-clock time. The parse helpers share a cursor `at` that each
 * advances only on success. local_of and instant_of treat a Now without a zone as UTC.
 */
#include "kelvra/show/clock.hpp"

#include "local_time.hpp"

#include <fmt/core.h>

#include <limits>

namespace kelvra::show {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

// Values outside the 64-bit range saturate to its nearest end rather than wrapping.
std::int64_t clamp_to_int64(__int128 value)
{
    if (value > int64_max)
        return int64_max;
    if (value < int64_min)
        return int64_min;
    return static_cast<std::int64_t>(value);
}

// Reads exactly `count` ASCII digits at `at`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

// Consumes one character if it is any of `choices`; otherwise leaves `at` unmoved and fails.
bool expect(std::string_view text, std::size_t& at, std::string_view choices)
{
    if (at >= text.size() || choices.find(text[at]) == std::string_view::npos)
        return false;
    ++at;
    return true;
}

// A fraction after a point: one or more digits, kept to nanoseconds.
std::optional<std::int64_t> fraction(std::string_view text, std::size_t& at)
{
    const std::size_t start = at;
    std::int64_t nanos = 0;
    std::size_t count = 0;
    // Digits past the ninth are consumed but dropped, which truncates rather than rounds.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (count < 9) {
            nanos = nanos * 10 + (text[at] - '0');
            ++count;
        }
        ++at;
    }
    if (at == start)
        return std::nullopt;
    // Scales a short fraction up to nanoseconds: ".5" reads 5 with count 1 and becomes
    // 500,000,000.
    for (; count < 9; ++count)
        nanos *= 10;
    return nanos;
}

}

std::int64_t millis_between(Instant from, Instant to)
{
    // Subtracting in 128 bits cannot overflow even for instants at opposite ends of the range.
    // Division truncates toward zero, so a span of -1.5 ms gives -1.
    const __int128 span = static_cast<__int128>(to.time_since_epoch().count()) - from.time_since_epoch().count();
    return clamp_to_int64(span / 1'000'000);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b)
{
    return clamp_to_int64(static_cast<__int128>(a) + b);
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b)
{
    return clamp_to_int64(static_cast<__int128>(a) - b);
}

std::string format_rfc3339(Instant instant)
{
    // Flooring to days keeps the time of day non-negative for instants before the epoch as well.
    const auto day = date::floor<date::days>(instant);
    const date::year_month_day ymd(day);
    const date::hh_mm_ss<nanoseconds> time(instant - day);
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(ymd.year()), unsigned(ymd.month()),
                                   unsigned(ymd.day()), time.hours().count(), time.minutes().count(),
                                   time.seconds().count());
    const std::int64_t nanos = time.subseconds().count();
    // The fraction uses the shortest of 3, 6 or 9 digits that keeps it exact: 250,000,000 ns gives
    // ".250" and 1,500,000 ns gives ".001500".
    if (nanos == 0)
        return text + "Z";
    if (nanos % 1'000'000 == 0)
        text += fmt::format(".{:03}", nanos / 1'000'000);
    else if (nanos % 1'000 == 0)
        text += fmt::format(".{:06}", nanos / 1'000);
    else
        text += fmt::format(".{:09}", nanos);
    return text + "Z";
}

std::optional<Instant> parse_rfc3339(std::string_view text)
{
    std::size_t at = 0;
    const auto year = digits(text, at, 4);
    if (!year || !expect(text, at, "-"))
        return std::nullopt;
    const auto month = digits(text, at, 2);
    if (!month || !expect(text, at, "-"))
        return std::nullopt;
    const auto day = digits(text, at, 2);
    // Accepts "T", "t" or a space between date and time. The year must be exactly four digits.
    if (!day || !expect(text, at, "Tt "))
        return std::nullopt;
    const auto hour = digits(text, at, 2);
    if (!hour || !expect(text, at, ":"))
        return std::nullopt;
    const auto minute = digits(text, at, 2);
    if (!minute || !expect(text, at, ":"))
        return std::nullopt;
    const auto second = digits(text, at, 2);
    if (!second)
        return std::nullopt;
    std::int64_t nanos = 0;
    // The fraction is optional, but a point with no digits after it is refused.
    if (at < text.size() && text[at] == '.') {
        ++at;
        const auto parsed = fraction(text, at);
        if (!parsed)
            return std::nullopt;
        nanos = *parsed;
    }
    std::int64_t offset_minutes = 0;
    if (!expect(text, at, "Zz")) {
        if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
            return std::nullopt;
        // An offset must be "+hh:mm" or "-hh:mm", with a colon and within 23:59.
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        const auto offset_hour = digits(text, at, 2);
        if (!offset_hour || !expect(text, at, ":"))
            return std::nullopt;
        const auto offset_minute = digits(text, at, 2);
        if (!offset_minute || *offset_hour > 23 || *offset_minute > 59)
            return std::nullopt;
        // The offset is subtracted below, so "10:00:00+02:00" gives 08:00:00 UTC.
        offset_minutes = sign * (*offset_hour * 60 + *offset_minute);
    }
    // Trailing text after the zone is refused.
    if (at != text.size())
        return std::nullopt;

    const date::year_month_day ymd { date::year(*year), date::month(unsigned(*month)), date::day(unsigned(*day)) };
    // A second of 60 is refused, as are dates the calendar does not have, such as February 30.
    if (!ymd.ok() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    // With at most four digits in the year this product stays far inside 64 bits, so only the
    // nanosecond total needs the range check.
    const std::int64_t day_seconds = date::sys_days(ymd).time_since_epoch().count() * 86'400LL;
    const std::int64_t total_seconds = day_seconds + *hour * 3600LL + *minute * 60LL + *second - offset_minutes * 60;
    // Instants hold nanoseconds in 64 bits: about the years 1678 to 2261.
    const __int128 total_nanos = static_cast<__int128>(total_seconds) * 1'000'000'000 + nanos;
    if (total_nanos > int64_max || total_nanos < int64_min)
        return std::nullopt;
    return Instant(nanoseconds(static_cast<std::int64_t>(total_nanos)));
}

LocalTime local_of(const Now& now)
{
    // Without a zone, the instant's UTC reading is taken as the local time.
    if (!now.zone)
        return LocalTime(now.instant.time_since_epoch());
    return now.zone->to_local(now.instant);
}

std::optional<Instant> instant_of(const Now& now, const date::local_days& day, std::chrono::nanoseconds time_of_day)
{
    // Work in seconds first, so that days far outside an instant's range are
    // refused instead of wrapping.
    const date::local_seconds local_second = day + date::floor<seconds>(time_of_day);
    // The local second is placed as a whole first. The sub-second rest of time_of_day is then
    // added back in nanoseconds.
    const date::sys_seconds utc_second = now.zone ? now.zone->to_sys(local_second, date::choose::earliest)
                                                  : date::sys_seconds(local_second.time_since_epoch());
    const __int128 total = static_cast<__int128>(utc_second.time_since_epoch().count()) * 1'000'000'000
        + (time_of_day - date::floor<seconds>(time_of_day)).count();
    if (total > int64_max || total < int64_min)
        return std::nullopt;
    return Instant(nanoseconds(static_cast<std::int64_t>(total)));
}

std::string clock_text(const Now& now)
{
    const LocalTime local = local_of(now);
    // Hours and minutes of the local day; seconds are dropped, not rounded, so 10:29:59 reads
    // "10:29".
    const date::hh_mm_ss<nanoseconds> time(local - date::floor<date::days>(local));
    return fmt::format("{:02}:{:02}", time.hours().count(), time.minutes().count());
}

}
