#pragma once

// A dropped picture becomes a presentation of one slide showing it whole.

#include "kelvra/model/canvas.hpp"
#include "kelvra/model/store.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace kelvra::appcore {

// Stores the picture in the library and makes the presentation, titled by
// the file's name (or "Bilde" when it has no usable one). Nothing but the
// stored picture is written.
std::expected<model::Presentation, std::string> import_image(
    const std::filesystem::path& path, const model::Library& library);

}
