// Making both usage reports as the export does on the UI thread: three
// computers' logs holding 100,000 lines together are read and merged, then
// the CCLI totals and the TONO list of the whole period are written. One
// iteration does all of it; the items-per-second figure counts log lines.

#include "kelvra/usage/reports.hpp"
#include "kelvra/usage/usage_log.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace kelvra;

// This is the total number of lines across all the machines' logs. `make_library` splits it among
// the files, and the read benchmarks check the event count against it.
constexpr int line_count = 100'000;
constexpr int machine_count = 3;
constexpr int song_count = 800;
constexpr int services_a_day = 2;

// Byte 0 takes `kind`, bytes 6 and 8 are set to fixed values, and bytes 12 to 15 hold `number`
// with the high byte first; for example, 300 (0x12C) gives 00 00 01 2C.
model::ItemId numbered_id(std::uint32_t kind, std::uint32_t number)
{
    model::ItemId id;
    id.bytes[0] = static_cast<std::uint8_t>(kind);
    id.bytes[6] = 0x40;
    id.bytes[8] = 0x80;
    for (int byte = 0; byte < 4; ++byte)
        id.bytes[12 + byte] = static_cast<std::uint8_t>(number >> (8 * (3 - byte)));
    return id;
}

// Each computer logs its own services, Sunday by Sunday from 2023 on.
usage::UsageEvent sample_event(int machine, int line)
{
    const int per_service = 36;
    const int service = line / per_service;
    const int sunday = service / services_a_day;
    const auto day = std::chrono::sys_days(std::chrono::year(2023) / 1 / 1) + std::chrono::days(7 * sunday);
    const std::chrono::year_month_day date(day);
    const int song = (line * 7 + machine * 131) % song_count;
    usage::UsageEvent event;
    event.song_id = numbered_id(1, static_cast<std::uint32_t>(song));
    // The title holds a comma, and one author name does too, so the report writers meet fields
    // that contain commas.
    event.title = "Song number " + std::to_string(song) + ", with a comma";
    event.ccli_number = std::to_string(1'000'000 + song);
    event.authors = { "Lina Sandell", "Ahnfelt, Oscar" };
    event.copyright = "Public Domain";
    event.date = { static_cast<int>(date.year()), static_cast<std::uint8_t>(unsigned(date.month())),
                   static_cast<std::uint8_t>(unsigned(date.day())) };
    // Each machine stays below 100,000 services, so `machine * 100'000 + service` gives every
    // machine its own range of service ids.
    event.service = numbered_id(2, static_cast<std::uint32_t>(machine * 100'000 + service));
    event.service_name = "Gudstjeneste " + std::to_string(service);
    // Even services start at 9 and odd ones at 17, from 9 + (service % 2) * 8; the minute is `line
    // % 60`.
    event.time = usage::TimeOfDay { static_cast<std::uint8_t>(9 + service % services_a_day * 8),
                                    static_cast<std::uint8_t>(line % 60), 0 };
    return event;
}

std::filesystem::path make_library()
{
    char pattern[] = "/tmp/kelvra-usage-bench-XXXXXX";
    // `mkdtemp` replaces the XXXXXX with a unique suffix and creates the folder; if that fails,
    // the benchmark aborts.
    if (!::mkdtemp(pattern))
        std::abort();
    const std::filesystem::path usage = std::filesystem::path(pattern) / "usage";
    std::filesystem::create_directories(usage);
    for (int machine = 0; machine < machine_count; ++machine) {
        std::ofstream out(usage / ("machine-" + std::to_string(machine) + ".jsonl"), std::ios::binary);
        // The first `line_count % machine_count` machines take one extra line: 100,000 / 3 =
        // 33,333 with remainder 1, so machine 0 writes 33,334 lines and the others 33,333, for a
        // total of 100,000.
        const int lines = line_count / machine_count + (machine < line_count % machine_count ? 1 : 0);
        for (int line = 0; line < lines; ++line)
            out << json::write_text(sample_event(machine, line), json::Layout::Compact).value() << '\n';
    }
    // This returns the temporary root rather than its "usage" subfolder, and that root is what
    // `UsageLog::read` is given.
    return pattern;
}

const usage::DateRange whole_period { { 2023, 1, 1 }, { 2026, 12, 31 } };

void read_log(benchmark::State& state)
{
    const std::filesystem::path library = make_library();
    for (auto _ : state) {
        // The event count is checked on every iteration, so a read that drops lines marks the run
        // with an error.
        auto log = usage::UsageLog::read(library);
        if (!log || log->events.size() != line_count)
            state.SkipWithError("the log lost lines");
        benchmark::DoNotOptimize(log);
    }
    // Items are counted as iterations times `line_count`, so the items-per-second figure counts
    // log lines.
    state.SetItemsProcessed(state.iterations() * line_count);
    std::filesystem::remove_all(library);
}
// Wall-clock time is reported, and CPU time is measured over the whole process, so work on any
// thread is counted.
BENCHMARK(read_log)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void write_both_reports(benchmark::State& state)
{
    const std::filesystem::path library = make_library();
    // The log is read once, outside the loop, so only the two exports are timed; `.value()` throws
    // if the read failed.
    const usage::UsageLog log = usage::UsageLog::read(library).value();
    for (auto _ : state) {
        std::string ccli = usage::export_csv(log, whole_period, true);
        std::string tono = usage::export_tono(log, whole_period);
        benchmark::DoNotOptimize(ccli);
        benchmark::DoNotOptimize(tono);
    }
    state.SetItemsProcessed(state.iterations() * line_count);
    std::filesystem::remove_all(library);
}
BENCHMARK(write_both_reports)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void read_and_write_both_reports(benchmark::State& state)
{
    const std::filesystem::path library = make_library();
    for (auto _ : state) {
        // Reading and both exports all happen inside the loop, so each iteration times the full
        // export from the log files onward.
        auto log = usage::UsageLog::read(library);
        if (!log || log->events.size() != line_count)
            state.SkipWithError("the log lost lines");
        std::string ccli = usage::export_csv(*log, whole_period, true);
        std::string tono = usage::export_tono(*log, whole_period);
        benchmark::DoNotOptimize(ccli);
        benchmark::DoNotOptimize(tono);
    }
    state.SetItemsProcessed(state.iterations() * line_count);
    std::filesystem::remove_all(library);
}
BENCHMARK(read_and_write_both_reports)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}

BENCHMARK_MAIN();
