/*
 * Turns calendar dates into weekdays, day offsets, localised titles and length labels for
 * services. Dates become a count of days since 1970-01-01 through days_from_civil and come back
 * through civil_from_days. The arithmetic is exact on the proleptic Gregorian calendar, and
 * add_days limits results to years within ±999999. Weekday and month names come from
 * comma-separated translation strings picked out by nth, and each title is filled into a format
 * string with weekday, month and day placeholders.
 */
#include "kelvra/appcore/program/dates.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"

#include <date/tz.h>

namespace kelvra::appcore::program {
namespace {

// Years outside this range cannot be produced by add_days, which returns nullopt instead.
constexpr std::int32_t min_year = -999999;
constexpr std::int32_t max_year = 999999;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day)
{
    // Counts January and February as the end of the previous year, so the leap day falls last in
    // the shifted year.
    year -= month <= 2 ? 1 : 0;
    // Floors the division for negative years. 146097 is the number of days in a 400-year Gregorian
    // cycle.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

struct Civil {
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
};

// Inverse of days_from_civil. It shifts the count to a March-based epoch, splits it into 400-year
// eras and returns the civil year, month and day.
Civil civil_from_days(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t day_of_era = days - era * 146097;
    const std::int64_t year_of_era
        = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;
    const unsigned day = static_cast<unsigned>(day_of_year - (153 * month_index + 2) / 5 + 1);
    const unsigned month = static_cast<unsigned>(month_index < 10 ? month_index + 3 : month_index - 9);
    // Months 1 and 2 belong to the following civil year, which undoes the shift in
    // days_from_civil.
    return { year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

std::string capitalised(std::string_view word)
{
    // Upper-cases only the first decoded character, so a multi-byte first letter stays whole.
    // Empty input gives an empty string.
    const lyrics::Decoded first = lyrics::decode_first(word);
    if (first.length == 0)
        return {};
    return lyrics::to_upper(word.substr(0, first.length)) + std::string(word.substr(first.length));
}

std::string dated(std::string_view format_key, std::string weekday, std::string month, const model::Date& date)
{
    const std::string day = std::to_string(date.day);
    return i18n::tf(format_key, { { "weekday", weekday }, { "month", month }, { "day", day } });
}

}

unsigned weekday(const model::Date& date)
{
    const std::int64_t days = days_from_civil(date.year, date.month, date.day);
    // 1970-01-01 was a Thursday (4).
    const std::int64_t from_monday = ((days + 3) % 7 + 7) % 7;
    // The result runs from 1 for Monday to 7 for Sunday.
    return static_cast<unsigned>(from_monday + 1);
}

std::optional<model::Date> add_days(const model::Date& date, std::int64_t days)
{
    // Bounding the offset at 2^40 days keeps the addition below far from int64 overflow.
    constexpr std::int64_t limit = std::int64_t(1) << 40;
    if (days > limit || days < -limit)
        return std::nullopt;
    const Civil civil = civil_from_days(days_from_civil(date.year, date.month, date.day) + days);
    if (civil.year < min_year || civil.year > max_year)
        return std::nullopt;
    return model::Date { static_cast<std::int32_t>(civil.year), static_cast<std::uint8_t>(civil.month),
                         static_cast<std::uint8_t>(civil.day) };
}

model::Date local_date(const show::Now& now)
{
    using namespace std::chrono;
    const sys_seconds instant = floor<seconds>(now.instant);
    // Without a zone, the UTC clock time is taken as local time.
    const date::local_seconds local
        = now.zone ? now.zone->to_local(instant) : date::local_seconds(instant.time_since_epoch());
    const std::int64_t days = floor<date::days>(local).time_since_epoch().count();
    // Offsets model::Date{} by the whole local days since the epoch and falls back to
    // model::Date{} if the result is out of range.
    return add_days(model::Date {}, days).value_or(model::Date {});
}

// Returns the n-th, zero-based, trimmed field of a comma-separated translation, or an empty string
// when the list has fewer fields. For example, "Mon, Tue" with n=1 skips past the first comma and
// returns "Tue".
std::string nth(std::string_view key, std::size_t n)
{
    std::string_view rest = i18n::t_in(i18n::current_language(), key);
    for (std::size_t at = 0;; ++at) {
        const std::size_t comma = rest.find(',');
        if (at == n)
            return std::string(lyrics::trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            return {};
        rest.remove_prefix(comma + 1);
    }
}

std::string date_title(const model::Date& date)
{
    // weekday() is 1-based from Monday, while the lists are 0-based. The weekday name is
    // capitalised, but the month is used as written.
    return dated("program.date_title", capitalised(nth("program.weekdays", weekday(date) - 1)),
                 nth("program.months", date.month - 1u), date);
}

std::string short_date(const model::Date& date)
{
    return dated("program.short_date", nth("program.weekdays_short", weekday(date) - 1),
                 nth("program.months_short", date.month - 1u), date);
}

bool title_is_date(std::string_view title, const std::optional<model::Date>& date)
{
    // The comparison ignores case and surrounding whitespace, and an absent date never matches.
    return date && lyrics::to_lower(lyrics::trim(title)) == lyrics::to_lower(date_title(*date));
}

std::string length_label(std::uint64_t seconds)
{
    // Rounds up to whole minutes with a minimum of 1, so 0 s and 60 s both give 1 minute and 61 s
    // gives 2.
    std::uint64_t minutes = std::max<std::uint64_t>(1, seconds / 60 + (seconds % 60 != 0 ? 1 : 0));
    if (minutes > 15)
        minutes = (minutes + 2) / 5 * 5;
    return i18n::tf("program.length", { { "min", std::to_string(minutes) } });
}

// Keeps the weekday of the source date and moves it at least one week forward. When the source is
// more than a week before today, it picks the first such date on or after today. For example, from
// day 0 with today at day 20, the weeks are (20+6)/7 = 3, giving day 21. With today at day 7 the
// result is day 7, and with today at day 14 it is day 14.
model::Date next_date(const std::optional<model::Date>& date, const model::Date& today)
{
    if (!date)
        return today;
    const std::int64_t from = days_from_civil(date->year, date->month, date->day);
    const std::int64_t to = days_from_civil(today.year, today.month, today.day);
    std::int64_t weeks = 1;
    if (from + 7 < to)
        weeks = (to - from + 6) / 7;
    // Falls back to today if the date would leave the supported year range.
    return add_days(*date, weeks * 7).value_or(today);
}

}
