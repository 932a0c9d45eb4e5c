/*
 * Tests the usage recorders. NoUsage accepts and drops each display. FileUsage appends display
 * lines to a per-machine log named after the machine id. UsageWorker runs a recorder on its own
 * thread: record_live queues a display, flush waits up to a time limit for the queue to drain, and
 * take_errors hands each failure back once. ScriptedRecorder lets a test decide what each display
 * does on that thread, and LanguageGuard switches the UI language for one scope.
 */
#include "kelvra/appcore/usage/recorder.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include "../temp_folder.hpp"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <future>
#include <pthread.h>
#include <stdexcept>

namespace kelvra::appcore {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

namespace fs = std::filesystem;

// Each song gets a distinct id through its last byte n and the title Song n, and the scripted
// recorders and the log checks read these back.
model::Song song(std::uint8_t n)
{
    model::Song song;
    song.id.bytes[15] = n;
    song.meta.title = "Song " + std::to_string(n);
    return song;
}

// Builds a Now at the given local time in Europe/Oslo; choose::earliest picks the earlier instant
// if that local time occurs twice.
show::Now oslo(int hour, int minute)
{
    const date::time_zone* zone = date::locate_zone("Europe/Oslo");
    const date::local_seconds local
        = date::local_days(date::year(2026) / 3 / 1) + std::chrono::hours(hour) + std::chrono::minutes(minute);
    return { zone->to_sys(local, date::choose::earliest), zone };
}

// Splits a file into lines at each line end; a final line end adds no empty last entry.
std::vector<std::string> lines_of(const fs::path& file)
{
    std::vector<std::string> lines;
    std::string text = read_file(file);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A recorder for the worker's thread that does what each test needs.
class ScriptedRecorder final : public UsageRecorder {
public:
    explicit ScriptedRecorder(std::function<std::expected<void, std::string>(const model::Song&)> script)
        : script_(std::move(script))
    {
    }
    // Only the song reaches the script; the service and the time are ignored.
    std::expected<void, std::string> record_live(const model::Song& song, const std::optional<usage::ServiceRef>&,
                                                 const show::Now&) override
    {
        return script_(song);
    }

private:
    std::function<std::expected<void, std::string>(const model::Song&)> script_;
};

// Sets the UI language for its lifetime and restores the previous one on destruction, so a test
// cannot leak its language into later tests.
class LanguageGuard {
public:
    explicit LanguageGuard(i18n::Lang lang) : before_(i18n::current_language()) { i18n::set_current_language(lang); }
    ~LanguageGuard() { i18n::set_current_language(before_); }

private:
    i18n::Lang before_;
};

TEST(NoUsage, AcceptsEveryDisplayAndReportsNothing)
{
    NoUsage recorder;
    for (std::uint8_t n = 0; n < 3; ++n)
        EXPECT_TRUE(recorder.record_live(song(n), std::nullopt, oslo(10, n)));
    recorder.flush();
    EXPECT_TRUE(recorder.take_errors().empty());
}

class RecorderTest : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path library = folder / "Kelvra";
    fs::path profile = folder / "profile";
};

TEST_F(RecorderTest, FileUsageMakesTheMachineIdAtTheFirstDisplayAndKeepsTheLog)
{
    FileUsage recorder(library, profile);
    EXPECT_FALSE(fs::exists(profile)) << "making the recorder touches no file";
    ASSERT_TRUE(recorder.record_live(song(1), usage::ServiceRef { song(9).id, "Høymesse" }, oslo(11, 0)));
    const std::string id = read_file(profile / "machine-id");
    ASSERT_EQ(id.size(), 36u);
    // The log sits in the library's usage folder and is named after the machine id read from the
    // profile.
    const fs::path own = library / "usage" / (id + ".jsonl");
    EXPECT_EQ(lines_of(own).size(), 1u);

    // The id is read once: a changed file does not move the log.
    write_file(profile / "machine-id", "other");
    ASSERT_TRUE(recorder.record_live(song(2), std::nullopt, oslo(11, 5)));
    ASSERT_TRUE(recorder.record_live(song(2), std::nullopt, oslo(11, 6)));
    // Three displays give only two lines, because the second display of song 2 adds no line.
    EXPECT_EQ(lines_of(own).size(), 2u);
    EXPECT_FALSE(fs::exists(library / "usage" / "other.jsonl"));
}

TEST_F(RecorderTest, FileUsageTriesAgainAfterAFailure)
{
    write_file(folder / "blocked", "a file where the profile's parent belongs");
    FileUsage blocked(library, folder / "blocked" / "profile");
    auto failed = blocked.record_live(song(1), std::nullopt, oslo(11, 0));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Not a directory (os error 20)");

    // With the profile in place, a directory where the log file belongs makes the append fail.
    // Once that directory is removed, the same recorder succeeds, so a failed attempt does not
    // stop later ones.
    fs::create_directories(profile);
    write_file(profile / "machine-id", "mac-1");
    fs::create_directories(library / "usage" / "mac-1.jsonl");
    FileUsage recorder(library, profile);
    failed = recorder.record_live(song(1), std::nullopt, oslo(11, 0));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Is a directory (os error 21)");
    fs::remove(library / "usage" / "mac-1.jsonl");
    EXPECT_TRUE(recorder.record_live(song(1), std::nullopt, oslo(11, 0)));
    EXPECT_EQ(lines_of(library / "usage" / "mac-1.jsonl").size(), 1u);
}

TEST_F(RecorderTest, FlushReturnsOnceEveryDisplayHandedOverIsInTheFile)
{
    fs::create_directories(profile);
    write_file(profile / "machine-id", "mac-1");
    // FileUsage is moved into the worker, which writes on its own thread. flush blocks until all
    // ten queued displays are in the file, in the order they were handed over.
    UsageWorker worker = UsageWorker::spawn(FileUsage(library, profile));
    for (std::uint8_t n = 1; n <= 10; ++n)
        ASSERT_TRUE(worker.record_live(song(n), std::nullopt, oslo(10, n)));
    worker.flush();
    const std::vector<std::string> lines = lines_of(library / "usage" / "mac-1.jsonl");
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t n = 1; n <= 10; ++n)
        EXPECT_NE(lines[n - 1].find("\"title\":\"Song " + std::to_string(n) + "\""), std::string::npos);
    EXPECT_TRUE(worker.take_errors().empty());
}

