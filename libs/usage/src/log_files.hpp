#pragma once

#include "kelvra/usage/usage_log.hpp"

#include <filesystem>
#include <vector>

namespace kelvra::usage {

// The files that make up a library's log, and the ones a cloud drive has not
// downloaded yet.
struct LogFiles {
    std::vector<std::filesystem::path> logs; // in path order
    std::vector<std::filesystem::path> not_downloaded;
};

// Lists the library folder and its "usage" folder; a missing folder holds
// nothing.
std::expected<LogFiles, UsageError> find_log_files(const std::filesystem::path& library);

UsageError system_error(int error_number);

}
