/*
 * Tests UsageLog against real files in a temporary library folder. read merges every computer's
 * log into events and a Seen set. open does the same and also names this computer's own file, and
 * record_live appends one line to that file when a display counts. The cases cover which files are
 * logs, merge order, torn lines, the size limit, placeholders, machine ids, failed writes and
 * totals.
 */
#include "kelvra/usage/usage_log.hpp"

#include "temp_folder.hpp"
#include "usage_testing.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace kelvra::usage {
namespace {

using testing::day;
using testing::id;
using testing::oslo;
using testing::read_file;
using testing::song;
using testing::write_file;

namespace fs = std::filesystem;

// Counts newline bytes only, so a torn last line without one is not counted.
std::size_t line_count(const fs::path& file)
{
    const std::string text = read_file(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Sets only song, title, date and an optional service; every other field keeps its default.
std::string event_line(std::uint8_t song_number, std::string title, const model::Date& date,
                       std::optional<std::uint8_t> service = std::nullopt)
{
    UsageEvent event;
    event.song_id = id(song_number);
    event.title = std::move(title);
    event.date = date;
    if (service)
        event.service = id(*service);
    return json::write_text(event, json::Layout::Compact).value() + "\n";
}

// A file of `size` bytes that starts with one event line; the rest is a
// hole, which reads as one line of zero bytes and is skipped.
void write_sized_log(const fs::path& file, std::uint64_t size)
{
    write_file(file, event_line(9, "Large", day(2026, 1, 4)));
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
}

// Each test gets a fresh folder; library and usage are only paths until a test creates them.
class UsageLogTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    fs::path library = folder.path() / "Kelvra";
    fs::path usage = library / "usage";
};

TEST_F(UsageLogTest, AMissingLibraryOrUsageFolderReadsAsAnEmptyLog)
{
    // The first pass reads a library that does not exist, the second an existing library with no
    // usage folder; both give an empty log with no own file.
    for (const fs::path& path : { library / "nowhere", library }) {
        auto log = UsageLog::read(path);
        ASSERT_TRUE(log) << log.error().message;
        EXPECT_TRUE(log->events.empty());
        EXPECT_TRUE(log->not_downloaded.empty());
        EXPECT_FALSE(log->own_file);
        fs::create_directories(library);
    }
}

TEST_F(UsageLogTest, AListingThatFailsFailsTheRead)
{
    // A file where the library folder should be makes the listing fail with the OS error text
    // instead of reading as empty.
    write_file(library, "not a folder");
    auto log = UsageLog::read(library);
    ASSERT_FALSE(log);
    EXPECT_EQ(log.error().kind, UsageError::Kind::Io);
    EXPECT_EQ(log.error().message, "Not a directory (os error 20)");
}

TEST_F(UsageLogTest, RecordsASongOncePerDayAndService)
{
    auto log = UsageLog::open(library, "mac-1");
    ASSERT_TRUE(log);
    const fs::path own = usage / "mac-1.jsonl";
    EXPECT_EQ(log->own_file, own);
    EXPECT_FALSE(fs::exists(usage)) << "open creates nothing";

    const model::Song hymn = song(1, "Blott en dag");
    const ServiceRef morning { id(10), "Høymesse" };
    const ServiceRef evening { id(11), "Kveldsmesse" };
    // Ten displays in one service within ten minutes: only minute 0 counts and writes a line.
    for (int minute = 0; minute < 10; ++minute)
        EXPECT_EQ(log->record_live(hymn, morning, oslo(2026, 3, 1, 11, minute)), minute == 0);
    EXPECT_EQ(line_count(own), 1u);
    // A second service that day counts; a display outside any service then does not, because the
    // song already counts that day.
    EXPECT_EQ(log->record_live(hymn, evening, oslo(2026, 3, 1, 18, 0)), true);
    EXPECT_EQ(log->record_live(hymn, std::nullopt, oslo(2026, 3, 1, 20, 0)), false);
    EXPECT_EQ(line_count(own), 2u);
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[1].service_name, "Kveldsmesse");
    EXPECT_EQ(log->events[1].time, (TimeOfDay { 18, 0, 0 }));
    // The event takes its ccli number and authors from the song's metadata; song 1's number is
    // "25" followed by 1.
    EXPECT_EQ(log->events[1].ccli_number, "251");
    EXPECT_EQ(log->events[1].authors, std::vector<std::string> { "Lina Sandell" });
}

TEST_F(UsageLogTest, TakesTheLocalDateAndMinuteInTheGivenZone)
{
    auto log = UsageLog::open(library, "mac-1");
    ASSERT_TRUE(log);
    const model::Song hymn = song(1, "Blott en dag");
    // Seconds are cut from the recorded time, so 23:59:42 is stored as 23:59:00, and 00:01:07
    // falls on the next date and counts again.
    EXPECT_EQ(log->record_live(hymn, std::nullopt, oslo(2026, 3, 1, 23, 59, 42)), true);
    EXPECT_EQ(log->record_live(hymn, std::nullopt, oslo(2026, 3, 2, 0, 1, 7)), true);
    // 23:30 in New York is the next morning in Oslo, where the song already counts.
    EXPECT_EQ(log->record_live(hymn, std::nullopt, testing::local_time("America/New_York", 2026, 3, 1, 23, 30)),
              false);
    // Without a zone the date is taken in UTC: still 1 March.
    EXPECT_EQ(log->record_live(hymn, std::nullopt, { oslo(2026, 3, 1, 23, 30).instant, nullptr }), false);

    auto read = UsageLog::read(library);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->events.size(), 2u);
    EXPECT_EQ(read->events[0].date, day(2026, 3, 1));
    EXPECT_EQ(read->events[0].time, (TimeOfDay { 23, 59, 0 }));
    EXPECT_EQ(read->events[1].date, day(2026, 3, 2));
    EXPECT_EQ(read->events[1].time, (TimeOfDay { 0, 1, 0 }));
    EXPECT_NE(read_file(usage / "mac-1.jsonl").find("\"time\":\"23:59:00\"}\n"), std::string::npos);
}

