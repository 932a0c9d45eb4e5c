/*
 * Turns a run of present samples into pacing figures. analyze reads the on-glass times first,
 * taking the median gap between them as the vsync period. It then reads lag percentiles. Last, it
 * pairs each new source frame time with its on-glass time to count drops, off-length holds, back
 * steps and loops, and to measure how offsets spread. Every percentile comes from a list ordered
 * by sort_total and read by at.
 */
#include "kelvra/render/pacing.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <compare>

namespace kelvra::render::pacing {

namespace {

// The entry at q of a sorted list: q x (n - 1) rounded half away from zero.
double at(const std::vector<double>& sorted, double q)
{
    // Example: with 5 entries, q = 0.95 gives round(3.8) = 4, the last entry, and q = 0.5 gives
    // index 2. Every caller passes a non-empty list.
    const auto i = static_cast<std::size_t>(std::round(q * static_cast<double>(sorted.size() - 1)));
    return sorted[std::min(i, sorted.size() - 1)];
}

void sort_total(std::vector<double>& values)
{
    // std::strong_order places every double, NaN included, so std::sort still gets a strict weak
    // order when values hold NaN.
    std::sort(values.begin(), values.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
}

// Counts from a ratio that may be huge or not a number when vsync is 0.
std::uint64_t whole(double v)
{
    // NaN and negative ratios fail this test and count as 0. From 1.8e19, just under 2^64, the
    // count saturates, because converting an out-of-range double is undefined.
    if (!(v > 0))
        return 0;
    return v >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(v);
}

}

// Returns the median, the 95th percentile and the maximum, or all zeros for an empty list. Taking
// the list by value means sorting it leaves the caller's copy untouched.
std::tuple<double, double, double> spread(std::vector<double> values)
{
    if (values.empty())
        return { 0, 0, 0 };
    sort_total(values);
    return { at(values, 0.5), at(values, 0.95), values.back() };
}

Report analyze(const std::vector<Sample>& samples)
{
    Report r;
    r.presents = samples.size();
    std::vector<double> glass;
    for (const Sample& s : samples)
        if (s.glass)
            glass.push_back(*s.glass);
    // Samples without an on-glass time count as skipped. With fewer than two glass times no gap
    // exists, so only presents and skipped are set.
    r.skipped = r.presents - glass.size();
    if (glass.size() < 2)
        return r;
    r.secs = glass.back() - glass.front();
    r.fps = static_cast<double>(glass.size() - 1) / std::max(r.secs, 1e-9);
    std::vector<double> intervals;
    for (std::size_t i = 1; i < glass.size(); ++i)
        intervals.push_back((glass[i] - glass[i - 1]) * 1000);
    sort_total(intervals);
    r.vsync = r.interval_p50 = at(intervals, 0.5);
    r.interval_p95 = at(intervals, 0.95);
    r.interval_p99 = at(intervals, 0.99);
    r.interval_max = intervals.back();
    // A vsync of 0 (equal on-glass times) would divide by zero: no misses
    // and no holds are counted then.
    const bool timed = r.vsync > 0;
    if (timed)
        for (const double i : intervals)
            r.missed_vsyncs += whole(std::max(1.0, std::round(i / r.vsync))) - 1;

    std::vector<double> lags;
    for (const Sample& s : samples)
        if (s.lag)
            lags.push_back(*s.lag * 1000);
    if (!lags.empty()) {
        sort_total(lags);
        r.lag_p50 = at(lags, 0.5);
        r.lag_p95 = at(lags, 0.95);
        r.lag_max = lags.back();
    }

    std::vector<std::pair<double, double>> pairs;
    for (const Sample& s : samples) {
        if (!s.glass)
            continue;
        // Only a repeat of the previous pair's frame time is dropped, so the first on-glass time
        // of each shown frame is kept.
        if (!pairs.empty() && pairs.back().second == s.frame_time)
            continue;
        pairs.emplace_back(*s.glass, s.frame_time);
    }
    r.src_frames = pairs.size();
    if (pairs.size() < 3 || !timed)
        return r;
    std::vector<double> steps;
    // Only forward steps feed the median source frame duration, so loops and back steps can't pull
    // it down.
    for (std::size_t i = 1; i < pairs.size(); ++i)
        if (const double d = pairs[i].second - pairs[i - 1].second; d > 0)
            steps.push_back(d);
    if (steps.empty())
        return r;
    sort_total(steps);
    const double step = at(steps, 0.5);
    if (!(step > 0))
        return r;
    r.src_fps = 1 / step;
    r.ideal_hold = 1000 * step / r.vsync;
    // Holds within 0.05 of a whole vsync count are taken as exact. Example: step 41.7 and vsync
    // 16.7 give ideal_hold 2.5, so lower is 2 and upper is 3.
    const double lower = std::max(1.0, std::floor(r.ideal_hold + 0.05));
    const double upper = std::max(1.0, std::ceil(r.ideal_hold - 0.05));

    std::vector<double> segment;
    std::vector<double> deviations;
    // Offsets are measured against the median of their own segment, so the shift that a loop
    // brings isn't counted as spread.
    auto close = [&] {
        if (segment.empty())
            return;
        sort_total(segment);
        const double median = at(segment, 0.5);
        for (const double o : segment)
            deviations.push_back(std::abs(o - median));
        segment.clear();
    };
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        const auto& prev = pairs[i - 1];
        const auto& cur = pairs[i];
        const double hold = std::max(1.0, std::round((cur.first - prev.first) * 1000 / r.vsync));
        // Each round pushes only the earlier pair's offset, so a loop's last frame lands in the
        // segment it closes. The final pair is pushed after the loop.
        segment.push_back((prev.first - prev.second) * 1000);
        if (prev.second > cur.second) {
            // A backward step shorter than 2.5 source frames counts as a back step. A longer one
            // is a loop: its hold across the seam is tracked and its segment is closed.
            if (prev.second - cur.second < 2.5 * step) {
                ++r.back_steps;
            } else {
                ++r.loops;
                r.seam_hold_max = std::max(r.seam_hold_max, whole(hold));
                close();
            }
            continue;
        }
        // Example: advancing 3 source steps adds 2 dropped frames. Holds are judged only on
        // single-step advances.
        const double advance = std::round((cur.second - prev.second) / step);
        if (advance > 1)
            r.dropped += whole(advance - 1);
        if (advance == 1) {
            if (hold > upper)
                ++r.long_holds;
            else if (hold < lower)
                ++r.short_holds;
        }
    }
    segment.push_back((pairs.back().first - pairs.back().second) * 1000);
    close();
    if (!deviations.empty()) {
        sort_total(deviations);
        r.offset_p95 = at(deviations, 0.95);
        r.offset_max = deviations.back();
    }
    return r;
}

std::string to_string(const Report& r)
{
    return fmt::format("presents={} skipped={} secs={:.1f} fps={:.2f} vsync={:.2f} interval p50={:.2f} p95={:.2f} "
                       "p99={:.2f} max={:.2f} missed_vsyncs={} src_fps={:.2f} src_frames={} dropped={} "
                       "long_holds={} short_holds={} ideal_hold={:.2f} offset p95={:.2f} max={:.2f} lag p50={:.2f} "
                       "p95={:.2f} max={:.2f} loops={} seam_hold_max={} back_steps={}",
        r.presents, r.skipped, r.secs, r.fps, r.vsync, r.interval_p50, r.interval_p95, r.interval_p99,
        r.interval_max, r.missed_vsyncs, r.src_fps, r.src_frames, r.dropped, r.long_holds, r.short_holds,
        r.ideal_hold, r.offset_p95, r.offset_max, r.lag_p50, r.lag_p95, r.lag_max, r.loops, r.seam_hold_max,
        r.back_steps);
}

}
