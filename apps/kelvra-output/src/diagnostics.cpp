/*
 * Fixes the process start instant on the first call and measures seconds since it, for log lines.
 */
#include "diagnostics.hpp"

namespace kelvra::output {

Clock::time_point start_instant()
{
    static const Clock::time_point start = Clock::now();
    return start;
}

double uptime()
{
    const auto elapsed = Clock::now() - start_instant();
    if (elapsed.count() < 0)
        return 0;
    return std::chrono::duration<double>(elapsed).count();
}

}
