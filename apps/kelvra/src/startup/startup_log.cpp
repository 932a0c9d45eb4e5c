/*
 * Writes start-up timing lines when the environment variable is present. The first call to
 * `origin`, from `set_origin` or from the first stamp, fixes the zero point. Each `stamp` swaps
 * its elapsed time into `last_stamp_us` and formats its line from the new value and the one it
 * replaced.
 */
#include "startup/startup_log.hpp"

#include "kelvra/base/log.hpp"

#include <cstdlib>
#include <fmt/format.h>

namespace kelvra::console::startup {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point origin()
{
    // A function-local static: it is set once, on the first call, even when threads race.
    static const Clock::time_point at = Clock::now();
    return at;
}

std::atomic<std::int64_t> last_stamp_us { 0 };
std::atomic<bool> painted { false };

}

bool enabled()
{
    static const bool on = std::getenv("KELVRA_STARTUP_LOG") != nullptr;
    return on;
}

void set_origin()
{
    (void)origin();
}

void stamp(std::string_view label)
{
    if (!enabled())
        return;
    const auto elapsed
        = std::max(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - origin()),
            std::chrono::microseconds(0));
    const std::int64_t previous = last_stamp_us.exchange(elapsed.count());
    base::log_line(stamp_line(elapsed, std::chrono::microseconds(previous), label));
}

bool take_first_paint()
{
    return !painted.exchange(true);
}

std::string stamp_line(std::chrono::microseconds elapsed, std::chrono::microseconds previous, std::string_view label)
{
    // When two threads race, the previous value can exceed elapsed; this shows +0.0 instead of a
    // negative delta. Example: stamps at 1200 and 3500 µs print "+2.3" for the second.
    const auto delta = elapsed > previous ? elapsed - previous : std::chrono::microseconds(0);
    return fmt::format("[startup] {:8.1f} ms  (+{:7.1f})  {}", static_cast<double>(elapsed.count()) / 1000.0,
        static_cast<double>(delta.count()) / 1000.0, label);
}

}
