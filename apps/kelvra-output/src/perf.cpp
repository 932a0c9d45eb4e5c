/*
 * Measures frame timing for the renderer and logs a summary every 5 seconds, all held in an
 * `Active` object that exists only when the environment turns it on. `presented` is the per-frame
 * entry point. It queues the video frame just shown, matches queued frames in order against
 * on-glass times reported through `glass`, and records CPU time and present intervals. It also
 * advances the state and cue traces, then closes the window once 5 seconds have passed. The other
 * public calls feed traces and duration lists, and without `Active` each of them returns at once.
 */
#include "perf.hpp"

#include "diagnostics.hpp"

#include "kelvra/base/atomic_write.hpp"
#include "kelvra/render/compositor.hpp"
#include "kelvra/render/pacing.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace kelvra::output::perf {
namespace {

using render::pacing::Sample;
using render::pacing::spread;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Above this many queued frames, the oldest is written out without an on-glass time instead of
// waiting longer for one.
constexpr std::size_t pending_limit = 600;
// Measured from the `now` of the previous close, so windows follow the presents rather than a
// fixed grid.
constexpr auto window_length = std::chrono::seconds(5);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Created with permissions 0666 before the umask, as fopen does, and written
// through a buffer of 8192 bytes.
File open_frame_file(const char* path)
{
    // The "e" flag is the glibc extension that opens the file close-on-exec.
    File file(std::fopen(path, "we"));
    if (!file) {
        log("[perf] error: {}: {}", path, base::system_error_text(errno));
        return nullptr;
    }
    std::setvbuf(file.get(), nullptr, _IOFBF, 8192);
    return file;
}

// Converts to fractional milliseconds, so 1500 µs gives 1.5.
double ms(Clock::duration d)
{
    return Milliseconds(d).count();
}

// An empty string for no value leaves the CSV field blank.
std::string optional_seconds(std::optional<double> value)
{
    return value ? fmt::format("{:.6f}", *value) : std::string();
}

struct StateTrace {
    Clock::time_point received;
    std::uint64_t revision = 0;
    // Set at the first present after the trace starts, which may be the same present that
    // completes it.
    std::optional<Clock::time_point> first_present;
};

struct CueTrace {
    Clock::time_point started;
    std::uint64_t seq = 0;
    // The number of `Black` presents counted while a cue was playing, before its picture showed.
    std::uint32_t black = 0;
};

}

// Holds the per-window lists, all in milliseconds, and the frame queue and traces. Every list
// except `pending` is emptied when a window closes.
struct Perf::Active {
    Clocks clocks;
    std::vector<double> intervals;
    std::vector<double> cpu;
    std::vector<double> apply;
    std::vector<double> preview;
    std::deque<Pending> pending;
    std::vector<Sample> samples;
    File frames;
    Clock::time_point window_start;
    std::optional<StateTrace> state_trace;
    std::optional<CueTrace> cue_trace;
    std::optional<Clock::time_point> last_present;
    // On-glass reports keyed by drawable, waiting for the pending frame that used that drawable. A
    // report can carry no time.
    std::map<glass::Drawable, std::optional<double>> glass_times;
    // Whether the previous present asked for another frame. Only then does the gap to this present
    // count as an interval.
    bool last_animated = false;

    std::int64_t wall_microseconds() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(clocks.wall().time_since_epoch()).count();
    }

    void match_pending();
    void write_frame(const Pending& frame, std::optional<double> glass, std::optional<double> lag);
    void trace_state(Clock::time_point now, render::Shows shows);
    void trace_cue(Clock::time_point now, render::Shows shows, bool cue_playing);
    void close_window(Clock::time_point now);
};

Perf::Perf() = default;
Perf::Perf(std::unique_ptr<Active> active) : active_(std::move(active)) { }
Perf::Perf(Perf&&) noexcept = default;
Perf& Perf::operator=(Perf&&) noexcept = default;
Perf::~Perf() = default;

Perf Perf::from_env(Clocks clocks)
{
    // Anything other than exactly "1", including unset, leaves perf off.
    const char* on = std::getenv("KELVRA_PERF");
    if (!on || std::strcmp(on, "1") != 0)
        return Perf();
    glass::install();
    auto active = std::make_unique<Active>();
    if (const char* path = std::getenv("KELVRA_PERF_FRAMES"))
        active->frames = open_frame_file(path);
    // Read before `clocks` is moved into `active` on the next line.
    active->window_start = clocks.steady();
    active->clocks = std::move(clocks);
    return Perf(std::move(active));
}

void Perf::start_state_trace(std::uint64_t revision)
{
    if (active_)
        active_->state_trace = StateTrace { active_->clocks.steady(), revision, std::nullopt };
}

void Perf::start_cue_trace(std::uint64_t seq)
{
    if (active_)
        active_->cue_trace = CueTrace { active_->clocks.steady(), seq, 0 };
}

void Perf::add_apply(Clock::duration took)
{
    if (active_)
        active_->apply.push_back(ms(took));
}

void Perf::add_preview(Clock::duration took)
{
    if (active_)
        active_->preview.push_back(ms(took));
}

