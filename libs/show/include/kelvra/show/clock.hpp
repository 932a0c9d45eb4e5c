#pragma once

// Instants and "now". The show never reads a clock: every operation whose
// result depends on time is given the current instant and the console's
// local time zone by its caller.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace kelvra::show {

// A point in time with nanosecond precision, independent of time zones.
using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

// The current instant together with the local time zone (UTC when no zone
// is given).
struct Now {
    Instant instant;
    const date::time_zone* zone = nullptr;
};

// The milliseconds from `from` to `to`, truncated toward zero and clamped to
// the signed 64-bit range.
std::int64_t millis_between(Instant from, Instant to);

// Additions of milliseconds stop at the signed 64-bit limits.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);
std::int64_t saturating_sub(std::int64_t a, std::int64_t b);

// RFC 3339 in UTC: "2026-03-01T10:30:00Z", with a fraction of three, six
// or nine digits only when the instant has one.
std::string format_rfc3339(Instant instant);

// An RFC 3339 date-time with "Z" or a numeric offset, consumed in full.
std::optional<Instant> parse_rfc3339(std::string_view text);

// The local wall-clock time of now as "%H:%M".
std::string clock_text(const Now& now);

}
