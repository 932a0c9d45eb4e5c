/*
 * Turns the system clock into the console's Now and into calendar days. The machine zone is looked
 * up once and cached, and when no zone is found, local_date reads the instant as UTC.
 */
#include "runtime/local_time.hpp"

#include <date/tz.h>

#include <exception>

namespace kelvra::console {

namespace {

const date::time_zone* machine_zone()
{
    try {
        // The static is set on the first call that succeeds; if current_zone throws, C++ tries the
        // initialisation again on the next call.
        static const date::time_zone* zone = date::current_zone();
        return zone;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}

show::Now now_local()
{
    return show::Now { std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()),
        machine_zone() };
}

model::Date local_date(const show::Now& now)
{
    const auto local = now.zone ? now.zone->to_local(now.instant)
                                : date::local_time<std::chrono::nanoseconds>(now.instant.time_since_epoch());
    const date::year_month_day day { date::floor<date::days>(local) };
    return model::Date { static_cast<int>(day.year()), static_cast<std::uint8_t>(static_cast<unsigned>(day.month())),
        static_cast<std::uint8_t>(static_cast<unsigned>(day.day())) };
}

}
