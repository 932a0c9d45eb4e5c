#pragma once

// Developer timing of the console: with KELVRA_FRAME_LOG set (any value),
// slow frames, a frame summary and a pump summary every five seconds.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::console::frame_timing {

using Clock = std::chrono::steady_clock;

// The value of KELVRA_FRAME_LOG, read once.
const std::optional<std::string>& mode();

// Pump passes per window of five seconds.
class PumpSummary {
public:
    // The summary line when the window is full.
    std::optional<std::string> add(bool woken, std::chrono::nanoseconds took, Clock::time_point now);

private:
    std::uint32_t passes_ = 0;
    std::uint32_t woken_ = 0;
    std::chrono::nanoseconds busy_ { 0 };
    std::optional<Clock::time_point> since_;
};

// Painted frames per window of five seconds, with the regions redrawn.
class FrameSummary {
public:
    // The lines to write: "slow" for a frame over 8 ms, then the summary
    // when the window is full.
    std::vector<std::string> add(std::chrono::nanoseconds took, Clock::time_point now);
    void count_region(const std::string& name) { ++regions_[name]; }

private:
    std::vector<std::chrono::nanoseconds> frames_;
    std::map<std::string, std::uint32_t> regions_;
    std::optional<Clock::time_point> since_;
};

// The UI thread's pump summary, written when the frame log is on.
void pump_ran(bool woken, std::chrono::nanoseconds took);

}
