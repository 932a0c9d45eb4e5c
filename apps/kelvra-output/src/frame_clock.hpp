#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace kelvra::output {

// A window's refresh period, measured from its presents, and the moment a
// frame presented now is expected on the glass.
class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    // `display_period` is what the display reports (1/60 s when it reports
    // nothing); it holds until seven intervals have been measured.
    explicit FrameClock(Clock::duration display_period);

    // Called once for every frame about to be presented, with a clock
    // reading taken after the frame was acquired.
    Clock::time_point note_present(Clock::time_point t);

    Clock::duration period() const { return m_period; }

    // The period of a display's refresh rate in millihertz; 1/60 s for none.
    static Clock::duration period_of(std::optional<double> millihertz);

private:
    std::deque<Clock::duration> m_intervals;
    Clock::duration m_period;
    std::optional<Clock::time_point> m_next_vsync;
    std::optional<Clock::time_point> m_last_present;
};

}
