/*
 * Checks the last-live record and initial_phase. store_last_live writes one instant as text into
 * last-live.txt, creating folders as needed and going through a temporary file. load_last_live
 * reads the instant back to the nanosecond and yields nothing when the file is missing or
 * unreadable. initial_phase decides, from whether the day is today, the last live instant and now,
 * whether to start live.
 */
#include "kelvra/appcore/live/route.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;
using testing::names_in;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

const show::Instant noon = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + 12h;

TEST(LastLive, StoresAndLoadsToTheNanosecond)
{
    TempFolder folder;
    const auto profile = folder / "new/profile";
    // Each pass overwrites the same file and reads it back. Only the last value, 250 ms past noon,
    // is checked as text: .250 followed by Z.
    for (const show::Instant at : { noon, noon + 1ns, noon + 250ms }) {
        ASSERT_TRUE(store_last_live(profile, at));
        EXPECT_EQ(load_last_live(profile), at);
    }
    EXPECT_EQ(read_file(profile / "last-live.txt"), "2026-03-01T12:00:00.250Z");
    // No temporary file is left beside the record.
    EXPECT_EQ(names_in(profile), std::vector<std::string> { "last-live.txt" });
}

TEST(LastLive, StoreFailureLeavesTheOldFile)
{
    TempFolder folder;
    ASSERT_TRUE(store_last_live(folder.path(), noon));
    // A folder where the temporary file should go makes the write fail.
    std::filesystem::create_directories(folder / ".last-live.txt.tmp/inner");
    const auto failed = store_last_live(folder.path(), noon + 1s);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, CoreError::Kind::Io);
    // The failed store leaves the previous value in place and readable.
    EXPECT_EQ(load_last_live(folder.path()), noon);

    write_file(folder / "plain-file", "x");
    // A regular file in the path makes the store fail as well.
    EXPECT_FALSE(store_last_live(folder / "plain-file/profile", noon));
}

TEST(LastLive, ReadingTolerantOfWhiteSpaceOnly)
{
    struct Case {
        std::string text;
        std::optional<show::Instant> expected;
    };
    // Whitespace on either side is allowed, including a no-break space and CR LF, and an offset is
    // converted to UTC. A date alone, a time without an offset, text that is no instant, an empty
    // file and a stray trailing byte all yield nothing.
    const Case cases[] = {
        { "2026-03-01T12:00:00Z", noon },
        { "2026-03-01T12:00:00Z\n", noon },
        { "  2026-03-01T13:00:00+01:00 \u00A0\r\n", noon },
        { "2026-03-01", std::nullopt },
        { "2026-03-01T12:00:00", std::nullopt },
        { "garbage", std::nullopt },
        { "", std::nullopt },
        { "2026-03-01T12:00:00Z\xFF", std::nullopt },
    };
    for (const Case& c : cases) {
        TempFolder folder;
        write_file(folder / "last-live.txt", c.text);
        EXPECT_EQ(load_last_live(folder.path()), c.expected) << c.text;
    }
    TempFolder empty;
    EXPECT_EQ(load_last_live(empty.path()), std::nullopt);
}

TEST(StartPhase, Table)
{
    struct Case {
        bool today;
        std::optional<show::Instant> last_live;
        bool live;
    };
    // Starting live needs the day to be today and the last live instant to lie within the 7200 s
    // up to now, both ends included. An instant even 1 ns earlier, any future instant, or none at
    // all starts not live.
    const Case cases[] = {
        { true, std::nullopt, false },
        { true, noon - 7200s, true },
        { true, noon - 7200s - 1ns, false },
        { true, noon - 10min, true },
        { false, noon - 10min, false },
        { true, noon, true },
        { true, noon + 1s, false },
        { true, noon + 1ns, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(initial_phase(c.today, c.last_live, noon), c.live);
}

}
}
