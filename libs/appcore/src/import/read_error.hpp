#pragma once

#include "kelvra/base/file_io.hpp"

#include <string>
#include <string_view>

namespace kelvra::appcore {

// "Could not read the file: {error}" in the interface language.
std::string read_failure(std::string_view error);

// The user text of a failed read of a file: the "read" message naming a file
// too large or not a regular file, else the input/output error's text.
std::string read_error_text(const base::ReadError& error);

}
