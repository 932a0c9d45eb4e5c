/*
 * Tests the three report exports against a fixture log read from test data, plus push_row and
 * tono_rightsholders on their own. ReportTest reads the "reports" folder once per test through
 * UsageLog::read, so the same cross-file merging as in use applies, and most cases use the March
 * 2026 range. expect_report strips the expected prefix, compares row by row so that a failing row
 * is named, then compares the whole text. Two tests build their inputs in memory instead of
 * reading files.
 */
#include "kelvra/usage/reports.hpp"

#include "usage_testing.hpp"

#include <gtest/gtest.h>

namespace kelvra::usage {
namespace {

using testing::day;

// Splits a report into its rows, each without its "\r\n", and checks that
// every row has one.
std::vector<std::string> rows_of(std::string_view text)
{
    std::vector<std::string> rows;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        // EXPECT rather than ASSERT, so a missing "\r\n" is reported while the rest of the text is
        // still taken as the last row.
        EXPECT_NE(end, std::string_view::npos) << "a row without its \\r\\n";
        rows.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    }
    return rows;
}

std::string joined_rows(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read-only: no machine id is needed and nothing is written to the test data.
        auto read = UsageLog::read(std::filesystem::path(KELVRA_TEST_DATA) / "reports");
        ASSERT_TRUE(read) << read.error().message;
        log = std::move(*read);
    }

    UsageLog log;
    const DateRange march { day(2026, 3, 1), day(2026, 3, 31) };
};

