/*
 * Turns each present's clock reading into a refresh period and an expected on-glass moment.
 * note_present keeps up to fifteen recent present-to-present gaps and, once seven exist, replaces
 * the period with their median. It also keeps a predicted next vsync that each later present is
 * snapped to.
 */
#include "frame_clock.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvra::output {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

FrameClock::FrameClock(Clock::duration display_period)
    : m_period(display_period)
{
}

FrameClock::Clock::duration FrameClock::period_of(std::optional<double> millihertz)
{
    // The negated test also catches NaN. A missing, zero, negative, NaN or infinite rate gives 60
    // Hz; 60000 mHz gives 1000/60000 s, about 16.7 ms.
    if (!millihertz || !(*millihertz > 0) || !std::isfinite(*millihertz))
        return std::chrono::duration_cast<Clock::duration>(Seconds(1.0 / 60));
    return std::chrono::duration_cast<Clock::duration>(Seconds(1000.0 / *millihertz));
}

FrameClock::Clock::time_point FrameClock::note_present(Clock::time_point t)
{
    const auto prev = m_last_present;
    m_last_present = t;
    if (prev) {
        const auto d = std::max(t - *prev, Clock::duration::zero());
        // A gap of four periods or more, such as a stall, is left out of the samples.
        if (d < 4 * m_period) {
            m_intervals.push_back(d);
            if (m_intervals.size() > 15)
                m_intervals.pop_front();
            if (m_intervals.size() >= 7) {
                std::vector<Clock::duration> sorted(m_intervals.begin(), m_intervals.end());
                std::sort(sorted.begin(), sorted.end());
                // Sorting a copy leaves the deque in arrival order for the pop_front above.
                m_period = std::clamp<Clock::duration>(sorted[sorted.size() / 2], 4ms, 50ms);
            }
        }
    }
    const double p = Seconds(m_period).count();
    Clock::time_point base = t;
    if (m_next_vsync && p > 0) {
        const Clock::time_point n = *m_next_vsync;
        const double e = Seconds(t - n).count();
        // Example: a 16 ms period with a present 33 ms after the predicted vsync gives k = 2 and
        // phase 1 ms. The base then lands 32.1 ms past it, because only a tenth of the phase is
        // taken.
        const double k = std::round(e / p);
        const double phase = e - k * p;
        if (k >= 0 && k <= 3 && std::abs(phase) < p / 2) {
            const auto step = std::chrono::duration_cast<Clock::duration>(Seconds(k * p + 0.1 * phase));
            base = n + step;
        } else if (k >= -2 && k < 0) {
            base = n;
        }
    }
    m_next_vsync = base + m_period;
    return base + std::chrono::duration_cast<Clock::duration>(Seconds(3.8 * p));
}

}
