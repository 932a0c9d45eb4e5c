#pragma once

// How evenly presented video frames reached the glass within one window of
// the frame timing log, and the spread of a list of timings.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kelvra::render::pacing {

// One presented video frame, times in seconds.
struct Sample {
    std::optional<double> glass; // when it reached the glass
    double frame_time { 0 };     // its timestamp on the clip's timeline
    std::optional<double> lag;   // present exactly when `glass` is
};

struct Report {
    std::uint64_t presents { 0 };
    std::uint64_t skipped { 0 };
    double secs { 0 };
    double fps { 0 };
    double vsync { 0 };
    double interval_p50 { 0 };
    double interval_p95 { 0 };
    double interval_p99 { 0 };
    double interval_max { 0 };
    std::uint64_t missed_vsyncs { 0 };
    double src_fps { 0 };
    std::uint64_t src_frames { 0 };
    std::uint64_t dropped { 0 };
    std::uint64_t long_holds { 0 };
    std::uint64_t short_holds { 0 };
    double ideal_hold { 0 };
    double offset_p95 { 0 };
    double offset_max { 0 };
    double lag_p50 { 0 };
    double lag_p95 { 0 };
    double lag_max { 0 };
    std::uint64_t loops { 0 };
    std::uint64_t seam_hold_max { 0 };
    std::uint64_t back_steps { 0 };
};

Report analyze(const std::vector<Sample>& samples);

// "presents=... back_steps=...", the pacing line's text.
std::string to_string(const Report& report);

// (median, 95th percentile, maximum); zeros for an empty list.
std::tuple<double, double, double> spread(std::vector<double> values);

}
