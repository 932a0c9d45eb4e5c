/*
 * Reads picture files, reports their size, turn, alpha and format, and decodes them upright at a
 * chosen size. HEIF goes through libheif, which is consulted only when the bytes look like ISO
 * media; every other format goes through QImageReader with the decoder fixed in advance. A
 * PictureSource pairs the bytes with a decoder name, and read_facts and decode_upright dispatch on
 * that name. stored_size_within turns facts and bounds into the size decode_upright should
 * produce.
 */
#include "picture_decoder.hpp"

#include "kelvra/base/file_io.hpp"
#include "kelvra/media/picture.hpp"

#include "libraries/heif_library.hpp"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kelvra::media {

namespace {

// A decoder name that read_facts and decode_upright send to libheif; Qt's reader is never given
// it.
const QByteArray heif_decoder = "heif";

struct HeifContextDeleter {
    void operator()(heif_context* context) const { heif_library()->heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_library()->heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image* image) const { heif_library()->heif_image_release(image); }
};

// The primary picture of a HEIF file; the context reads `bytes` in place.
struct HeifPicture {
    // The handle is declared after the context, so it is released first, before the context it
    // came from.
    std::unique_ptr<heif_context, HeifContextDeleter> context;
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle;
};

std::optional<HeifPicture> open_heif(const QByteArray& bytes)
{
    const HeifLibrary* heif = heif_library();
    if (!heif)
        return std::nullopt;
    HeifPicture picture { std::unique_ptr<heif_context, HeifContextDeleter>(heif->heif_context_alloc()), nullptr };
    if (!picture.context)
        return std::nullopt;
    // The bytes are not copied, so the caller's QByteArray must outlive the returned picture.
    if (heif->heif_context_read_from_memory_without_copy(
            picture.context.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()), nullptr)
            .code
        != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (heif->heif_context_get_primary_image_handle(picture.context.get(), &handle).code != heif_error_Ok)
        return std::nullopt;
    picture.handle.reset(handle);
    return picture;
}

std::optional<PictureFacts> heif_facts(const QByteArray& bytes)
{
    const auto picture = open_heif(bytes);
    if (!picture)
        return std::nullopt;
    // libheif reports, and decodes, the picture already turned as shown.
    const HeifLibrary& heif = *heif_library();
    PictureFacts facts;
    // A negative width or height becomes 0, which callers reject as not a picture.
    facts.width = static_cast<std::uint32_t>(std::max(0, heif.heif_image_handle_get_width(picture->handle.get())));
    facts.height = static_cast<std::uint32_t>(std::max(0, heif.heif_image_handle_get_height(picture->handle.get())));
    facts.alpha = heif.heif_image_handle_has_alpha_channel(picture->handle.get()) != 0;
    facts.format = PictureFormat::Heif;
    return facts;
}

QImage heif_decode(const QByteArray& bytes, Size stored, std::string& error)
{
    const auto picture = open_heif(bytes);
    if (!picture) {
        error = "not a HEIF picture";
        return {};
    }
    const HeifLibrary& heif = *heif_library();
    const bool alpha = heif.heif_image_handle_has_alpha_channel(picture->handle.get()) != 0;
    heif_image* decoded = nullptr;
    // The RGBA layout is requested only when the picture has alpha, so the plane's layout matches
    // the QImage format chosen below.
    const heif_error result = heif.heif_decode_image(picture->handle.get(), &decoded, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    const std::unique_ptr<heif_image, HeifImageDeleter> image(decoded);
    if (result.code != heif_error_Ok || !image) {
        // libheif's message may be null, so a fixed text stands in for it.
        error = result.message ? result.message : "cannot decode the HEIF picture";
        return {};
    }
    int stride = 0;
    const std::uint8_t* pixels = heif.heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif.heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif.heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        error = "cannot decode the HEIF picture";
        return {};
    }
    // The view borrows libheif's pixels, which are released when `image` goes out of scope. copy
    // or scaled makes an owned QImage before that happens.
    const QImage view(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const QSize size(static_cast<int>(stored.width), static_cast<int>(stored.height));
    if (view.size() == size)
        return view.copy();
    // The aspect ratio is ignored because `stored` already holds the right proportions.
    return view.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool uses_alpha(QImage::Format format)
{
    return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
}

PictureFormat qt_format(const QByteArray& decoder)
{
    if (decoder == "png")
        return PictureFormat::Png;
    if (decoder == "jpeg")
        return PictureFormat::Jpeg;
    return PictureFormat::Other;
}

// A reader over the bytes with the decoder fixed; `buffer` must outlive it.
void prepare_reader(QImageReader& reader, QBuffer& buffer, const PictureSource& source)
{
    buffer.setData(source.bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setFormat(source.decoder);
    // The fixed decoder is used even if the content suggests another format.
    reader.setDecideFormatFromContent(false);
    // The reader applies the file's orientation tag when it decodes.
    reader.setAutoTransform(true);
}

std::optional<PictureFacts> qt_facts(const PictureSource& source)
{
    QBuffer buffer;
    QImageReader reader;
    prepare_reader(reader, buffer, source);
    // The size and pixel format come from the header without a full decode where the decoder
    // allows it.
    QSize size = reader.size();
    QImage::Format pixel_format = reader.imageFormat();
    const QImageIOHandler::Transformations turn = reader.transformation();
    if (!size.isValid()) { // a decoder that tells nothing before decoding
        const QImage whole = reader.read();
        if (whole.isNull())
            return std::nullopt;
        size = whole.size();
        pixel_format = whole.format();
    }
    PictureFacts facts;
    facts.width = static_cast<std::uint32_t>(std::max(0, size.width()));
    facts.height = static_cast<std::uint32_t>(std::max(0, size.height()));
    facts.alpha = uses_alpha(pixel_format);
    // Qt's 270-degree turn includes the Rotate90 bit, so both 90 and 270 degrees count as
    // sideways.
    facts.sideways = turn.testFlag(QImageIOHandler::TransformationRotate90);
    // Any transformation, a mirror included, makes the picture not upright.
    facts.upright = turn == QImageIOHandler::TransformationNone;
    facts.format = qt_format(source.decoder);
    return facts;
}

// Whether libheif takes the bytes. It is asked only about files of its
// family (ISO media, "ftyp" at byte 4), so other pictures never load it.
bool is_heif(const QByteArray& bytes)
{
    // At least 12 bytes are needed, with "ftyp" at bytes 4 to 7; libheif then sees at most the
    // first 64 bytes.
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    const HeifLibrary* heif = heif_library();
    const auto head = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return heif
        && heif->heif_check_filetype(head, static_cast<int>(std::min<qsizetype>(bytes.size(), 64)))
        == heif_filetype_yes_supported;
}

}

std::expected<QByteArray, std::string> read_picture_file(const std::filesystem::path& path)
{
    // The read is capped at picture_file_limit, and any error is passed on as text.
    auto bytes = base::read_regular_file(path, picture_file_limit);
    if (!bytes)
        return std::unexpected(base::to_string(bytes.error()));
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

QByteArray decoder_for_content(const QByteArray& bytes)
{
    // HEIF is checked first; when neither libheif nor Qt recognises the bytes, the name returned
    // is empty.
    if (is_heif(bytes))
        return heif_decoder;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

std::optional<PictureFacts> read_facts(const PictureSource& source)
{
    if (source.decoder == heif_decoder)
        return heif_facts(source.bytes);
    return qt_facts(source);
}

QImage decode_upright(const PictureSource& source, Size stored, std::string& error)
{
    if (source.decoder == heif_decoder)
        return heif_decode(source.bytes, stored, error);
    QBuffer buffer;
    QImageReader reader;
    prepare_reader(reader, buffer, source);
    // Qt applies the size before the turn, and decodes JPEG at it directly.
    reader.setScaledSize(QSize(static_cast<int>(stored.width), static_cast<int>(stored.height)));
    QImage image = reader.read();
    if (image.isNull())
        error = reader.errorString().toStdString();
    return image;
}

Size stored_size_within(const PictureFacts& facts, std::uint32_t largest_width, std::uint32_t largest_height)
{
    // Bounds apply to the picture as shown, so a sideways picture is fitted with its sides swapped
    // and the result is swapped back into stored orientation, since Qt scales before it turns.
    if (facts.sideways) {
        const Size upright = fit_inside(facts.height, facts.width, largest_width, largest_height);
        return { upright.height, upright.width };
    }
    return fit_inside(facts.width, facts.height, largest_width, largest_height);
}

}
