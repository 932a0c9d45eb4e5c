/*
 * Tests report periods: range turns a period and today's date into a first and a last date, and
 * read_for_export checks a range and reads the library's usage logs for it. Quarter and HalfYear
 * count back three and six months from today and clamp to the month's last day. ThisYear starts on
 * the first of January, and LastYear covers the whole previous year. The export tests run in
 * English so their error texts can be compared.
 */
#include "kelvra/appcore/usage/report_period.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include "../temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using testing::TempFolder;
using testing::write_file;

// Narrows the month and day to the byte fields of model::Date.
model::Date day(int year, unsigned month, unsigned day)
{
    return { year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day) };
}

TEST(ReportPeriod, CountsBackFromToday)
{
    struct Case {
        ReportPeriod period;
        model::Date today;
        model::Date first;
        model::Date last;
    };
    // Going back from May 31 finds no February 31, so the day is clamped to the 28th, or to the
    // 29th in a leap year. The century cases check that a year divisible by 400 is a leap year and
    // one divisible only by 100 is not. Going back from year 1 reaches year 0.
    const Case cases[] = {
        { ReportPeriod::Quarter, day(2025, 5, 31), day(2025, 2, 28), day(2025, 5, 31) },
        { ReportPeriod::Quarter, day(2024, 5, 31), day(2024, 2, 29), day(2024, 5, 31) },
        { ReportPeriod::Quarter, day(2025, 1, 15), day(2024, 10, 15), day(2025, 1, 15) },
        { ReportPeriod::Quarter, day(2025, 7, 31), day(2025, 4, 30), day(2025, 7, 31) },
        { ReportPeriod::HalfYear, day(2025, 8, 31), day(2025, 2, 28), day(2025, 8, 31) },
        { ReportPeriod::HalfYear, day(2000, 8, 30), day(2000, 2, 29), day(2000, 8, 30) },
        { ReportPeriod::HalfYear, day(1900, 8, 29), day(1900, 2, 28), day(1900, 8, 29) },
        { ReportPeriod::HalfYear, day(2025, 3, 31), day(2024, 9, 30), day(2025, 3, 31) },
        { ReportPeriod::ThisYear, day(2025, 3, 15), day(2025, 1, 1), day(2025, 3, 15) },
        { ReportPeriod::ThisYear, day(2025, 1, 1), day(2025, 1, 1), day(2025, 1, 1) },
        { ReportPeriod::LastYear, day(2025, 3, 15), day(2024, 1, 1), day(2024, 12, 31) },
        { ReportPeriod::LastYear, day(2025, 12, 31), day(2024, 1, 1), day(2024, 12, 31) },
        { ReportPeriod::Quarter, day(1, 2, 10), day(0, 11, 10), day(1, 2, 10) },
        // Going back past the oldest date there is keeps today.
        { ReportPeriod::Quarter, day(-999999, 2, 10), day(-999999, 2, 10), day(-999999, 2, 10) },
    };
    for (const Case& test : cases) {
        // label_key names the period and date_text prints today, so a failing case can be told
        // apart from the others.
        SCOPED_TRACE(std::string(label_key(test.period)) + " " + model::date_text(test.today));
        const usage::DateRange got = range(test.period, test.today);
        EXPECT_EQ(got.first, test.first);
        EXPECT_EQ(got.last, test.last);
    }
}

class ReadForExportTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_current_language(i18n::Lang::En); }
    // The language is saved when the fixture is built and restored here, so English does not leak
    // into later tests.
    void TearDown() override { i18n::set_current_language(before); }

    i18n::Lang before = i18n::current_language();
    TempFolder library;
};

TEST_F(ReadForExportTest, RefusesARangeThatEndsBeforeItBegins)
{
    EXPECT_EQ(read_for_export(library.path(), { day(2025, 3, 2), day(2025, 3, 1) }).error(),
              "The start date must be before the end date");
    // A range of one day, with first equal to last, is accepted.
    EXPECT_TRUE(read_for_export(library.path(), { day(2025, 3, 1), day(2025, 3, 1) }));
}

TEST_F(ReadForExportTest, RefusesLogsNotDownloadedYet)
{
    std::filesystem::create_directories(library / "usage");
    // A placeholder file for a log still in the cloud counts as not downloaded, and it refuses the
    // whole export.
    write_file(library / "usage" / ".mac-2.jsonl.icloud", "");
    EXPECT_EQ(read_for_export(library.path(), { day(2025, 1, 1), day(2025, 3, 1) }).error(),
              "1 usage logs are not downloaded from the cloud drive yet. Open the library folder in the file "
              "manager, wait for them, and export again.");
}

TEST_F(ReadForExportTest, PassesOnTheReadError)
{
    write_file(library / "usage.jsonl", "");
    // A log one byte over max_log_file_size is refused with its path in the message, and that
    // message is returned as is.
    std::filesystem::resize_file(library / "usage.jsonl", usage::max_log_file_size + 1);
    EXPECT_EQ(read_for_export(library.path(), { day(2025, 1, 1), day(2025, 3, 1) }).error(),
              (library / "usage.jsonl").string() + " is too large to be a usage log");
}

TEST_F(ReadForExportTest, GivesTheMergedLog)
{
    std::filesystem::create_directories(library / "usage");
    const std::string line = R"({"song_id":"00000000-0000-4000-8000-000000000001","title":"A","ccli_number":null,)"
                             R"("authors":[],"copyright":null,"date":"2025-02-01","kind":"Displayed"})"
                             "\n";
    write_file(library / "usage" / "mac-1.jsonl", line);
    write_file(library / "usage" / "mac-2.jsonl", line);
    // The same line in two machines' logs gives one event, so duplicates across logs are merged.
    auto log = read_for_export(library.path(), { day(2025, 1, 1), day(2025, 3, 1) });
    ASSERT_TRUE(log) << log.error();
    EXPECT_EQ(log->events.size(), 1u);
}

}
}
