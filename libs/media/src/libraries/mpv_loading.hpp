#pragma once

// How `mpv_library()` loads the library, by name, so that a missing one can
// be tried.

#include "kelvra/media/mpv_library.hpp"

#include <optional>
#include <string>

namespace kelvra::media {

// The library's functions; none, after one "[media] " line, when it cannot
// be loaded or lacks one of them.
std::optional<MpvLibrary> load_mpv(const std::string& name);

// The name libmpv has on this system.
std::string mpv_file_name();

}
