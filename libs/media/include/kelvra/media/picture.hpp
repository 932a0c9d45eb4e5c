#pragma once

// Pictures: the one decoder that the renderer and the picture import share,
// and pictures readied for placing on a slide. Qt's image readers and
// writers (and libheif for HEIC and HEIF, which Qt cannot read) do the
// coding; they need no application object.

#include "kelvra/media/media.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvra::media {

// No picture claiming more pixels than this is decoded, however small its
// file: 16384 × 8192, 512 MiB as RGBA.
inline constexpr std::uint64_t picture_pixel_limit = 134'217'728;
// Picture files above this size are not read.
inline constexpr std::uint64_t picture_file_limit = 268'435'456;

// Decodes the picture as the renderer shows it: the decoder chosen by the
// file's extension (content is not sniffed), turned upright, shrunk to fit
// 3840 × 2160, premultiplied RGBA. Only regular files are read, so a FIFO or
// a device named like a picture fails at once.
std::expected<Image, MediaError> decode_picture(const std::filesystem::path& path);

// An encoded picture ready to be stored.
struct Picture {
    std::string bytes;
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    // PNG; otherwise JPEG.
    bool png { false };
};

// The most a slide picture needs.
inline constexpr std::uint32_t prepared_width = 3840;
inline constexpr std::uint32_t prepared_height = 2160;

// Readies a picture for a slide: shrunk to fit the box, turned upright and
// encoded as PNG (when it has alpha or is a PNG) or JPEG. None when the file
// is an upright PNG or JPEG that fits and can be stored as it is.
std::expected<std::optional<Picture>, MediaError> prepare_picture(
    const std::filesystem::path& path, std::uint32_t largest_width, std::uint32_t largest_height);

}
