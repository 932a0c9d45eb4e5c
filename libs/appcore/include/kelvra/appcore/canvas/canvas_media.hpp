#pragma once

// Copying media that the editors place on slides (or pick as a song
// background) into the library's media folder, so the library stays whole.
// Files are stored under a free name and never overwritten; the same bytes
// stored twice under one name come back as the same file.

#include "kelvra/appcore/core/core_error.hpp"
#include "kelvra/model/ids.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvra::appcore::canvas_edit {

// Sources above this size are refused with "the file is too large".
inline constexpr std::uint64_t media_size_limit = 268'435'456;

// Copies the file byte for byte into `folder` below the library's media
// folder; returns "{folder}/{name}".
std::expected<std::string, CoreError> import_media(
    const std::filesystem::path& library, std::string_view folder, const std::filesystem::path& source);

// Stores a picture placed on a presentation's slide under
// "presentations/{id}": as it is when it is an upright PNG or JPEG within
// 3840 × 2160, otherwise shrunk, turned upright and re-encoded as PNG (with
// alpha, or from a PNG) or JPEG. A file that is no picture fails with the
// picture's own reason, such as "not a picture".
std::expected<std::string, CoreError> import_image(
    const std::filesystem::path& library, const model::ItemId& presentation, const std::filesystem::path& source);

// Writes the bytes as "{stem}{ext}", or "{stem}-2{ext}" and so on when that
// name holds other bytes; returns "{folder}/{name}".
std::expected<std::string, CoreError> store_bytes(const std::filesystem::path& library,
    std::string_view folder, std::string_view stem, std::string_view ext, std::string_view bytes);

}
