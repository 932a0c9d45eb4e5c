#pragma once

// Calendar days of the running-order builder: day arithmetic, the local
// date of an instant, and the date and length texts in the current language.

#include "kelvra/model/date.hpp"
#include "kelvra/show/clock.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::appcore::program {

// Monday = 1 ... Sunday = 7.
unsigned weekday(const model::Date& date);

// The date `days` later (earlier when negative); none when it would leave
// the years a date can hold.
std::optional<model::Date> add_days(const model::Date& date, std::int64_t days);

// The calendar day of the instant in the Now's zone.
model::Date local_date(const show::Now& now);

// Item `n` (from 0) of the comma-separated list `key` of the current
// language, trimmed; empty when the list is shorter.
std::string nth(std::string_view key, std::size_t n);

// "Sunday, March 9": the weekday with a capital first letter.
std::string date_title(const model::Date& date);
// "Sun, Mar 9".
std::string short_date(const model::Date& date);
// Whether the trimmed title is the date's title, ignoring case.
bool title_is_date(std::string_view title, const std::optional<model::Date>& date);

// "about {min} min": minutes rounded up, at least 1, above 15 to the
// nearest multiple of 5.
std::string length_label(std::uint64_t seconds);

// The first week-step of `date` on or after today (exactly one week for a
// date already in the future); today without a date.
model::Date next_date(const std::optional<model::Date>& date, const model::Date& today);

}
