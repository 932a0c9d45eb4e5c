#pragma once

// Media files brought into the library: their length and picture size, a
// still frame, the thumbnail shown for an item and a copy-on-write clone.
// Every call blocks, keeps no state and may run on any thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace kelvra::media {

// The media functions' one error: a short lower-case text, shown or logged
// as it is.
struct MediaError {
    std::string message;

    friend bool operator==(const MediaError&, const MediaError&) = default;
};

std::string to_string(const MediaError& error);

struct Size {
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };

    friend bool operator==(const Size&, const Size&) = default;
};

// An 8-bit RGBA picture, rows top first, width * 4 bytes a row.
struct Image {
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    std::vector<std::uint8_t> pixels;
};

struct MediaProbe {
    std::optional<std::uint64_t> duration_ms;
    // The natural (unrotated) width and height of the first video stream.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
    // Sound and no picture; cover art is no picture.
    bool audio_only { false };

    friend bool operator==(const MediaProbe&, const MediaProbe&) = default;
};

// "file not found" for a missing path or anything but a regular file; "no
// picture or sound in the file" when nothing in it can be read as media.
std::expected<MediaProbe, MediaError> probe(const std::filesystem::path& path);

// The frame nearest half a second in, upright, shrunk to fit the box (never
// enlarged), colours premultiplied by alpha.
std::expected<Image, MediaError> still(
    const std::filesystem::path& path, std::uint32_t largest_width, std::uint32_t largest_height);

inline constexpr std::uint32_t thumbnail_box = 480;
inline constexpr std::uint32_t waveform_width = 480;
inline constexpr std::uint32_t waveform_height = 120;
inline constexpr std::size_t waveform_peaks = 240;

// Writes "thumb.png"-style pictures: a waveform of an audio file, a still of
// a video. The file is created or truncated.
std::expected<void, MediaError> write_thumbnail(
    const std::filesystem::path& media, bool audio_only, const std::filesystem::path& out);

// Clones `from` into `to`, which must not exist, sharing the file system's
// blocks. Where clones are not possible the call fails and `to` is left
// absent, so the caller can copy instead.
std::expected<void, std::error_code> clone_file(
    const std::filesystem::path& from, const std::filesystem::path& to);

}
