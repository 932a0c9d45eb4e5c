#pragma once

// The console's one atomic file writer and the test for files that a cloud
// folder has not downloaded yet.

#include "kelvra/appcore/core/core_error.hpp"

#include <expected>
#include <filesystem>
#include <string_view>

namespace kelvra::appcore {

// Replaces the file in one step (kelvra::base::write_atomic). A path without a
// folder part fails with the settings error "{} has no parent"; everything
// else that fails is an i/o error, and the old file stays whole.
std::expected<void, CoreError> write_atomic(const std::filesystem::path& path, std::string_view bytes);

// True when the file's folder holds the cloud drive's placeholder for it,
// ".{name}.icloud", in place of the file itself.
bool is_evicted(const std::filesystem::path& path);

}