// Compares row by row first, so that a fault names its row, then byte by byte.
void expect_report(const std::string& text, std::string_view prefix, const std::vector<std::string>& rows)
{
    // A wrong prefix, such as a missing byte order mark, ends the test at once.
    ASSERT_TRUE(text.starts_with(prefix));
    const std::vector<std::string> got = rows_of(std::string_view(text).substr(prefix.size()));
    // A row count mismatch ends it too, before the loop indexes past the end of got.
    ASSERT_EQ(got.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        EXPECT_EQ(got[index], rows[index]) << "row " << index;
    EXPECT_EQ(text, std::string(prefix) + joined_rows(rows));
}

TEST_F(ReportTest, CcliTotalsHaveOneRowPerSongSortedByTitle)
{
    const std::string period = ",2026-03-01/2026-03-31";
    // Row order follows the byte order of the stored titles: "'Tis So Sweet" starts with byte
    // 0x27, then "-Minus" and "=SUM(A1)", which gain their apostrophe only when written, then
    // capital letters. The two Amazing Grace rows are different songs, 22025 met first on 1 March.
    // An authors cell of two spaces is kept, as push_cell does not trim.
    expect_report(export_csv(log, march, true), "",
                  {
                      "Title,CCLI Song #,Authors,Copyright,Times,Period",
                      "'Tis So Sweet,,Louisa M. R. Stead,,1" + period,
                      "'-Minus,,,'+Plus rights,1" + period,
                      "'=SUM(A1),,  ,,1" + period,
                      "Amazing Grace,22025,\"Newton, John\",Public Domain,2" + period,
                      "Amazing Grace,1111,\"Sandell,Lina\",,1" + period,
                      "\"Hello, World\",333,Ola Nordmann; Kari Mette Nordmann,Kari & Ola,1" + period,
                      "\"Say \"\"Amen\"\"\",555,Hans Olav Lahlum,,1" + period,
                      "Semi; colon,,,,1" + period,
                      // Shown on three dates: the last display's number and copyright.
                      "Three Dates,7001,Ola Nordmann,© 2026 New,3" + period,
                  });
}

TEST_F(ReportTest, CcliDetailsHaveOneRowPerDisplayByDateAndTitle)
{
    // Two identical Amazing Grace rows on 1 March survive the merge, so their keys differ; the
    // Tono test shows them under two services. Three Dates shows 7000 until 15 March and 7001 from
    // then, which is why its totals row shows 7001.
    expect_report(export_csv(log, march, false), "",
                  {
                      "Date,Title,CCLI Song #,Authors,Copyright,Times",
                      "2026-03-01,Amazing Grace,22025,\"Newton, John\",Public Domain,1",
                      "2026-03-01,Amazing Grace,22025,\"Newton, John\",Public Domain,1",
                      "2026-03-01,Three Dates,7000,Ola Nordmann,© 2025 Old,1",
                      "2026-03-08,'=SUM(A1),,  ,,1",
                      "2026-03-08,\"Hello, World\",333,Ola Nordmann; Kari Mette Nordmann,Kari & Ola,1",
                      "2026-03-08,Semi; colon,,,,1",
                      "2026-03-08,Three Dates,7000,Ola Nordmann,© 2025 Old,1",
                      "2026-03-15,Amazing Grace,1111,\"Sandell,Lina\",,1",
                      "2026-03-15,\"Say \"\"Amen\"\"\",555,Hans Olav Lahlum,,1",
                      "2026-03-15,Three Dates,7001,Ola Nordmann,© 2026 New,1",
                      "2026-03-22,'Tis So Sweet,,Louisa M. R. Stead,,1",
                      "2026-03-22,'-Minus,,,'+Plus rights,1",
                  });
}

TEST_F(ReportTest, TonoHasOneRowPerSongAndDate)
{
    // Rows sort by date, then time, then title: on 8 March "Hello, World" has no time and comes
    // first, and on 22 March "'-Minus" at 08:00 comes before "'Tis So Sweet" at 12:00 although its
    // title sorts later. Amazing Grace on 1 March joins both displays into count 2 with both
    // service names, whose joined cell holds ';' and so is quoted; "Hello, World" stays bare
    // because its comma is not the separator.
    expect_report(export_tono(log, march), "\xEF\xBB\xBF",
                  {
                      "Dato;Klokkeslett;Gudstjeneste;Tittel;Rettighetshavere;Antall",
                      "01.03.2026;11:00;\"Morning, Evening; late\";Amazing Grace;Newton John;2",
                      "01.03.2026;11:10;Morning;Three Dates;Nordmann Ola;1",
                      "08.03.2026;;;Hello, World;Nordmann Ola, Nordmann Kari Mette;1",
                      "08.03.2026;09:00;Morning;\"Semi; colon\";;1",
                      "08.03.2026;10:00;Morning;'=SUM(A1);;1",
                      "08.03.2026;10:10;Morning;Three Dates;Nordmann Ola;1",
                      "15.03.2026;10:00;Morning;\"Say \"\"Amen\"\"\";Lahlum Hans Olav;1",
                      "15.03.2026;10:05;Morning;Amazing Grace;Sandell Lina;1",
                      "15.03.2026;10:10;Morning;Three Dates;Nordmann Ola;1",
                      "22.03.2026;08:00;;'-Minus;;1",
                      "22.03.2026;12:00;;'Tis So Sweet;Stead Louisa M. R.;1",
                  });
}

TEST_F(ReportTest, ARangeWithoutDisplaysGivesTheHeaderOnly)
{
    // No event falls in 2025, so every report is its header alone, the Tono one still after its
    // byte order mark.
    const DateRange empty { day(2025, 1, 1), day(2025, 12, 31) };
    EXPECT_EQ(export_csv(log, empty, true), "Title,CCLI Song #,Authors,Copyright,Times,Period\r\n");
    EXPECT_EQ(export_csv(log, empty, false), "Date,Title,CCLI Song #,Authors,Copyright,Times\r\n");
    EXPECT_EQ(export_tono(log, empty),
              "\xEF\xBB\xBF"
              "Dato;Klokkeslett;Gudstjeneste;Tittel;Rettighetshavere;Antall\r\n");
}

TEST_F(ReportTest, BothEndsOfTheRangeAreIncluded)
{
    const std::string one_day = export_csv(log, { day(2026, 4, 1), day(2026, 4, 1) }, false);
    // 1 April alone gives the header and one display, so a one-day range includes its single day.
    EXPECT_EQ(rows_of(one_day).size(), 2u);
    const std::string edges = export_csv(log, { day(2026, 2, 28), day(2026, 4, 1) }, true);
    // Widening March by one day at each end raises Amazing Grace 22025 from 2 to 4, so both end
    // days are counted, and the period cell shows the widened range.
    EXPECT_NE(edges.find("Amazing Grace,22025,\"Newton, John\",Public Domain,4,2026-02-28/2026-04-01\r\n"),
              std::string::npos);
}

TEST(Reports, CompareTitlesByteByByte)
{
    UsageLog log;
    // Titles are given out of order, and each gets its own id so none is grouped with another.
    const char* titles[] = { "Zion", "Three Dates", "\xC3\x86re v\xC3\xA6re", "Three", "apostle" };
    std::uint8_t number = 1;
    for (const char* title : titles) {
        UsageEvent event;
        event.song_id = testing::id(number++);
        event.title = title;
        event.date = day(2026, 3, 1);
        log.events.push_back(event);
    }
    const std::vector<std::string> rows = rows_of(export_csv(log, { day(2026, 3, 1), day(2026, 3, 1) }, false));
    ASSERT_EQ(rows.size(), 6u);
    // "Three" sorts before "Three Dates" as its prefix, capitals come before lowercase, and the
    // title whose lead byte is 0xC3 sorts after all ASCII titles.
    EXPECT_EQ(rows[1], "2026-03-01,Three,,,,1");
    EXPECT_EQ(rows[2], "2026-03-01,Three Dates,,,,1");
    EXPECT_EQ(rows[3], "2026-03-01,Zion,,,,1");
    EXPECT_EQ(rows[4], "2026-03-01,apostle,,,,1");
    EXPECT_EQ(rows[5], "2026-03-01,\xC3\x86re v\xC3\xA6re,,,,1");
}

TEST(PushRow, GuardsAndQuotesCellsForTheirSeparator)
{
    struct Case {
        std::string_view cell;
        std::string_view comma;
        std::string_view semicolon;
    };
    // The first byte alone decides the apostrophe: " =spaced" and "a=b" stay bare, and "'quoted"
    // gets no second apostrophe. "=a,b" is guarded first and then quoted only under a comma.
    const Case cases[] = {
        { "", "", "" },
        { "plain", "plain", "plain" },
        { "a,b", "\"a,b\"", "a,b" },
        { "a;b", "a;b", "\"a;b\"" },
        { "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"" },
        { "two\nlines", "\"two\nlines\"", "\"two\nlines\"" },
        { "cr\rhere", "\"cr\rhere\"", "\"cr\rhere\"" },
        { "=1+1", "'=1+1", "'=1+1" },
        { "+47", "'+47", "'+47" },
        { "-3", "'-3", "'-3" },
        { "@home", "'@home", "'@home" },
        { "=a,b", "\"'=a,b\"", "'=a,b" },
        { "'quoted", "'quoted", "'quoted" },
        { " =spaced", " =spaced", " =spaced" },
        { "a=b", "a=b", "a=b" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.cell));
        for (const char separator : { ',', ';' }) {
            std::string text = "before\r\n";
            // The cell sits among other cells, three of them empty, so a wrong count of separators
            // shows; the text starts with an earlier row to show that push_row appends.
            push_row(text, { "x", test.cell, "", "", "", "y" }, separator);
            const std::string_view cell = separator == ',' ? test.comma : test.semicolon;
            const std::string s(1, separator);
            EXPECT_EQ(text, "before\r\nx" + s + std::string(cell) + s + s + s + s + "y\r\n");
        }
    }
}

TEST(TonoRightsholders, PutsTheSurnameFirst)
{
    struct Case {
        std::vector<std::string> authors;
        std::string_view cell;
    };
    // Only the first comma and the last ASCII space split a name, blank authors are dropped from
    // the list, and a no-break space is not a split point.
    const Case cases[] = {
        { {}, "" },
        { { "Ola Nordmann" }, "Nordmann Ola" },
        { { "Nordmann, Ola" }, "Nordmann Ola" },
        { { "  Nordmann ,  Ola  " }, "Nordmann Ola" },
        { { "Kari Mette Nordmann" }, "Nordmann Kari Mette" },
        { { "Prince" }, "Prince" },
        { { "Nordmann," }, "Nordmann" },
        { { ", Ola" }, "Ola" },
        { { "   ", "" }, "" },
        { { "Ola\u00A0Nordmann" }, "Ola\u00A0Nordmann" },
        { { " Ola Nordmann ", "   ", "Svensson, Sven", "Bono" }, "Nordmann Ola, Svensson Sven, Bono" },
        { { "A, B, C" }, "A B, C" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.authors));
        EXPECT_EQ(tono_rightsholders(test.authors), test.cell);
    }
}

}
}
