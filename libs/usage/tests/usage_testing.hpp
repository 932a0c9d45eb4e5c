/*
 * Builders that let tests name songs, services, days and moments briefly: small numbers become
 * ids, each song gets fixed metadata, and a wall-clock time in a named zone becomes a ZonedTime.
 */
#pragma once

#include "kelvra/usage/usage_log.hpp"

#include <date/tz.h>

#include <string>

namespace kelvra::usage::testing {

// A fixed id whose last byte is `n`, so that tests can name songs and services.
inline model::ItemId id(std::uint8_t n)
{
    // Two fixed bytes are set and the last byte carries n, so id(10) and id(11) differ only in
    // that byte.
    model::ItemId id;
    id.bytes[6] = 0x40;
    id.bytes[8] = 0x80;
    id.bytes[15] = n;
    return id;
}

inline model::Date day(int year, unsigned month, unsigned day)
{
    return { year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day) };
}

inline model::Song song(std::uint8_t n, std::string title)
{
    model::Song song;
    song.id = id(n);
    song.meta.title = std::move(title);
    song.meta.authors = { "Lina Sandell" };
    // The number is "25" followed by n, so song(1) carries "251".
    song.meta.ccli_number = "25" + std::to_string(n);
    return song;
}

inline ZonedTime local_time(const char* zone_name, int year, unsigned month, unsigned day, int hour, int minute,
                            int second = 0)
{
    const date::time_zone* zone = date::locate_zone(zone_name);
    const date::local_seconds local = date::local_days(date::year(year) / month / day) + std::chrono::hours(hour)
        + std::chrono::minutes(minute) + std::chrono::seconds(second);
    // A local time that occurs twice resolves to the earlier instant instead of throwing.
    return { zone->to_sys(local, date::choose::earliest), zone };
}

inline ZonedTime oslo(int year, unsigned month, unsigned day, int hour, int minute, int second = 0)
{
    return local_time("Europe/Oslo", year, month, day, hour, minute, second);
}

}