TEST(UsageWorker, RecordsOnItsOwnNamedThread)
{
    std::string thread_name;
    UsageWorker worker = UsageWorker::spawn(std::make_unique<ScriptedRecorder>(
        [&](const model::Song&) -> std::expected<void, std::string> {
            // Thread names are limited to 16 bytes including the terminator, so this buffer holds
            // any name.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            thread_name = name;
            return {};
        }));
    ASSERT_TRUE(worker.record_live(song(1), std::nullopt, oslo(10, 0)));
    worker.flush();
    EXPECT_EQ(thread_name, "ccli-usage");
}

TEST(UsageWorker, HandsBackEachErrorOnceInOrder)
{
    UsageWorker worker = UsageWorker::spawn(std::make_unique<ScriptedRecorder>(
        [](const model::Song& song) -> std::expected<void, std::string> {
            if (song.id.bytes[15] == 2)
                return {};
            // Every song except number 2 fails, so songs 1 and 3 produce errors.
            return std::unexpected("disk full for " + song.meta.title);
        }));
    ::testing::internal::CaptureStderr();
    for (std::uint8_t n = 1; n <= 3; ++n)
        ASSERT_TRUE(worker.record_live(song(n), std::nullopt, oslo(10, n)));
    worker.flush();
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(diagnostics,
              "[ccli] could not log Song 1: disk full for Song 1\n"
              "[ccli] could not log Song 3: disk full for Song 3\n");
    EXPECT_EQ(worker.take_errors(), (std::vector<std::string> { "disk full for Song 1", "disk full for Song 3" }));
    // take_errors empties the list, so a second call finds nothing.
    EXPECT_TRUE(worker.take_errors().empty());
    // A failed display never stops the thread.
    ASSERT_TRUE(worker.record_live(song(5), std::nullopt, oslo(10, 5)));
    worker.flush();
    EXPECT_EQ(worker.take_errors(), std::vector<std::string> { "disk full for Song 5" });
}

TEST(UsageWorker, FlushGivesUpOnASlowWriteThatStillCompletes)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> written;
    std::future<void> done = written.get_future();
    UsageWorker worker = UsageWorker::spawn(
        std::make_unique<ScriptedRecorder>([&, released](const model::Song&) -> std::expected<void, std::string> {
            released.wait();
            written.set_value();
            return {};
        }),
        std::chrono::milliseconds(20));
    ASSERT_TRUE(worker.record_live(song(1), std::nullopt, oslo(10, 0)));
    worker.flush();
    // The write has not finished when flush returns, which shows that flush stopped waiting for
    // it.
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    release.set_value();
    // Waiting on done lets the held write complete before the final flush and the worker's
    // destruction.
    done.wait();
    worker.flush();
}

TEST(UsageWorker, AStoppedWorkerAnswersAtOnce)
{
    const LanguageGuard english(i18n::Lang::En);
    UsageWorker worker = UsageWorker::spawn(std::make_unique<ScriptedRecorder>(
        [](const model::Song&) -> std::expected<void, std::string> { throw std::runtime_error("broken"); }));
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(worker.record_live(song(1), std::nullopt, oslo(10, 0)));
    // The flush ends with the thread: its job is dropped with the channel.
    worker.flush();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[ccli] the usage worker stopped: broken\n");

    const auto before = std::chrono::steady_clock::now();
    auto refused = worker.record_live(song(2), std::nullopt, oslo(10, 1));
    worker.flush();
    // Once the worker has stopped, record_live refuses at once with a localized message and flush
    // returns well within usage_flush_limit. The thrown reason is not among the errors handed
    // back.
    EXPECT_LT(std::chrono::steady_clock::now() - before, usage_flush_limit);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The CCLI log has stopped");
    EXPECT_TRUE(worker.take_errors().empty());

    // The inner guard is destroyed first, so the language goes back to English and then to the one
    // set before the test.
    const LanguageGuard norwegian(i18n::Lang::Nb);
    EXPECT_EQ(worker.record_live(song(3), std::nullopt, oslo(10, 2)).error(), "CCLI-loggen har stoppet");
}

}
}
