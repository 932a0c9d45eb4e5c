/*
 * Checks the calendar helpers used by the program screen: day arithmetic and weekdays across
 * month, year and era ends, the coming-Sunday and next-date rules, the local date under a time
 * zone, localized titles in English and Norwegian, and rounded length labels. Every test compares
 * fixed inputs with expected values, so nothing depends on the real clock.
 */
#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/slides/templates.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include "in_english.hpp"

#include <gtest/gtest.h>

#include <date/tz.h>

#include <optional>
#include <string>

namespace kelvra::appcore::program {
namespace {

using model::Date;

class Dates : public testing::InEnglish { };

TEST_F(Dates, WeekdaysAndDayArithmeticCrossMonthAndYearEnds)
{
    // One add_days case holds the start, a signed day count, the expected result and that result's
    // weekday. Weekdays run from 1 for Monday to 7 for Sunday, and 9 March 2025 is a Sunday, so
    // its weekday is 7.
    struct Case {
        Date from;
        std::int64_t days;
        Date to;
        unsigned weekday_of_to;
    };
    const Case cases[] {
        { { 2025, 3, 9 }, 0, { 2025, 3, 9 }, 7 },
        { { 2025, 1, 31 }, 1, { 2025, 2, 1 }, 6 },
        { { 2024, 2, 28 }, 1, { 2024, 2, 29 }, 4 },
        { { 2023, 2, 28 }, 1, { 2023, 3, 1 }, 3 },
        { { 2025, 12, 28 }, 7, { 2026, 1, 4 }, 7 },
        { { 2026, 1, 4 }, -7, { 2025, 12, 28 }, 7 },
        { { 2000, 2, 29 }, 365, { 2001, 2, 28 }, 3 },
        { { 1969, 12, 31 }, 1, { 1970, 1, 1 }, 4 },
        { { -1, 12, 31 }, 1, { 0, 1, 1 }, 6 },
    };
    for (const Case& one : cases) {
        const std::optional<Date> got = add_days(one.from, one.days);
        // Presence is asserted first, because the next two checks dereference the result.
        ASSERT_TRUE(got) << model::date_text(one.from);
        EXPECT_EQ(*got, one.to) << model::date_text(one.from) << " + " << one.days;
        EXPECT_EQ(weekday(*got), one.weekday_of_to) << model::date_text(*got);
    }
    // Stepping past year 999999 or before year -999999 gives no date instead of wrapping around.
    EXPECT_FALSE(add_days({ 999999, 12, 31 }, 1));
    EXPECT_FALSE(add_days({ -999999, 1, 1 }, -1));
}

TEST_F(Dates, ComingSundayAndNextDate)
{
    // Wednesday 31 December 2025.
    const Date wednesday { 2025, 12, 31 };
    EXPECT_EQ(templates::coming_sunday(wednesday), (Date { 2026, 1, 4 }));
    // A Sunday is its own coming Sunday. At the end of the supported range the input comes back
    // unchanged, because the step forward fails.
    EXPECT_EQ(templates::coming_sunday({ 2026, 1, 4 }), (Date { 2026, 1, 4 }));
    EXPECT_EQ(templates::coming_sunday({ 2026, 2, 28 }), (Date { 2026, 3, 1 }));
    EXPECT_EQ(templates::coming_sunday({ 999999, 12, 31 }), (Date { 999999, 12, 31 })); // past the last year

    struct Case {
        std::optional<Date> date;
        Date today;
        Date next;
    };
    // The cases fit one rule. With no date the result is today. Otherwise the date moves on by
    // whole weeks, at least one, until it is not before today. For example, 10 December plus three
    // weeks lands on Wednesday 31 December itself.
    const Case cases[] {
        { std::nullopt, wednesday, wednesday },
        { Date { 2025, 12, 28 }, wednesday, { 2026, 1, 4 } }, // last Sunday: the coming one
        { Date { 2025, 12, 10 }, wednesday, { 2025, 12, 31 } }, // three weeks back, same weekday today
        { Date { 2025, 12, 7 }, wednesday, { 2026, 1, 4 } },
        { Date { 2026, 1, 25 }, wednesday, { 2026, 2, 1 } }, // next month: one week on
        { Date { 2025, 12, 24 }, wednesday, { 2025, 12, 31 } },
        { Date { 999999, 12, 31 }, wednesday, wednesday }, // the arithmetic fails
    };
    for (const Case& one : cases)
        EXPECT_EQ(next_date(one.date, one.today), one.next) << (one.date ? model::date_text(*one.date) : "none");
}

TEST_F(Dates, LocalDateFollowsTheZone)
{
    // 2026-01-01 00:30 UTC is still New Year's Eve in New York.
    const show::Instant instant = date::sys_days(date::year(2026) / 1 / 1) + std::chrono::minutes(30);
    // A null zone reads the instant in UTC, so 00:30 UTC stays on 1 January.
    EXPECT_EQ(local_date(show::Now { instant, nullptr }), (Date { 2026, 1, 1 }));
    EXPECT_EQ(local_date(show::Now { instant, date::locate_zone("America/New_York") }), (Date { 2025, 12, 31 }));
    EXPECT_EQ(local_date(show::Now { instant, date::locate_zone("Europe/Oslo") }), (Date { 2026, 1, 1 }));
}

TEST_F(Dates, TitlesInBothLanguages)
{
    EXPECT_EQ(date_title({ 2025, 3, 9 }), "Sunday, March 9");
    EXPECT_EQ(short_date({ 2025, 3, 9 }), "Sun, Mar 9");
    // Month and weekday lists are indexed from zero, so 11 is December and 12 is past the end and
    // yields an empty string. Weekday 5 is Saturday.
    EXPECT_EQ(nth("program.months", 11), "December");
    EXPECT_EQ(nth("program.months", 12), "");
    // Matching ignores case and surrounding spaces, and a missing date never matches.
    EXPECT_TRUE(title_is_date("  sunday, MARCH 9 ", Date { 2025, 3, 9 }));
    EXPECT_FALSE(title_is_date("Sunday, March 9", Date { 2025, 3, 16 }));
    EXPECT_FALSE(title_is_date("Sunday, March 9", std::nullopt));

    // Norwegian titles put the day before the month and capitalise the weekday, which the list
    // itself stores in lower case.
    i18n::set_current_language(i18n::Lang::Nb);
    EXPECT_EQ(date_title({ 2025, 3, 9 }), "Søndag 9. mars");
    EXPECT_EQ(date_title({ 2025, 12, 29 }), "Mandag 29. desember");
    EXPECT_EQ(nth("program.weekdays", 5), "lørdag");
}

TEST_F(Dates, LengthLabels)
{
    // Seconds round up to whole minutes with a floor of one, so 61 s shows 2 min. The longer cases
    // snap to the nearest five minutes, so 17 min shows 15 and 18 min shows 20.
    const std::pair<std::uint64_t, const char*> cases[] {
        { 0, "about 1 min" },   { 1, "about 1 min" },    { 60, "about 1 min" },   { 61, "about 2 min" },
        { 900, "about 15 min" }, { 960, "about 15 min" }, { 1020, "about 15 min" }, { 1080, "about 20 min" },
        { 1200, "about 20 min" }, { 1260, "about 20 min" }, { 1320, "about 20 min" }, { 1380, "about 25 min" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(length_label(seconds), text) << seconds;
}

}
}
