#pragma once

// Builds "now" from a local wall-clock time in a named zone, as the console
// reads it from its clock.

#include "kelvra/show/clock.hpp"

#include <date/tz.h>

namespace kelvra::show::testing {

inline const date::time_zone* oslo()
{
    return date::locate_zone("Europe/Oslo");
}

inline Now local_now(const date::time_zone* zone, int year, unsigned month, unsigned day, int hour, int minute,
                     int second = 0, std::chrono::nanoseconds fraction = {})
{
    const date::local_seconds local = date::local_days(date::year(year) / month / day) + std::chrono::hours(hour)
        + std::chrono::minutes(minute) + std::chrono::seconds(second);
    return { zone->to_sys(local, date::choose::earliest) + fraction, zone };
}

// A time of day on the Sunday most tests run their service on.
inline Now at(int hour, int minute, int second = 0)
{
    return local_now(oslo(), 2026, 3, 1, hour, minute, second);
}

inline Now later(const Now& now, std::chrono::nanoseconds by)
{
    return { now.instant + by, now.zone };
}

}
