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

std::string describe_duration(Clock::duration duration)
{
    const double seconds = std::chrono::duration<double>(duration).count();
    if (seconds >= 1)
        return fmt::format("{}s", seconds);
    return fmt::format("{}ms", seconds * 1000);
}

}