TEST_F(UsageLogTest, MergesTheComputersFilesInPathOrder)
{
    // The same song, day and service in three files: the first in path order wins.
    write_file(library / "usage.jsonl", event_line(1, "top", day(2026, 3, 1), 10));
    // b.jsonl also holds a different song, so the merged log ends up with two events.
    write_file(usage / "b.jsonl", event_line(1, "b", day(2026, 3, 1), 10) + event_line(2, "other", day(2026, 3, 1)));
    write_file(usage / "a.jsonl", event_line(1, "a", day(2026, 3, 1), 10));
    // Not logs: other names, hidden files, folders and links.
    write_file(library / "notes.jsonl", event_line(3, "notes", day(2026, 3, 1)));
    write_file(usage / ".hidden.jsonl", event_line(3, "hidden", day(2026, 3, 1)));
    write_file(usage / "c.json", event_line(3, "json", day(2026, 3, 1)));
    write_file(folder.path() / "elsewhere.jsonl", event_line(3, "linked", day(2026, 3, 1)));
    fs::create_symlink(folder.path() / "elsewhere.jsonl", usage / "link.jsonl");
    fs::create_directories(usage / "folder.jsonl");
    write_file(usage / "bad\xFFname.jsonl", event_line(3, "not utf-8", day(2026, 3, 1)));

    // Of the three copies of song 1, the one from a.jsonl is kept over b.jsonl and the top-level
    // file. None of the files set up as non-logs adds an event.
    auto log = UsageLog::read(library);
    ASSERT_TRUE(log) << log.error().message;
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[0].title, "a");
    EXPECT_EQ(log->events[1].title, "other");

    // With a and b gone, the top-level file's copy is the one kept.
    fs::remove(usage / "a.jsonl");
    fs::remove(usage / "b.jsonl");
    log = UsageLog::read(library);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].title, "top");
}

TEST_F(UsageLogTest, ATornLastLineStaysAloneAndTheNewLineIsRead)
{
    const std::string whole = event_line(1, "whole", day(2026, 3, 1));
    // The second line is cut to 30 bytes with no newline, like a write that stopped halfway.
    const std::string torn = event_line(2, "torn", day(2026, 3, 1)).substr(0, 30);
    write_file(usage / "mac-1.jsonl", whole + torn);

    auto log = UsageLog::open(library, "mac-1");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->events.size(), 1u);
    // Before appending, the log ends the torn bytes with a newline, so they stay a separate
    // unreadable line and the new event gets a line of its own.
    EXPECT_EQ(log->record_live(song(2, "torn"), std::nullopt, oslo(2026, 3, 1, 10, 0)), true);
    const std::string text = read_file(usage / "mac-1.jsonl");
    EXPECT_EQ(text.substr(0, whole.size() + torn.size() + 1), whole + torn + "\n");
    EXPECT_EQ(text.back(), '\n');

    auto read = UsageLog::read(library);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->events.size(), 2u);
    EXPECT_EQ(read->events[1].title, "torn");
    EXPECT_EQ(read->events[1].time, (TimeOfDay { 10, 0, 0 }));
}

