/*
 * Writes a PNG thumbnail for a media file: a waveform drawn from audio peaks for sound-only files,
 * otherwise a still fitted to the thumbnail box. Both go through write_png, told whether the
 * pixels are straight or premultiplied.
 */
#include "kelvra/media/audio.hpp"
#include "kelvra/media/media.hpp"

#include <QFile>
#include <QImage>
#include <QImageWriter>

namespace kelvra::media {

namespace {

constexpr std::array<std::uint8_t, 4> waveform_colour { 255, 255, 255, 200 };

// The QImage wraps the image's bytes without copying them, so `image` must outlive `picture`,
// which it does inside this function.
std::expected<void, MediaError> write_png(const Image& image, QImage::Format format, const std::filesystem::path& out)
{
    const QImage picture(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
        static_cast<qsizetype>(image.width) * 4, format);
    QFile file(QString::fromStdString(out.string()));
    // Truncate replaces any earlier thumbnail at the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::unexpected(MediaError { "thumbnail: " + file.errorString().toStdString() });
    QImageWriter writer(&file, "png");
    // Converting to straight RGBA undoes premultiplied alpha before the PNG is written.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGBA8888)))
        return std::unexpected(MediaError { "thumbnail: " + writer.errorString().toStdString() });
    return {};
}

}

std::expected<void, MediaError> write_thumbnail(
    const std::filesystem::path& media, bool audio_only, const std::filesystem::path& out)
{
    if (audio_only) {
        const auto values = audio_peaks(media, waveform_peaks);
        if (!values)
            return std::unexpected(values.error());
        const Image waveform = waveform_image(*values, waveform_width, waveform_height, waveform_colour);
        return write_png(waveform, QImage::Format_RGBA8888, out);
    }
    const auto frame = still(media, thumbnail_box, thumbnail_box);
    if (!frame)
        return std::unexpected(frame.error());
    // Still pixels are given as premultiplied, since still premultiplies frames that carry alpha.
    return write_png(*frame, QImage::Format_RGBA8888_Premultiplied, out);
}

}
