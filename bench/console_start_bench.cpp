// The console program on a large library: from its start to the first frame
// of its window, and what the console and its renderer hold in memory once
// idle. Each run starts the real `kelvra` (its window offscreen) on 5,000
// songs and stops it with SIGTERM.

#include "large_library.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A profile of its own that names the bench library, so no setup wizard.
fs::path bench_profile()
{
    const fs::path profile = fs::temp_directory_path() / "kelvra-start-bench/profile";
    fs::create_directories(profile);
    std::ofstream(profile / "machine.json")
        << R"({ "schema": 3, "screens": { "audience": [], "stage": [] }, "language": "en" })";
    return profile;
}

struct Running {
    pid_t pid = -1;
    int errors = -1; // the console's standard error
    std::string seen;
};

Running start_console(const fs::path& profile, const fs::path& library)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return {};
    const fs::path runtime = profile.parent_path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_ends[1], STDERR_FILENO);
        ::close(pipe_ends[0]);
        ::setenv("KELVRA_PROFILE_DIR", profile.c_str(), 1);
        ::setenv("KELVRA_LIBRARY_DIR", library.c_str(), 1);
        ::setenv("KELVRA_STARTUP_LOG", "1", 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);
        // KELVRA_BENCH_CONSOLE names another build of the console, to compare.
        const char* other = std::getenv("KELVRA_BENCH_CONSOLE");
        const char* program = other && *other ? other : KELVRA_CONSOLE_PROGRAM;
        ::execl(program, program, "-platform", "offscreen", nullptr);
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    return Running { pid, pipe_ends[0], {} };
}

// Reads the console's standard error until `text` shows; false when the
// console ended or a minute passed.
bool wait_for(Running& console, const std::string& text)
{
    const Clock::time_point limit = Clock::now() + std::chrono::minutes(1);
    while (console.seen.find(text) == std::string::npos) {
        if (Clock::now() > limit)
            return false;
        pollfd waiting { console.errors, POLLIN, 0 };
        if (::poll(&waiting, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(console.errors, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        console.seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void stop(Running& console)
{
    ::kill(console.pid, SIGTERM);
    (void)wait_for(console, "[app] shut down");
    int status = 0;
    ::waitpid(console.pid, &status, 0);
    ::close(console.errors);
}

// One proportional set size in bytes, as the kernel sums it for a process:
// "Pss" all of it, "Pss_Anon" its own memory, which other programs sharing
// its libraries do not change.
std::optional<double> pss_bytes(pid_t pid, const std::string& field = "Pss")
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024;
    }
    return std::nullopt;
}

// Processor time the process used so far, all its threads, in seconds.
std::optional<double> cpu_seconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // After the name: state, then twelve fields before utime and stime.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int skipped = 0; skipped < 12; ++skipped)
        rest >> field;
    double user = 0;
    double system = 0;
    rest >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::optional<pid_t> child_of(pid_t parent)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && text.find("(kelvra-output)") != std::string::npos)
            return static_cast<pid_t>(std::stoi(name));
    }
    return std::nullopt;
}

void start_to_first_frame(benchmark::State& state)
{
    const fs::path library = large_library::bench_library().root;
    const fs::path profile = bench_profile();
    double cpu = 0;
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        Running console = start_console(profile, library);
        if (!wait_for(console, "first frame painted")) {
            state.SkipWithError(("no first frame: " + console.seen).c_str());
            stop(console);
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        cpu += cpu_seconds(console.pid).value_or(0);
        stop(console);
    }
    // The wall time depends on what else the machine runs; the processor
    // time up to the first frame much less.
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000 / static_cast<double>(state.iterations()));
}
// One start a repetition, so the median and the spread show beside the mean.
BENCHMARK(start_to_first_frame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Idle once the first frame is there, the first pictures were made and
// the picture thread has let its renderer go.
void idle_memory(benchmark::State& state)
{
    const fs::path library = large_library::bench_library().root;
    const fs::path profile = bench_profile();
    for (auto _ : state) {
        Running console = start_console(profile, library);
        if (!wait_for(console, "first frame painted")) {
            state.SkipWithError("no first frame");
            stop(console);
            return;
        }
        // Past the time the picture thread keeps its renderer without work.
        std::this_thread::sleep_for(std::chrono::seconds(35));
        const double own = pss_bytes(console.pid).value_or(0);
        const std::optional<pid_t> renderer = child_of(console.pid);
        const double output = renderer ? pss_bytes(*renderer).value_or(0) : 0;
        state.counters["console_MiB"] = own / (1 << 20);
        state.counters["renderer_MiB"] = output / (1 << 20);
        state.counters["together_MiB"] = (own + output) / (1 << 20);
        state.counters["console_anon_MiB"] = pss_bytes(console.pid, "Pss_Anon").value_or(0) / (1 << 20);
        state.counters["renderer_anon_MiB"] = renderer ? pss_bytes(*renderer, "Pss_Anon").value_or(0) / (1 << 20) : 0;
        stop(console);
    }
}
BENCHMARK(idle_memory)->Unit(benchmark::kMillisecond)->Iterations(1);

}

BENCHMARK_MAIN();
