#pragma once

// The last live time, kept in "last-live.txt" in the machine's profile
// folder, and the phase the console opens in: a console restarted during a
// service comes back live.

#include "kelvra/appcore/core/core_error.hpp"
#include "kelvra/show/clock.hpp"

#include <expected>
#include <filesystem>
#include <optional>

namespace kelvra::appcore {

// Writes the instant as RFC 3339 in UTC through a temporary file that is
// renamed into place; the folder is created when missing.
std::expected<void, CoreError> store_last_live(const std::filesystem::path& folder, show::Instant at);

// The stored instant; none for a missing or unreadable file or text that is
// not one RFC 3339 date-time with an offset. Nothing is logged.
std::optional<show::Instant> load_last_live(const std::filesystem::path& folder);

// Live only when the opened service is dated today and the last live instant
// lies at most 7200 seconds before now and not after it.
bool initial_phase(bool today, std::optional<show::Instant> last_live, show::Instant now);

}
