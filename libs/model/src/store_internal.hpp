#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kelvra::model {

bool is_utf8(std::string_view text);

// Removes a folder with its contents or anything else as a file, a link as a
// link; the error, or none.
std::error_code remove_entry(const std::filesystem::path& path);

}
