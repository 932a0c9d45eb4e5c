#pragma once

#include "kelvra/base/log.hpp"

#include <chrono>
#include <fmt/core.h>
#include <string>

namespace kelvra::output {

using Clock = std::chrono::steady_clock;

// The instant the process started; main() reads it first of all.
Clock::time_point start_instant();

// Seconds since the start.
double uptime();

// The renderer's own diagnostic lines start with the uptime in a field of
// nine characters with three decimals.
template <typename... Args>
void log(fmt::format_string<Args...> format, Args&&... args)
{
    base::log_line(fmt::format("{:9.3f} ", uptime()) + fmt::format(format, std::forward<Args>(args)...));
}

}
