#pragma once

#include "kelvra/base/file_io.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace kelvra::appcore {

// Settings and profile files are refused beyond this size, far above any
// real one.
inline constexpr std::uint64_t profile_file_limit = 64 * 1024 * 1024;

// The whole content of a regular file of at most `limit` bytes. A FIFO, a
// socket, a folder or a device is refused without waiting ("not a regular
// file").
std::expected<std::string, base::ReadError> read_whole_file(const std::filesystem::path& path,
                                                            std::uint64_t limit = profile_file_limit);

}