void Perf::presented(Clock::time_point frame_start, render::Shows shows, bool cue_playing, bool animated,
    std::optional<render::Shown> shown)
{
    if (!active_)
        return;
    Active& a = *active_;
    const Clock::time_point now = a.clocks.steady();

    // The media clock is the steady clock, so the frame's present time on it
    // is `frame_start` itself.
    if (const auto drawable = glass::last_drawable(); drawable && shown)
        a.pending.push_back({ *drawable, glass::media_seconds(frame_start), *shown });
    // A later report for the same drawable overwrites an earlier unmatched one.
    for (const glass::Presented& report : glass::take_presented())
        a.glass_times[report.drawable] = report.time;
    a.match_pending();
    // With no frame waiting, leftover reports can match nothing, so they are dropped.
    if (a.pending.empty())
        a.glass_times.clear();

    a.cpu.push_back(ms(now - frame_start));
    // Idle gaps after a frame that asked for no successor are kept out of the interval statistics.
    if (a.last_animated && a.last_present)
        a.intervals.push_back(ms(now - *a.last_present));
    a.last_present = now;
    a.last_animated = animated;

    a.trace_state(now, shows);
    a.trace_cue(now, shows, cue_playing);
    if (now - a.window_start >= window_length)
        a.close_window(now);
}

void Perf::Active::match_pending()
{
    // Frames leave strictly in order. An unmatched oldest frame blocks the ones behind it until it
    // is matched or the queue exceeds `pending_limit`.
    while (!pending.empty()) {
        const Pending& oldest = pending.front();
        std::optional<double> glass;
        if (const auto found = glass_times.find(oldest.drawable); found != glass_times.end()) {
            glass = found->second;
            glass_times.erase(found);
        } else if (pending.size() <= pending_limit) {
            return;
        }
        std::optional<double> lag;
        // Lag is the on-glass time minus the frame's host time, plus item time minus frame time.
        // For example, 10.050 − 10.000 + 2.000 − 2.010 gives 0.040 s.
        if (glass)
            lag = *glass - oldest.shown.host_time + oldest.shown.item_time - oldest.shown.frame_time;
        write_frame(oldest, glass, lag);
        samples.push_back({ glass, oldest.shown.frame_time, lag });
        pending.pop_front();
    }
}

void Perf::Active::write_frame(const Pending& frame, std::optional<double> glass, std::optional<double> lag)
{
    if (!frames)
        return;
    // One CSV line per frame: started_host, glass, frame_time and lag, in seconds to six places.
    // The line stays buffered until the next window close flushes it.
    const std::string line = fmt::format("{:.6f},{},{:.6f},{}\n", frame.started_host, optional_seconds(glass),
        frame.shown.frame_time, optional_seconds(lag));
    std::fwrite(line.data(), 1, line.size(), frames.get());
}

void Perf::Active::trace_state(Clock::time_point now, render::Shows shows)
{
    if (!state_trace)
        return;
    if (!state_trace->first_present)
        state_trace->first_present = now;
    if (shows != render::Shows::Complete)
        return;
    log("[perf] state rev={} presented={:.2f} complete={:.2f} at={}", state_trace->revision,
        ms(*state_trace->first_present - state_trace->received), ms(now - state_trace->received),
        wall_microseconds());
    state_trace.reset();
}

void Perf::Active::trace_cue(Clock::time_point now, render::Shows shows, bool cue_playing)
{
    // Presents made while no cue is playing neither count black frames nor end the trace.
    if (!cue_trace || !cue_playing)
        return;
    if (shows == render::Shows::Black)
        ++cue_trace->black;
    if (shows != render::Shows::Complete)
        return;
    log("[perf] cue seq={} frame={:.2f} black={} at={}", cue_trace->seq, ms(now - cue_trace->started),
        cue_trace->black, wall_microseconds());
    cue_trace.reset();
}

void Perf::Active::close_window(Clock::time_point now)
{
    // Pacing needs at least two samples. The samples are cleared either way.
    if (samples.size() >= 2)
        log("[perf] pacing {}", render::pacing::to_string(render::pacing::analyze(samples)));
    samples.clear();
    if (frames)
        std::fflush(frames.get());

    const auto [interval_p50, interval_p95, interval_max] = spread(intervals);
    const auto [cpu_p50, cpu_p95, cpu_max] = spread(cpu);
    const auto [apply_p50, apply_p95, apply_max] = spread(apply);
    const auto [preview_p50, preview_p95, preview_max] = spread(preview);
    // A late interval is one over 1.5 times the median, so with a median of 16.67 ms anything
    // above 25.0 ms counts.
    const auto late = std::count_if(
        intervals.begin(), intervals.end(), [median = interval_p50](double i) { return i > 1.5 * median; });
    // Here `n` is every present in the window, taken from `cpu`, and `animated` is how many
    // intervals were measured.
    log("[perf] frames n={} animated={} interval p50={:.2f} p95={:.2f} max={:.2f} cpu p50={:.2f} p95={:.2f} "
        "max={:.2f} late={} apply n={} p50={:.2f} p95={:.2f} max={:.2f} preview n={} p50={:.2f} p95={:.2f} "
        "max={:.2f}",
        cpu.size(), intervals.size(), interval_p50, interval_p95, interval_max, cpu_p50, cpu_p95, cpu_max, late,
        apply.size(), apply_p50, apply_p95, apply_max, preview.size(), preview_p50, preview_p95, preview_max);

    cpu.clear();
    intervals.clear();
    apply.clear();
    preview.clear();
    window_start = now;
}

}
