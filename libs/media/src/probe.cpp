/*
 * Opens a media file and reports whether it has only sound, its duration when known, and the first
 * video stream's size when both sides are positive. It fails when the file cannot be opened or has
 * neither a video nor an audio stream.
 */
#include "kelvra/media/media.hpp"

#include "media_file.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::media {

std::string to_string(const MediaError& error)
{
    return error.message;
}

namespace {

// e.g. 1,499 µs gives 1 ms and 1,500 µs gives 2 ms.
std::optional<std::uint64_t> duration_ms(const AVFormatContext& format)
{
    if (format.duration == AV_NOPTS_VALUE || format.duration < 0)
        return std::nullopt;
    // Microseconds to milliseconds, halves away from zero.
    return static_cast<std::uint64_t>((format.duration + 500) / 1000);
}

std::uint32_t dimension(int value)
{
    // Widened to 64 bits before abs so the most negative int does not overflow, then clamped into
    // the unsigned range.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::abs(std::int64_t { value }), 0,
        std::numeric_limits<std::uint32_t>::max()));
}

}

std::expected<MediaProbe, MediaError> probe(const std::filesystem::path& path)
{
    auto file = MediaFile::open(path);
    if (!file)
        return std::unexpected(file.error());
    const AVStream* video = file->first_stream(AVMEDIA_TYPE_VIDEO);
    const AVStream* audio = file->first_stream(AVMEDIA_TYPE_AUDIO);
    if (!video && !audio)
        return std::unexpected(MediaError { "no picture or sound in the file" });

    MediaProbe result;
    result.audio_only = !video;
    result.duration_ms = duration_ms(*file->format());
    if (video) {
        const std::uint32_t width = dimension(video->codecpar->width);
        const std::uint32_t height = dimension(video->codecpar->height);
        if (width > 0 && height > 0)
            result.size = std::pair { width, height };
    }
    return result;
}

}
