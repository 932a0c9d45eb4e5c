/*
 * Tests for the perf timing log and for glass, the per-window swap reporter whose reports the log
 * matches frames against. A Perf is either built off by default or from the KELVRA_PERF and
 * KELVRA_PERF_FRAMES variables. FakeTime's hand-moved clocks stand in for the steady and wall
 * clocks, so every interval in the expected lines is exact. Each test captures stderr, keeps only
 * the "[perf] " lines and compares them, and frame rows written to a CSV file in a temporary
 * folder are read back. glass reports persist between calls, so tests call take_presented first to
 * drop reports left by earlier tests.
 */
#include "perf.hpp"

#include "kelvra/render/compositor.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kelvra::output::perf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using render::Shows;

// Sets or clears an environment variable for one test.
class ScopedEnv {
public:
    // A null value unsets the variable instead of setting it, which lets a case test the variable
    // being absent.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Always unsets, so a value the variable held before the test is not restored afterwards.
    ~ScopedEnv() { ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals every
    // caller passes do.
    const char* name_;
};

// The clocks the log reads, moved by hand.
struct FakeTime {
    // Steady time starts at 1000 s, so a frame started at this time appears as 1000.000000 in the
    // frame file's first column.
    Clock::time_point steady { 1000s };
    // The tests never move it, so it appears unchanged as the at= field of the state and cue
    // lines.
    WallClock::time_point wall { std::chrono::microseconds(1'700'000'000'123'456) };

    Clocks clocks()
    {
        // Both lambdas capture this and read the fields on every call, so moving steady moves the
        // time Perf sees; the FakeTime must outlive any Perf built from these clocks.
        return { [this] { return steady; }, [this] { return wall; } };
    }
};

fs::path fresh_folder()
{
    std::string folder = (fs::temp_directory_path() / "kelvra-perf-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so the returned path names
    // the unique folder it created.
    if (!::mkdtemp(folder.data()))
        throw std::runtime_error("mkdtemp failed");
    return folder;
}

std::vector<std::string> lines_of(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> perf_lines(const std::string& captured)
{
    std::vector<std::string> lines;
    std::istringstream in(captured);
    for (std::string line; std::getline(in, line);)
        if (const auto tag = line.find("[perf] "); tag != std::string::npos)
            lines.push_back(line.substr(tag));
    return lines;
}

// Timing on through the environment, with the fake clocks and no frame file.
Perf timing_on(FakeTime& time)
{
    // The variables are set only while from_env runs and are undone on return, so Perf reads them
    // at construction; unsetting the frames variable keeps a frame file out of these tests.
    const ScopedEnv on("KELVRA_PERF", "1");
    const ScopedEnv frames("KELVRA_PERF_FRAMES", nullptr);
    return Perf::from_env(time.clocks());
}

TEST(Glass, EachSwapIsReportedOnceUnderItsWindowAndPresentCount)
{
    glass::install();
    // Drains reports left by earlier tests so the counts below start from zero.
    glass::take_presented();
    const Clock::time_point t { 50s };
    glass::note_swapped(31, t);
    glass::note_swapped(32, t + 1ms);
    glass::note_swapped(31, t + 2ms);
    const auto first = glass::last_drawable();
    const auto reports = glass::take_presented();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].drawable.window, 31u);
    // Window 31's second swap carries the next present number, one above its first, even with a
    // swap of window 32 between them.
    EXPECT_EQ(reports[2].drawable, (glass::Drawable { 31, reports[0].drawable.present + 1 }));
    // Swap times come back in seconds: 50 s plus 1 ms reads 50.001.
    EXPECT_EQ(reports[1].time, 50.001);
    // last_drawable was read before the reports were taken, and it names the newest swap.
    EXPECT_EQ(first, reports[2].drawable);
    // Taking the reports empties the queue, so a second take finds nothing.
    EXPECT_TRUE(glass::take_presented().empty());
}

TEST(Glass, ReportsNobodyTakesAreBoundedKeepingTheNewest)
{
    glass::install();
    glass::take_presented();
    const Clock::time_point t { 70s };
    // 5000 swaps with nothing taking them; only the newest 1024 are expected to remain.
    for (int i = 0; i < 5000; ++i)
        glass::note_swapped(77, t + i * 1ms);
    const auto reports = glass::take_presented();
    ASSERT_EQ(reports.size(), 1024u);
    EXPECT_EQ(reports.back().drawable, glass::last_drawable());
    // One window's present numbers rise by one per swap, so 1024 consecutive swaps span 1023.
    EXPECT_EQ(reports.back().drawable.present - reports.front().drawable.present, 1023u);
}

TEST(PerfFromEnv, OnlyTheValueOneSwitchesTimingOnAndTheFrameFileWithIt)
{
    const fs::path folder = fresh_folder();
    // Only the exact string "1" switches timing on; a null entry leaves the variable unset, and
    // the other entries differ from "1" in content, length or a trailing space.
    const struct {
        const char* perf;
        bool on;
    } cases[] = { { nullptr, false }, { "true", false }, { "11", false }, { "", false }, { "1 ", false },
        { "\xff", false }, { "1", true } };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own file, so a file left by an earlier case cannot satisfy a later
        // exists check.
        const fs::path file = folder / ("frames-" + std::to_string(n++) + ".csv");
        const ScopedEnv perf("KELVRA_PERF", c.perf);
        const ScopedEnv frames("KELVRA_PERF_FRAMES", file.c_str());
        const Perf timing = Perf::from_env();
        EXPECT_EQ(timing.enabled(), c.on) << (c.perf ? c.perf : "unset");
        // The frame file is created exactly when timing is on.
        EXPECT_EQ(fs::exists(file), c.on) << (c.perf ? c.perf : "unset");
    }
    fs::remove_all(folder);
}

TEST(PerfFromEnv, AFrameFileThatCannotBeMadeIsOneLineAndTimingGoesOn)
{
    const ScopedEnv perf("KELVRA_PERF", "1");
    const ScopedEnv frames("KELVRA_PERF_FRAMES", "/nonexistent-kelvra/frames.csv");
    testing::internal::CaptureStderr();
    const Perf timing = Perf::from_env();
    const auto lines = perf_lines(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(timing.enabled());
    ASSERT_EQ(lines.size(), 1u);
    // The failure is reported once, with the path and the system's error text, and it does not
    // switch timing off.
    EXPECT_EQ(lines[0], "[perf] error: /nonexistent-kelvra/frames.csv: No such file or directory (os error 2)");
}

TEST(Perf, OffItRecordsAndWritesNothing)
{
    // A default-built Perf is off: neither a started trace nor a 10 s gap between presents prints
    // anything.
    Perf timing;
    testing::internal::CaptureStderr();
    timing.start_state_trace(1);
    timing.presented(Clock::now() - 10s, Shows::Complete, false, true, std::nullopt);
    timing.presented(Clock::now(), Shows::Complete, false, true, std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Perf, SummarisesEveryFiveSecondsAndStartsEachWindowEmpty)
{
    FakeTime time;
    Perf timing = timing_on(time);
    const Clock::time_point start = time.steady;
    // Each call moves the clock to start + at and reports the work as starting cpu earlier, so cpu
    // becomes that frame's work time.
    auto present = [&](Clock::duration at, Clock::duration cpu, bool animated) {
        time.steady = start + at;
        timing.presented(time.steady - cpu, Shows::Complete, false, animated, std::nullopt);
    };
    testing::internal::CaptureStderr();
    timing.add_apply(4ms);
    timing.add_apply(6ms);
    present(1000ms, 2ms, true);
    present(1016ms, 3ms, true);
    present(1032ms, 4ms, true);
    present(1072ms, 5ms, false); // 40 ms after the one before: late
    // This is still inside the first five-second window, so nothing is printed yet.
    present(4999ms, 1ms, false);
    const auto before = perf_lines(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(before.empty()) << before.front();

    testing::internal::CaptureStderr();
    // Exactly five seconds after start, this present is counted in the first window and closes it,
    // printing its summary.
    present(5000ms, 1ms, false); // no interval: the present before asked for no frame
    present(6000ms, 1ms, false);
    // Closes the second window, which holds the presents at 6000 and 10000 ms.
    present(10000ms, 7ms, false);
    const auto lines = perf_lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 2u) << "still pictures only: no pacing line";
    // Intervals are taken only after animated presents: 16, 16 and 40 ms, and the 40 is the late
    // one. The sorted cpu times 1,1,2,3,4,5 give p50=3. The apply times 4 and 6 give p50=6.
    EXPECT_EQ(lines[0],
        "[perf] frames n=6 animated=3 interval p50=16.00 p95=40.00 max=40.00 cpu p50=3.00 p95=5.00 max=5.00 late=1 "
        "apply n=2 p50=6.00 p95=6.00 max=6.00 preview n=0 p50=0.00 p95=0.00 max=0.00");
    // The apply samples went with the first window, so this one starts from zero; its cpu times 1
    // and 7 give p50=7 and it has no interval.
    EXPECT_EQ(lines[1],
        "[perf] frames n=2 animated=0 interval p50=0.00 p95=0.00 max=0.00 cpu p50=7.00 p95=7.00 max=7.00 late=0 "
        "apply n=0 p50=0.00 p95=0.00 max=0.00 preview n=0 p50=0.00 p95=0.00 max=0.00");
}

TEST(Perf, AStateTraceEndsAtTheFirstCompletePresent)
{
    FakeTime time;
    Perf timing = timing_on(time);
    auto present = [&](Shows shows) {
        time.steady += 16ms;
        timing.presented(time.steady - 1ms, shows, false, true, std::nullopt);
    };
    testing::internal::CaptureStderr();
    timing.start_state_trace(6);
    timing.start_state_trace(7); // replaces the unfinished trace of 6
    present(Shows::Waiting);
    present(Shows::Waiting);
    present(Shows::Complete);
    present(Shows::Complete);
    const auto lines = perf_lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    // presented is the 16 ms from the trace start to the first present; complete is the 48 ms to
    // the third present, the first Complete one; the fourth present prints nothing because the
    // trace has already ended.
    EXPECT_EQ(lines[0], "[perf] state rev=7 presented=16.00 complete=48.00 at=1700000000123456");
}

TEST(Perf, ACueTraceCountsBlackFramesUntilItsPictureIsShown)
{
    FakeTime time;
    Perf timing = timing_on(time);
    auto present = [&](Shows shows, bool cue_playing) {
        time.steady += 20ms;
        timing.presented(time.steady - 1ms, shows, cue_playing, true, std::nullopt);
    };
    testing::internal::CaptureStderr();
    // An audio-only cue: no video cue is on air, so no present ends its trace.
    timing.start_cue_trace(3);
    present(Shows::Complete, false);
    present(Shows::Complete, false);
    // Cue 4 starts after those presents and ends at the first Complete present with the cue
    // playing, 4 x 20 = 80 ms later; the two Black presents before it are counted.
    timing.start_cue_trace(4);
    present(Shows::Black, true);
    present(Shows::Black, true);
    present(Shows::Waiting, true);
    present(Shows::Complete, true);
    present(Shows::Complete, true);
    const auto lines = perf_lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[perf] cue seq=4 frame=80.00 black=2 at=1700000000123456");
}

TEST(Perf, VideoFramesGoToTheFrameFileAndThePacingLine)
{
    const fs::path folder = fresh_folder();
    const fs::path file = folder / "frames.csv";
    FakeTime time;
    testing::internal::CaptureStderr();
    {
        const ScopedEnv on("KELVRA_PERF", "1");
        const ScopedEnv frames("KELVRA_PERF_FRAMES", file.c_str());
        Perf timing = Perf::from_env(time.clocks());
        // Drops reports from earlier tests so the three swaps below are the ones matched.
        glass::take_presented();
        const Clock::time_point start = time.steady;
        for (int i = 0; i < 3; ++i) {
            const Clock::time_point frame_start = start + i * 40ms;
            // Each frame starts 40 ms after the last, and its swap is reported 10 ms in, before
            // the present at 11 ms that needs it.
            glass::note_swapped(1, frame_start + 10ms);
            time.steady = frame_start + 11ms;
            // Every frame is built the same way relative to its start, so all three show the same
            // 5 ms lag.
            const double host = glass::media_seconds(frame_start + 8ms);
            const render::Shown shown { i * 0.04, host, i * 0.04 + 0.003 };
            timing.presented(frame_start, Shows::Complete, true, true, shown);
        }
        // A stage window's swap is reported too; nothing waits for it.
        glass::note_swapped(2, start + 130ms);
        time.steady = start + 5s;
        // Five seconds after start the window closes, printing the pacing line ahead of the
        // summary line.
        timing.presented(time.steady - 1ms, Shows::Complete, false, false, std::nullopt);
    }
    const auto lines = perf_lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 2u);
    // Frames 40 ms apart give vsync=40.00 and fps=25.00; only the start of the line is fixed here,
    // and the lag figures are checked separately.
    EXPECT_EQ(lines[0].rfind("[perf] pacing presents=3 skipped=0 secs=0.1 fps=25.00 vsync=40.00 ", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("lag p50=5.00 p95=5.00 max=5.00"), std::string::npos) << lines[0];
    const auto written = lines_of(file);
    ASSERT_EQ(written.size(), 3u);
    // A row holds the frame start, the swap time, the first Shown value and the 5 ms lag, all in
    // seconds; the third frame starts and swaps 80 ms later than the first.
    EXPECT_EQ(written[0], "1000.000000,1000.010000,0.000000,0.005000");
    EXPECT_EQ(written[2], "1000.080000,1000.090000,0.080000,0.005000");
    fs::remove_all(folder);
}

TEST(Perf, GivesUpOnAFrameOnlyWhenMoreThanSixHundredWait)
{
    FakeTime time;
    Perf timing = timing_on(time);
    glass::take_presented();
    // Every present names this same Shown, so only the first can be paired with the single swap
    // below.
    const render::Shown shown { 1.0, 1000.0, 1.0 };
    testing::internal::CaptureStderr();
    // The first frame is matched; every later one names the same buffer,
    // which is never reported again.
    glass::note_swapped(9, time.steady);
    time.steady += 1ms;
    // The first of these 601 presents takes the swap, leaving 600 waiting, which is not yet more
    // than 600.
    for (int i = 0; i < 601; ++i)
        timing.presented(time.steady, Shows::Complete, true, true, shown);
    time.steady += 5s;
    // One more waiting frame takes the count past 600, and the test expects exactly one frame
    // given up and counted as skipped.
    timing.presented(time.steady, Shows::Complete, true, true, shown);
    const auto lines = perf_lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("[perf] pacing presents=2 skipped=1 ", 0), 0u) << lines[0];
}

}
}
