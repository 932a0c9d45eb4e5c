/*
 * Turns picture files into pixels, or into PNG or JPEG bytes ready to store, through Qt's image
 * readers and the picture_decoder helpers. decode_picture picks a decoder by extension and returns
 * premultiplied RGBA that fits prepared_width × prepared_height. prepare_picture finds the decoder
 * from the content, returns nothing when the file can be kept as it is, and otherwise re-encodes
 * it upright and within the given bounds. Both read the facts before decoding and refuse any
 * picture above picture_pixel_limit before a full decode.
 */
#include "kelvra/media/picture.hpp"

#include "picture_decoder.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <map>

namespace kelvra::media {

namespace fs = std::filesystem;

namespace {

constexpr int jpeg_quality = 90;

// The renderer's decoders by file extension; the content is not sniffed.
std::optional<QByteArray> decoder_for_extension(const fs::path& path)
{
    // Matching is case-insensitive, so "PHOTO.JPG" maps to "jpeg". A file without an extension
    // finds no entry.
    std::string ext = path.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    // Converting to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::map<std::string, const char*> decoders {
        { "png", "png" }, { "apng", "png" }, { "jpg", "jpeg" }, { "jpeg", "jpeg" }, { "jfif", "jpeg" },
        { "gif", "gif" }, { "webp", "webp" }, { "tif", "tiff" }, { "tiff", "tiff" }, { "tga", "tga" },
        { "dds", "dds" }, { "bmp", "bmp" }, { "ico", "ico" }, { "hdr", "hdr" }, { "exr", "exr" },
        { "pbm", "pbm" }, { "pam", "pam" }, { "ppm", "ppm" }, { "pgm", "pgm" }, { "pnm", "pnm" },
        { "ff", "ff" }, { "qoi", "qoi" }, { "heic", "heif" }, { "heif", "heif" },
    };
    const auto it = decoders.find(ext);
    if (it == decoders.end())
        return std::nullopt;
    return QByteArray(it->second);
}

bool within_pixel_limit(const PictureFacts& facts)
{
    // The product is taken in 64 bits: 70000 × 70000 is 4.9 billion, which would wrap in 32 bits.
    return std::uint64_t { facts.width } * facts.height <= picture_pixel_limit;
}

// Once per process: Qt refuses any single picture buffer above 512 MiB.
void limit_qt_allocations()
{
    // The static is initialised once, even across threads, so the limit is set once per process.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(512);
        return true;
    }();
    (void)limited;
}

Image to_premultiplied_rgba(const QImage& decoded)
{
    const QImage image = decoded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    Image out;
    out.width = static_cast<std::uint32_t>(image.width());
    out.height = static_cast<std::uint32_t>(image.height());
    out.pixels.resize(std::size_t { out.width } * out.height * 4);
    // Image rows are packed at width × 4 bytes, so each scan line is copied on its own rather than
    // relying on QImage's row layout.
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        std::copy(row, row + std::size_t { out.width } * 4,
            out.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t(y) * out.width * 4));
    }
    return out;
}

std::optional<std::string> encode(const QImage& image, bool png)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, png ? "png" : "jpeg");
    // Quality 90 is set whichever format is written.
    writer.setQuality(jpeg_quality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes.toStdString();
}

}

std::expected<Image, MediaError> decode_picture(const fs::path& path)
{
    limit_qt_allocations();
    const auto decoder = decoder_for_extension(path);
    if (!decoder)
        return std::unexpected(MediaError { "the image format is not supported" });
    auto bytes = read_picture_file(path);
    if (!bytes)
        return std::unexpected(MediaError { bytes.error() });
    const PictureSource source { std::move(*bytes), *decoder };
    const auto facts = read_facts(source);
    // A zero width or height counts as not a picture.
    if (!facts || facts->width == 0 || facts->height == 0)
        return std::unexpected(MediaError { "not a picture" });
    if (!within_pixel_limit(*facts))
        return std::unexpected(MediaError { "cannot decode the picture" });
    std::string error;
    // The decoded size is bounded by prepared_width × prepared_height, in the orientation stored
    // in the file.
    const QImage image = decode_upright(source, stored_size_within(*facts, prepared_width, prepared_height), error);
    if (image.isNull())
        return std::unexpected(MediaError { error });
    return to_premultiplied_rgba(image);
}

std::expected<std::optional<Picture>, MediaError> prepare_picture(
    const fs::path& path, std::uint32_t largest_width, std::uint32_t largest_height)
{
    limit_qt_allocations();
    if (path.empty())
        return std::unexpected(MediaError { "not a file path" });
    auto bytes = read_picture_file(path);
    // Any read failure is reported as "not a picture", whereas decode_picture passes the reason
    // on.
    if (!bytes)
        return std::unexpected(MediaError { "not a picture" });
    QByteArray decoder = decoder_for_content(*bytes);
    const PictureSource source { std::move(*bytes), std::move(decoder) };
    // An empty decoder name means the content was not recognised, so the facts are not read.
    const auto facts = source.decoder.isEmpty() ? std::nullopt : read_facts(source);
    if (!facts || facts->width == 0 || facts->height == 0)
        return std::unexpected(MediaError { "not a picture" });

    const Size stored = stored_size_within(*facts, largest_width, largest_height);
    const bool fits = stored.width == facts->width && stored.height == facts->height;
    const bool storable = facts->format == PictureFormat::Png || facts->format == PictureFormat::Jpeg;
    // A PNG or JPEG that is already upright and within bounds needs no work, so nothing is
    // returned.
    if (storable && facts->upright && fits)
        return std::nullopt;
    // The pixel limit is checked only when a decode is needed, so a storable file above the limit
    // still passes unchanged.
    if (!within_pixel_limit(*facts))
        return std::unexpected(MediaError { "cannot decode the picture" });

    std::string ignored;
    const QImage decoded = decode_upright(source, stored, ignored);
    if (decoded.isNull())
        return std::unexpected(MediaError { "cannot decode the picture" });
    // Converting to RGB888 drops the alpha channel from opaque pictures before encoding.
    const QImage image = decoded.convertToFormat(facts->alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return std::unexpected(MediaError { "cannot convert the picture" });
    // PNG keeps transparency and original PNGs; anything else becomes JPEG. An opaque WebP, for
    // example, is encoded as JPEG.
    const bool png = facts->alpha || facts->format == PictureFormat::Png;
    auto encoded = encode(image, png);
    if (!encoded)
        return std::unexpected(MediaError { "cannot encode the picture" });
    return Picture { std::move(*encoded), static_cast<std::uint32_t>(image.width()),
        static_cast<std::uint32_t>(image.height()), png };
}

}
