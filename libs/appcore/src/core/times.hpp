#pragma once

#include "kelvra/appcore/saving/autosave.hpp"
#include "kelvra/show/clock.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kelvra::appcore {

// The minute of an instant, rounded down: -1 for one second before the epoch.
inline std::int64_t minute_of(show::Instant instant)
{
    return std::chrono::floor<std::chrono::minutes>(instant).time_since_epoch().count();
}

// A file's modification time; none when it cannot be read.
inline std::optional<Timestamp> file_time(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::file_clock::to_sys(time));
}

}