TEST_F(UsageLogTest, ReadsAFileOfExactly64MiBAndRefusesOneByteMore)
{
    // The limit is inclusive: a file of exactly max_log_file_size bytes reads, and one byte more
    // fails the whole read with InvalidData.
    write_sized_log(usage / "big.jsonl", max_log_file_size);
    auto log = UsageLog::read(library);
    ASSERT_TRUE(log) << log.error().message;
    EXPECT_EQ(log->events.size(), 1u);

    write_sized_log(usage / "big.jsonl", max_log_file_size + 1);
    log = UsageLog::read(library);
    ASSERT_FALSE(log);
    EXPECT_EQ(log.error().kind, UsageError::Kind::InvalidData);
    EXPECT_EQ(log.error().message, (usage / "big.jsonl").string() + " is too large to be a usage log");
}

TEST_F(UsageLogTest, CountsPlaceholdersOfLogsOnly)
{
    write_file(usage / ".b.jsonl.icloud", "");
    write_file(usage / ".notes.txt.icloud", "");
    write_file(usage / "..hidden.jsonl.icloud", "");
    write_file(library / ".usage.jsonl.icloud", "");
    write_file(library / ".songs.jsonl.icloud", "");
    write_file(usage / "a.jsonl", event_line(1, "a", day(2026, 3, 1)));

    auto log = UsageLog::read(library);
    ASSERT_TRUE(log);
    std::vector<fs::path> missing = log->not_downloaded;
    // Sorted so the check does not depend on listing order.
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (std::vector<fs::path> { usage / "b.jsonl", library / "usage.jsonl" }));
    EXPECT_EQ(log->events.size(), 1u);
}

TEST_F(UsageLogTest, OpenChecksTheMachineId)
{
    struct Case {
        std::string id;
        std::optional<std::string> error;
    };
    // Ids of letters, digits, hyphens and underscores pass. Empty ids, spaces, dots and slashes
    // are refused, and the message quotes the id with quotes and backslashes escaped.
    const Case cases[] = {
        { "", "bad machine id \"\"" },
        { "mac 1", "bad machine id \"mac 1\"" },
        { "mac.1", "bad machine id \"mac.1\"" },
        { "../mac", "bad machine id \"../mac\"" },
        { "say\"hi\\", "bad machine id \"say\\\"hi\\\\\"" },
        { "Mac-mini_2", std::nullopt },
        { "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", std::nullopt },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.id);
        auto log = UsageLog::open(library, test.id);
        if (test.error) {
            ASSERT_FALSE(log);
            EXPECT_EQ(log.error().kind, UsageError::Kind::InvalidInput);
            EXPECT_EQ(log.error().message, *test.error);
        } else {
            ASSERT_TRUE(log);
            EXPECT_EQ(log->own_file, usage / (test.id + ".jsonl"));
        }
    }
}

TEST_F(UsageLogTest, ALogMadeForReadingRecordsNothing)
{
    write_file(usage / "a.jsonl", event_line(1, "a", day(2026, 3, 1)));
    auto log = UsageLog::read(library);
    ASSERT_TRUE(log);
    // A display that is already counted still returns false without writing, but a new one fails
    // as Unsupported and changes neither events nor seen.
    EXPECT_EQ(log->record_live(song(1, "a"), std::nullopt, oslo(2026, 3, 1, 12, 0)), false);
    auto refused = log->record_live(song(2, "b"), std::nullopt, oslo(2026, 3, 1, 12, 0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (UsageError { UsageError::Kind::Unsupported, "usage log opened read-only" }));
    EXPECT_EQ(log->events.size(), 1u);
    EXPECT_FALSE(log->seen.counted({ id(2), day(2026, 3, 1), std::nullopt }));
}

TEST_F(UsageLogTest, RefusesToWriteWhileItsOwnFileIsAPlaceholder)
{
    // The own file exists only as a placeholder, so record_live fails with WouldBlock and creates
    // no local file.
    write_file(usage / ".mac-1.jsonl.icloud", "");
    auto log = UsageLog::open(library, "mac-1");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->not_downloaded.size(), 1u);
    auto refused = log->record_live(song(1, "a"), std::nullopt, oslo(2026, 3, 1, 12, 0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, UsageError::Kind::WouldBlock);
    EXPECT_EQ(refused.error().message,
              (usage / "mac-1.jsonl").string() + " is not downloaded from the cloud drive yet");
    EXPECT_FALSE(fs::exists(usage / "mac-1.jsonl"));
}

TEST_F(UsageLogTest, AFailedRecordCountsNothingAndTheNextOneTriesAgain)
{
    // A directory at the own file's path makes the append fail. The failed display must leave
    // events and seen empty so that the retry a minute later still counts.
    fs::create_directories(usage / "mac-1.jsonl");
    auto log = UsageLog::open(library, "mac-1");
    ASSERT_TRUE(log);
    auto failed = log->record_live(song(1, "a"), std::nullopt, oslo(2026, 3, 1, 12, 0));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (UsageError { UsageError::Kind::Io, "Is a directory (os error 21)" }));
    EXPECT_TRUE(log->events.empty());
    EXPECT_TRUE(log->seen.by_day.empty());

    fs::remove(usage / "mac-1.jsonl");
    EXPECT_EQ(log->record_live(song(1, "a"), std::nullopt, oslo(2026, 3, 1, 12, 1)), true);
    EXPECT_EQ(line_count(usage / "mac-1.jsonl"), 1u);
}

