/*
 * Checks that Date converts to and from the ISO calendar text form, through date_text, parse_date
 * and JSON, and that texts naming no real day are refused with a fixed message for each kind of
 * fault.
 */
#include "kelvra/model/date.hpp"

#include <gtest/gtest.h>

namespace kelvra::model {
namespace {

TEST(Date, ReadsAndWritesTheIsoCalendarForm)
{
    // Years outside 0 to 9999 take a sign: 10000 writes as +10000 and -1 as -0001, padded to four
    // digits; year 0 is 0000.
    const Date dates[] = { { 2026, 12, 16 }, { 2024, 2, 29 }, { 0, 1, 1 }, { 9999, 12, 31 }, { 10000, 1, 1 }, { -1, 3, 5 } };
    const char* texts[] = { "2026-12-16", "2024-02-29", "0000-01-01", "9999-12-31", "+10000-01-01", "-0001-03-05" };
    for (std::size_t i = 0; i < std::size(dates); ++i) {
        EXPECT_EQ(date_text(dates[i]), texts[i]);
        EXPECT_EQ(parse_date(texts[i]), dates[i]) << texts[i];
        EXPECT_EQ(*json::write_text(dates[i]), "\"" + std::string(texts[i]) + "\"");
    }
}

TEST(Date, TextsThatNameNoDayAreRefused)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // 2025-02-29 fails but 2024-02-29 reads, so leap years are checked; a five-digit year without
    // its sign is refused as invalid characters.
    const Case cases[] = {
        { "2025-02-29", "input is out of range" },   { "2026-02-30", "input is out of range" },
        { "2026-13-01", "input is out of range" },   { "2026-00-10", "input is out of range" },
        { "2026-12-00", "input is out of range" },   { "2026-12-1", "premature end of input" },
        { "", "premature end of input" },            { "2026-12-16T10:00", "trailing input" },
        { "2026/12/16", "input contains invalid characters" },
        { "26-12-16", "input contains invalid characters" },
        { "20261-12-16", "input contains invalid characters" },
        { "2026-1a-16", "input contains invalid characters" },
    };
    for (const Case& c : cases) {
        const auto date = parse_date(c.text);
        // A successful parse yields "no error", which matches no case and so fails visibly.
        EXPECT_EQ(date ? std::string("no error") : date.error(), c.error) << c.text;
    }

    EXPECT_EQ(json::read_text<Date>(R"("2026-02-30")").error().text(), "input is out of range at line 1 column 12");
    // Dates read only from strings; the column points at the last digit.
    EXPECT_EQ(json::read_text<Date>("20261216").error().text(),
              "invalid type: integer `20261216`, expected a formatted date string at line 1 column 8");
}

}
}
