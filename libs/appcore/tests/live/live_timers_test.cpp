/*
 * Checks that save_live_timers writes a snapshot as one compact JSON document, live-timers.json,
 * tagged with a schema number, and that load_live_timers reads it back as an equal snapshot.
 * Saving an empty snapshot removes the file instead of writing one. A table of hand-written files
 * pins which variations the reader accepts and which it rejects. LiveTimersSaves is driven the way
 * a caller would: take_due hands out a snapshot to write, then saved or failed reports the result,
 * and that result decides whether the same snapshot is handed out again.
 */
#include "kelvra/appcore/live/live_timers.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;
using testing::names_in;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// A fixed UTC instant on the hour that timer fields are built from. The round-trip test expects
// its exact text in the file, so changing it means changing those strings too.
const show::Instant ten_o_clock = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + 10h;

// Sets only id, name and kind. The expected compact form shows what the other defaults become:
// zero accumulated time, false display flags and null optionals.
show::Timer make_timer(std::uint32_t id, std::string name, show::TimerKind kind)
{
    show::Timer timer;
    timer.id = show::TimerId { id };
    timer.name = std::move(name);
    timer.kind = kind;
    return timer;
}

// One stopped countdown of 300 000 ms, shown on stage, with next_timer_id 1. The expected JSON for
// it is spelled out byte for byte below.
show::TimersSnapshot sermon_snapshot()
{
    show::Timer sermon = make_timer(0, "Preken", show::TimerKind::countdown(300'000));
    sermon.display.stage = true;
    return show::TimersSnapshot { { sermon }, 1 };
}

// Covers every kind and every optional instant. Ids 0, 3 and 4 leave gaps and next_timer_id 5 lies
// past them, so a round trip has to keep ids exactly as given.
show::TimersSnapshot varied_snapshot()
{
    // The quotes inside the name force the writer to escape it.
    show::Timer start = make_timer(0, "Start \"11\"", show::TimerKind::countdown_to({ 10, 30, 0, 0 }));
    start.display = { true, true };
    // The 123 456 789 ns fraction checks that instants keep all nine digits in both directions.
    start.running_since = ten_o_clock + 123456789ns;
    start.target = ten_o_clock + 30min;
    // The last field, 500 000 000, appears as .500 in the file, as the round-trip test expects.
    show::Timer frozen = make_timer(3, "Frosset", show::TimerKind::countdown_to({ 23, 59, 59, 500'000'000 }));
    // Negative accumulated and frozen values must survive the round trip unchanged.
    frozen.accumulated_ms = -20;
    frozen.frozen_ms = -4'000;
    show::Timer elapsed = make_timer(4, "Tid", show::TimerKind::elapsed());
    elapsed.accumulated_ms = 90'000;
    elapsed.running_since = ten_o_clock;
    return show::TimersSnapshot { { start, frozen, elapsed }, 5 };
}

TEST(LiveTimers, WritesTheDocumentedCompactForm)
{
    TempFolder folder;
    ASSERT_TRUE(save_live_timers(folder.path(), sermon_snapshot()));
    // Field order, null for each empty optional and the absence of any whitespace are all part of
    // the expected text.
    EXPECT_EQ(read_file(folder / "live-timers.json"),
              R"({"schema":1,"timers":{"timers":[{"id":0,"name":"Preken","kind":{"Countdown":{"duration_ms":300000}},)"
              R"("display":{"stage":true,"audience_before_start":false},"accumulated_ms":0,"running_since":null,)"
              R"("target":null,"frozen_ms":null}],"next_timer_id":1}})");
    // Only the final file remains, with no temporary file left beside it.
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string> { "live-timers.json" });
}

TEST(LiveTimers, RoundTripsEveryKindAndInstant)
{
    TempFolder folder;
    const show::TimersSnapshot snapshot = varied_snapshot();
    ASSERT_TRUE(save_live_timers(folder.path(), snapshot));
    const std::string text = read_file(folder / "live-timers.json");
    // A time with no fraction is written as plain hours, minutes and seconds.
    EXPECT_NE(text.find(R"("kind":{"CountdownTo":{"time":"10:30:00"}})"), std::string::npos);
    EXPECT_NE(text.find(R"("running_since":"2026-03-01T10:00:00.123456789Z")"), std::string::npos);
    EXPECT_NE(text.find(R"("time":"23:59:59.500")"), std::string::npos);
    // Elapsed carries no data and is written as a bare string rather than an object.
    EXPECT_NE(text.find(R"("kind":"Elapsed")"), std::string::npos);
    // The whole document stays on one line.
    EXPECT_EQ(text.find('\n'), std::string::npos);

    // Whole-snapshot equality covers every field, including those the searches above skip.
    EXPECT_EQ(load_live_timers(folder.path()), snapshot);
}

TEST(LiveTimers, ARunningTimerRunsOnWhileTheConsoleIsAway)
{
    TempFolder folder;
    show::TimersSnapshot snapshot = varied_snapshot();
    ASSERT_TRUE(save_live_timers(folder.path(), snapshot));
    const auto loaded = load_live_timers(folder.path());
    ASSERT_TRUE(loaded);
    const show::Now saved_at { ten_o_clock, nullptr };
    const show::Now loaded_at { ten_o_clock + 5min, nullptr };
    // running_since is stored as an absolute instant. A timer read back five minutes later
    // therefore reports 300 000 ms more than it did when saved.
    EXPECT_EQ(loaded->timers[2].value_ms(loaded_at), snapshot.timers[2].value_ms(saved_at) + 300'000);
}

TEST(LiveTimers, EmptySnapshotRemovesTheFile)
{
    TempFolder folder;
    ASSERT_TRUE(save_live_timers(folder.path(), sermon_snapshot()));
    // An empty timer list deletes the file rather than writing one, even when next_timer_id is not
    // zero.
    ASSERT_TRUE(save_live_timers(folder.path(), show::TimersSnapshot { {}, 4 }));
    EXPECT_TRUE(names_in(folder.path()).empty());

    ::testing::internal::CaptureStderr();
    // Once no file is left, an empty save still succeeds and prints nothing.
    EXPECT_TRUE(save_live_timers(folder.path(), show::TimersSnapshot {}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(LiveTimers, SaveCreatesTheFolderAndReportsFailures)
{
    TempFolder folder;
    // Missing parent folders are created on save, two levels deep here.
    ASSERT_TRUE(save_live_timers(folder / "profile/deeper", sermon_snapshot()));
    EXPECT_TRUE(load_live_timers(folder / "profile/deeper"));

    write_file(folder / "plain-file", "x");
    // A regular file standing where a folder is needed makes the save fail with an Io error. The
    // text of that error starts with the i/o prefix.
    const auto failed = save_live_timers(folder / "plain-file/profile", sermon_snapshot());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, CoreError::Kind::Io);
    EXPECT_TRUE(to_string(failed.error()).starts_with("i/o error: ")) << to_string(failed.error());
}

TEST(LiveTimers, ReadingRules)
{
    const std::string timer = R"({"id":0,"name":"T","kind":"Elapsed","display":{"stage":true,"audience_before_start":false},"accumulated_ms":5})";
    const std::string next = R"(,"next_timer_id":1}})";
    // Wraps one timer's text in a full document with the given schema value and a fixed
    // next_timer_id.
    const auto file = [&](const std::string& schema, const std::string& timer_text) {
        return R"({"schema":)" + schema + R"(,"timers":{"timers":[)" + timer_text + "]" + next;
    };
    struct Case {
        std::string text;
        bool loads;
    };
    // Accepted: surrounding whitespace, kind as an object with a null value, unknown extra fields
    // of any shape, display as a two-element array, and a timer written as an eight-element array
    // whose instant has an offset. Rejected: another schema, trailing text, a lowercase kind name,
    // a duplicate, missing or negative id, a five-element array, hour 25, an instant with no
    // offset, an empty file and a bare array.
    const Case cases[] = {
        { file("1", timer), true },
        { "  \n" + file("1", timer) + " \n", true },
        { file("2", timer), false },
        { file("1", timer) + "x", false },
        { file("1", R"({"id":0,"name":"T","kind":{"countdown":{"duration_ms":1}},"display":[true,false],"accumulated_ms":0})"), false },
        { file("1", R"({"id":0,"name":"T","kind":{"Elapsed":null},"display":[true,false],"accumulated_ms":0,"extra":[1,{"a":2}]})"), true },
        { file("1", R"({"id":0,"id":1,"name":"T","kind":"Elapsed","display":[true,false],"accumulated_ms":0})"), false },
        { file("1", R"({"name":"T","kind":"Elapsed","display":[true,false],"accumulated_ms":0})"), false },
        { file("1", R"({"id":-1,"name":"T","kind":"Elapsed","display":[true,false],"accumulated_ms":0})"), false },
        { file("1", R"([0,"T","Elapsed",[true,false],0,"2026-03-01T11:00:00+01:00",null,null])"), true },
        { file("1", R"([0,"T","Elapsed",[true,false],0])"), false },
        { file("1", R"({"id":0,"name":"T","kind":{"CountdownTo":{"time":"25:00:00"}},"display":[true,false],"accumulated_ms":0})"), false },
        { file("1", R"({"id":0,"name":"T","kind":"Elapsed","display":[true,false],"accumulated_ms":0,"running_since":"2026-03-01T10:00:00"})"), false },
        { "", false },
        { "[]", false },
    };
    for (const Case& c : cases) {
        TempFolder folder;
        write_file(folder / "live-timers.json", c.text);
        EXPECT_EQ(load_live_timers(folder.path()).has_value(), c.loads) << c.text;
    }

    TempFolder folder;
    // A folder with no file loads as nothing.
    EXPECT_FALSE(load_live_timers(folder.path()));
    write_file(folder / "live-timers.json", file("1", timer));
    const auto loaded = load_live_timers(folder.path());
    ASSERT_TRUE(loaded);
    // Optional fields left out of the object load as empty values, not as an error.
    EXPECT_FALSE(loaded->timers[0].running_since);
    EXPECT_FALSE(loaded->timers[0].target);
    EXPECT_FALSE(loaded->timers[0].frozen_ms);
    EXPECT_EQ(loaded->timers[0].accumulated_ms, 5);
}

TEST(LiveTimers, RemoveLogsFailuresOtherThanAMissingFile)
{
    TempFolder folder;
    ::testing::internal::CaptureStderr();
    // A missing file is not a failure and prints nothing.
    remove_live_timers(folder.path());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // A folder in the file's place that is not empty cannot be removed.
    std::filesystem::create_directories(folder / "live-timers.json/inner");
    ::testing::internal::CaptureStderr();
    remove_live_timers(folder.path());
    const std::string logged = ::testing::internal::GetCapturedStderr();
    // Any other failure prints a single line made of the [timers] tag, the file's path and the
    // reason.
    const std::string expected = "[timers] cannot remove " + (folder / "live-timers.json").string() + ": ";
    EXPECT_TRUE(logged.starts_with(expected)) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);
}

TEST(LiveTimersSaves, QueuesChangesAndRetriesAfterAFailure)
{
    const show::TimersSnapshot restored = sermon_snapshot();
    // Built from the snapshot already on disk, so that same snapshot is not due.
    LiveTimersSaves saves(restored);
    EXPECT_FALSE(saves.take_due(restored));

    show::TimersSnapshot started = restored;
    started.timers[0].running_since = ten_o_clock;
    // A changed snapshot is handed out once; asking again while it is queued gives nothing.
    const auto due = saves.take_due(started);
    EXPECT_EQ(due, started);
    EXPECT_FALSE(saves.take_due(started)); // queued already

    saves.failed(started);
    EXPECT_EQ(saves.take_due(started), started); // not counted as written: tried again
    saves.saved(started);
    EXPECT_FALSE(saves.take_due(started));

    // A failure of an older save does not disturb a newer one in the queue.
    show::TimersSnapshot stopped = started;
    stopped.timers[0].running_since.reset();
    stopped.timers[0].accumulated_ms = 60'000;
    show::TimersSnapshot reset = stopped;
    reset.timers[0].accumulated_ms = 0;
    // Two changes in a row are each due once.
    EXPECT_TRUE(saves.take_due(stopped));
    EXPECT_TRUE(saves.take_due(reset));
    saves.failed(stopped);
    // reset is still the newest queued save, so the failure of the older save does not hand
    // anything out again.
    EXPECT_FALSE(saves.take_due(reset));
    saves.saved(reset);
    EXPECT_FALSE(saves.take_due(reset));

    // With nothing restored, an empty snapshot counts as already written, while any timer makes a
    // save due.
    LiveTimersSaves fresh(std::nullopt);
    EXPECT_FALSE(fresh.take_due(show::TimersSnapshot {}));
    EXPECT_TRUE(fresh.take_due(restored));
}

}
}
