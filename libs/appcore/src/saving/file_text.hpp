#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace kelvra::appcore {

// The whole content of a file, or the system's error number.
std::expected<std::string, int> read_whole_file(const std::filesystem::path& path);

}