TEST_F(UsageLogTest, NeverWritesThroughALinkInPlaceOfItsOwnFile)
{
    const fs::path target = folder.path() / "target.txt";
    write_file(target, "keep");
    fs::create_directories(usage);
    // A symlink at the own file's path makes record_live fail with Io, and the link's target keeps
    // its text.
    fs::create_symlink(target, usage / "mac-1.jsonl");
    auto log = UsageLog::open(library, "mac-1");
    ASSERT_TRUE(log);
    auto refused = log->record_live(song(1, "a"), std::nullopt, oslo(2026, 3, 1, 12, 0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, UsageError::Kind::Io);
    EXPECT_EQ(read_file(target), "keep");
}

TEST_F(UsageLogTest, AnotherComputersBrokenFileDoesNotStopRecording)
{
    // 65 MiB is over the limit. open warns on stderr, leaves that file out and still reads
    // zz.jsonl, while read refuses the same library, and open fails once the oversized file is its
    // own.
    write_sized_log(usage / "other.jsonl", 65ull * 1024 * 1024);
    write_file(usage / "zz.jsonl", event_line(2, "read on", day(2026, 3, 1)));
    ::testing::internal::CaptureStderr();
    auto log = UsageLog::open(library, "mac-1");
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(log) << log.error().message;
    EXPECT_EQ(diagnostics, "[ccli] leaving out " + (usage / "other.jsonl").string() + ": "
                  + (usage / "other.jsonl").string() + " is too large to be a usage log\n");
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->record_live(song(1, "a"), std::nullopt, oslo(2026, 3, 1, 12, 0)), true);

    // A report still refuses the partial log.
    auto report = UsageLog::read(library);
    ASSERT_FALSE(report);
    EXPECT_EQ(report.error().kind, UsageError::Kind::InvalidData);

    // This computer's own file is never left out.
    fs::rename(usage / "other.jsonl", usage / "mac-1.jsonl");
    EXPECT_FALSE(UsageLog::open(library, "mac-1"));
}

TEST_F(UsageLogTest, TotalsCountSongsAndOccasions)
{
    // Songs 1 and 2 are in service 10 and song 1 in service 11 on 1 March; songs 3 and 4 are
    // outside services on 2 March; song 1 is shown again on 1 April.
    write_file(usage / "a.jsonl",
               event_line(1, "a", day(2026, 3, 1), 10) + event_line(2, "b", day(2026, 3, 1), 10)
                   + event_line(1, "a", day(2026, 3, 1), 11) + event_line(3, "c", day(2026, 3, 2))
                   + event_line(4, "d", day(2026, 3, 2)) + event_line(1, "a", day(2026, 4, 1)));
    auto log = UsageLog::read(library);
    ASSERT_TRUE(log);
    struct Case {
        DateRange range;
        UsageTotals totals;
    };
    // The pairs fit distinct songs, then occasions: 1 March has 2 songs in 2 services, 2 March has
    // 2 songs on one outside occasion, and the whole span has 4 of each. A range whose last day
    // precedes its first counts nothing.
    const Case cases[] = {
        { { day(2026, 3, 1), day(2026, 3, 1) }, { 2, 2 } },
        { { day(2026, 3, 2), day(2026, 3, 2) }, { 2, 1 } },
        { { day(2026, 3, 1), day(2026, 4, 1) }, { 4, 4 } },
        { { day(2026, 3, 3), day(2026, 3, 31) }, { 0, 0 } },
        { { day(2026, 4, 1), day(2026, 3, 1) }, { 0, 0 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(model::date_text(test.range.first) + " " + model::date_text(test.range.last));
        EXPECT_EQ(log->totals(test.range), test.totals);
    }
}

}
}
