#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kelvra::model {

// The system's error of the call that just failed (errno).
std::error_code last_error();

// True when `inner` equals `outer` or lies inside it, comparing whole
// components ("a/bc" does not lie inside "a/b").
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer);

// Removes a folder with its contents or anything else as a file, a link as a
// link; the error, or none.
std::error_code remove_entry(const std::filesystem::path& path);

}
