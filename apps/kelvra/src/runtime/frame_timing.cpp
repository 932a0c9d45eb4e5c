/*
 * Collects developer timing for the console's UI loop, active only when KELVRA_FRAME_LOG is set.
 * `PumpSummary` and `FrameSummary` gather samples until five seconds have passed since a window's
 * first sample. They then return a summary line and restart the window at that moment. `pump_ran`
 * feeds one process-wide pump summary and writes its lines to the log.
 */
#include "runtime/frame_timing.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/log.hpp"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <numeric>

namespace kelvra::console::frame_timing {

namespace {

constexpr std::chrono::seconds window { 5 };
constexpr std::chrono::milliseconds slow_frame { 8 };

double seconds(std::chrono::nanoseconds d)
{
    return std::chrono::duration<double>(d).count();
}

double millis(std::chrono::nanoseconds d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}

const std::optional<std::string>& mode()
{
    // The environment is read on the first call only; a later change to the variable has no
    // effect.
    static const std::optional<std::string> value = [] {
        const char* text = std::getenv("KELVRA_FRAME_LOG");
        return text ? std::optional<std::string>(text) : std::nullopt;
    }();
    return value;
}

std::optional<std::string> PumpSummary::add(bool woken, std::chrono::nanoseconds took, Clock::time_point now)
{
    ++passes_;
    woken_ += woken ? 1 : 0;
    busy_ += took;
    // The window starts at its first sample, so the first call never reports. For example, passes
    // at 0 s and then every second report on the pass at 5 s: six passes over 5.0 s, 1.2/s.
    if (!since_)
        since_ = now;
    const std::chrono::nanoseconds elapsed = now - *since_;
    if (elapsed < window)
        return std::nullopt;
    const double w = seconds(elapsed);
    std::string line = fmt::format("[pump] {:.1f}/s ({} woken by threads), {:.2f} ms/s", passes_ / w, woken_,
        millis(busy_) / w);
    passes_ = 0;
    woken_ = 0;
    busy_ = std::chrono::nanoseconds(0);
    since_ = now;
    return line;
}

std::vector<std::string> FrameSummary::add(std::chrono::nanoseconds took, Clock::time_point now)
{
    std::vector<std::string> lines;
    // A negative duration counts as zero, so it cannot sort below real frames or lower the drawing
    // total.
    took = std::max(took, std::chrono::nanoseconds(0));
    if (took > slow_frame)
        lines.push_back(fmt::format("[frame] slow: {}", base::debug_duration(took)));
    frames_.push_back(took);
    if (!since_)
        since_ = now;
    const std::chrono::nanoseconds elapsed = now - *since_;
    if (elapsed < window)
        return lines;
    // Percentiles come from a sorted copy, and n is at least one because the current frame was
    // just pushed. For example, with 20 frames the median is sorted[10] and p95 is sorted[min(19,
    // 19)], the worst frame.
    std::vector<std::chrono::nanoseconds> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double w = seconds(elapsed);
    const auto sum = std::accumulate(sorted.begin(), sorted.end(), std::chrono::nanoseconds(0));
    std::string redrawn = "{";
    // Regions print in name order, since regions_ is an ordered map; the size check puts a
    // separator before every entry but the first.
    for (const auto& [name, count] : regions_) {
        if (redrawn.size() > 1)
            redrawn += ", ";
        redrawn += fmt::format("{}: {}", base::debug_quoted(name), count);
    }
    redrawn += "}";
    lines.push_back(fmt::format("[frame] {} frames ({:.1f}/s): median {}, p95 {}, worst {}, {:.1f} ms/s drawing; redrawn {}",
        n, static_cast<double>(n) / w, base::debug_duration(sorted[n / 2]),
        base::debug_duration(sorted[std::min(n - 1, n * 95 / 100)]), base::debug_duration(sorted.back()),
        millis(sum) / w, redrawn));
    frames_.clear();
    regions_.clear();
    since_ = now;
    return lines;
}

void pump_ran(bool woken, std::chrono::nanoseconds took)
{
    if (!mode())
        return;
    // One summary lives for the whole process and is built on the first pass made with the log on.
    static PumpSummary summary;
    if (std::optional<std::string> line = summary.add(woken, took, Clock::now()))
        base::log_line(*line);
}

}
