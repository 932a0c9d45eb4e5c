#pragma once

// Conversions between instants and the local wall-clock time of a Now's
// zone; kept out of the public headers so that only these sources pay for
// the time zone library.

#include "kelvra/show/clock.hpp"

#include <date/tz.h>

#include <optional>

namespace kelvra::show {

using LocalTime = date::local_time<std::chrono::nanoseconds>;

LocalTime local_of(const Now& now);

// The instant at which the zone reads `local`; a time that a clock change
// skips or repeats is placed by the zone library's earliest choice. None
// when it falls outside the range an instant can hold.
std::optional<Instant> instant_of(const Now& now, const date::local_days& day, std::chrono::nanoseconds time_of_day);

}
