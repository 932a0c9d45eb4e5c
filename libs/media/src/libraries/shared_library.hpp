#pragma once

// The media libraries load on first use, each through its own function table.

#include "kelvra/base/shared_library.hpp"

#include <string>

namespace kelvra::media {

using base::SharedLibrary;

// The one line for a library that cannot serve: "[media] <what> is off: <why>".
inline void log_missing_library(const char* what, const std::string& why)
{
    base::log_missing_library("[media]", what, why);
}

}
