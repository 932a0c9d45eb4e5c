/*
 * Tests the two picture paths. prepare_picture leaves a JPEG or PNG to be stored as it is when it
 * fits the 3840 × 2160 box and needs no turn. Otherwise it decodes the file, applies its Exif
 * orientation, shrinks it to fit and encodes it again: as PNG when the content is PNG, as JPEG
 * otherwise. decode_picture returns premultiplied RGBA pixels, picks its decoder by file extension
 * and refuses non-regular files. Inputs are built in memory with Qt and libheif as left-red,
 * right-blue images, so a turn shows.
 */
#include "kelvra/media/picture.hpp"

#include "clips.hpp"

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <QBuffer>
#include <QImage>

#include <sys/stat.h>

namespace kelvra::media {
namespace {

namespace fs = std::filesystem;
using testing::folder;

// Left half red, right half blue, so a turn shows.
QImage halves(int width, int height, bool alpha)
{
    // The translucent version uses an RGBA format filled with half-transparent red; the blue right
    // half is opaque in both versions.
    QImage image(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    image.fill(alpha ? QColor(255, 0, 0, 128) : QColor(Qt::red));
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x)
            image.setPixelColor(x, y, Qt::blue);
    }
    return image;
}

std::string encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// An Exif block with only the orientation, put right after the JPEG's
// start marker.
std::string with_orientation(std::string jpeg, std::uint8_t orientation)
{
    // The explicit length of 29 keeps the zero bytes inside the literal. The orientation byte
    // follows it, then six more bytes end the block.
    const std::string exif = std::string("\xFF\xE1\x00\x22"
                                         "Exif\0\0"
                                         "MM\x00\x2A\x00\x00\x00\x08"
                                         "\x00\x01"
                                         "\x01\x12\x00\x03\x00\x00\x00\x01\x00",
                                 29)
        + std::string(1, char(orientation)) + std::string("\x00\x00" "\x00\x00\x00\x00", 6);
    // Offset 2 is just past the two-byte start-of-image marker, so the block comes before every
    // segment Qt wrote.
    return jpeg.insert(2, exif);
}

// The JPEG's frame header made to claim `side` × `side` pixels.
std::string claiming(std::string jpeg, std::uint16_t side)
{
    // In a baseline frame header the height sits 5 bytes past the marker and the width 7 bytes
    // past it. Each is a big-endian 16-bit number, so both are overwritten high byte first.
    const std::size_t frame = jpeg.find("\xFF\xC0");
    for (std::size_t at : { frame + 5, frame + 7 }) {
        jpeg[at] = char(side >> 8);
        jpeg[at + 1] = char(side & 0xFF);
    }
    return jpeg;
}

// Writes an HEVC-coded HEIC with the same left-red, right-blue halves through libheif directly;
// callers first check that an HEVC encoder exists.
fs::path write_heic(const std::string& name, int width, int height)
{
    const fs::path path = folder() / name;
    heif_init(nullptr);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_image* image = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    // The plane's stride can be wider than three bytes per pixel, so rows are addressed through
    // it.
    std::uint8_t* pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = pixels + y * stride + x * 3;
            pixel[0] = x < width / 2 ? 255 : 0;
            pixel[1] = 0;
            pixel[2] = x < width / 2 ? 0 : 255;
        }
    }
    if (encoder)
        heif_context_encode_image(context, image, encoder, nullptr, nullptr);
    heif_context_write_to_file(context, path.c_str());
    heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    heif_deinit();
    return path;
}

QImage decoded(const Picture& picture)
{
    // The png flag decides which Qt decoder reads the stored bytes.
    return QImage::fromData(QByteArray::fromStdString(picture.bytes), picture.png ? "PNG" : "JPEG");
}

bool reddish(QColor colour)
{
    return colour.red() > 200 && colour.blue() < 60;
}

TEST(PreparePicture, ShrinksTurnsAndReencodesOnlyWhenNeeded)
{
    struct Case {
        std::string name;
        std::string bytes;
        std::optional<QSize> result; // none: the file is stored as it is
        bool png;
    };
    const std::string upright = encoded(halves(1000, 800, false), "JPEG");
    // Against 3840 × 2160, 6000 × 4000 scales by 2160 / 4000 = 0.54 to 3240 × 2160. Turned, it is
    // 4000 × 6000 and scales by 0.36 to 1440 × 2160. 5000 × 1000 scales by 3840 / 5000 = 0.768 to
    // 3840 × 768. A small BMP, or a turn alone, still gives a new file at its own or its turned
    // size.
    const Case cases[] = {
        { "large.jpg", encoded(halves(6000, 4000, false), "JPEG"), QSize(3240, 2160), false },
        { "fits.jpg", upright, std::nullopt, false },
        { "turned.jpg", with_orientation(upright, 6), QSize(800, 1000), false },
        { "turned-large.jpg", with_orientation(encoded(halves(6000, 4000, false), "JPEG"), 6), QSize(1440, 2160), false },
        { "fits.png", encoded(halves(300, 200, true), "PNG"), std::nullopt, true },
        { "wide.png", encoded(halves(5000, 1000, true), "PNG"), QSize(3840, 768), true },
        { "opaque.png", encoded(halves(5000, 1000, false), "PNG"), QSize(3840, 768), true },
        { "small.bmp", encoded(halves(64, 32, false), "BMP"), QSize(64, 32), false },
        // A PNG by content, whatever its name says.
        { "named.jpg", encoded(halves(5000, 1000, false), "PNG"), QSize(3840, 768), true },
    };
    for (const Case& c : cases) {
        const auto prepared = prepare_picture(testing::write_file(c.name, c.bytes), 3840, 2160);
        ASSERT_TRUE(prepared) << c.name << ": " << prepared.error().message;
        // The outer result holds any error; the inner optional is empty when the file is to be
        // stored as it is.
        ASSERT_EQ(prepared->has_value(), c.result.has_value()) << c.name;
        if (!c.result)
            continue;
        const Picture& picture = **prepared;
        EXPECT_EQ(picture.png, c.png) << c.name;
        const QImage image = decoded(picture);
        EXPECT_EQ(image.size(), *c.result) << c.name;
        EXPECT_EQ(QSize(int(picture.width), int(picture.height)), *c.result) << c.name;
        // Only wide.png reaches this check with an alpha channel; opaque.png was made without one
        // and must come out without one too.
        EXPECT_EQ(image.hasAlphaChannel(), c.name.starts_with("wide") || c.name.starts_with("fits")) << c.name;
    }
}

TEST(PreparePicture, ComesOutUpright)
{
    const auto turned = prepare_picture(
        testing::write_file("turned.jpg", with_orientation(encoded(halves(1000, 800, false), "JPEG"), 6)), 3840, 2160);
    ASSERT_TRUE(turned && *turned);
    const QImage image = decoded(**turned);
    // Orientation 6 is shown turned a quarter clockwise: the red left half
    // comes on top.
    EXPECT_TRUE(reddish(image.pixelColor(400, 100)));
    EXPECT_FALSE(reddish(image.pixelColor(400, 900)));
}

TEST(PreparePicture, HeicBecomesJpeg)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    const auto prepared = prepare_picture(write_heic("photo.heic", 640, 480), 3840, 2160);
    ASSERT_TRUE(prepared) << prepared.error().message;
    ASSERT_TRUE(*prepared);
    // A HEIC that already fits is still converted to JPEG, at its own 640 × 480 size.
    EXPECT_FALSE((*prepared)->png);
    const QImage image = decoded(**prepared);
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_TRUE(reddish(image.pixelColor(100, 240)));
}

TEST(PreparePicture, Refusals)
{
    const fs::path fifo = folder() / "fifo.png";
    // A FIFO with no writer would stall any blocking read, so this case expects a refusal rather
    // than a hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string error;
    };
    // An empty path fails before any file check. A missing file, a folder, the FIFO, a device and
    // plain text bytes all read as not a picture.
    const Case cases[] = {
        { "", "not a file path" },
        { folder() / "missing.png", "not a picture" },
        { folder(), "not a picture" },
        { fifo, "not a picture" },
        { "/dev/zero", "not a picture" },
        { testing::write_file("notes.png", "not a picture at all"), "not a picture" },
        // A small file claiming an enormous picture is never decoded.
        { testing::write_file("enormous.jpg", claiming(encoded(halves(16, 16, false), "JPEG"), 60000)),
            "cannot decode the picture" },
    };
    for (const Case& c : cases) {
        const auto prepared = prepare_picture(c.path, 3840, 2160);
        ASSERT_FALSE(prepared) << c.path;
        EXPECT_EQ(to_string(prepared.error()), c.error) << c.path;
    }
}

TEST(DecodePicture, PremultipliesShrinksAndGoesByExtension)
{
    QImage translucent(2, 2, QImage::Format_RGBA8888);
    translucent.fill(QColor(200, 100, 50, 128));
    const auto half = decode_picture(testing::write_file("a.png", encoded(translucent, "PNG")));
    ASSERT_TRUE(half) << half.error().message;
    // Red 200 at alpha 128 premultiplies to 200 × 128 / 255 ≈ 100, green to 50 and blue to 25.
    EXPECT_EQ((std::vector<std::uint8_t>(half->pixels.begin(), half->pixels.begin() + 4)),
        (std::vector<std::uint8_t> { 100, 50, 25, 128 }));

    // The upper-case extension still selects PNG, and 4000 × 1000 shrinks by 0.96 to 3840 × 960.
    const auto big = decode_picture(testing::write_file("b.PNG", encoded(halves(4000, 1000, false), "PNG")));
    ASSERT_TRUE(big) << big.error().message;
    EXPECT_EQ(big->width, 3840u);
    EXPECT_EQ(big->height, 960u);

    const auto turned = decode_picture(
        testing::write_file("t.jpg", with_orientation(encoded(halves(1000, 800, false), "JPEG"), 6)));
    ASSERT_TRUE(turned) << turned.error().message;
    EXPECT_EQ(turned->width, 800u);
    EXPECT_EQ(turned->height, 1000u);

    // PNG bytes behind a .jpg name fail, because the extension picks the decoder. The .avif file
    // was never written, so its message comes from the extension alone.
    EXPECT_FALSE(decode_picture(testing::write_file("c.jpg", encoded(translucent, "PNG"))));
    EXPECT_EQ(decode_picture(folder() / "d.avif").error().message, "the image format is not supported");
    EXPECT_FALSE(decode_picture(folder() / "missing.png"));
}

TEST(DecodePicture, ReadsHeicByItsExtension)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    const auto image = decode_picture(write_heic("photo.HEIC", 640, 480));
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->width, 640u);
    EXPECT_EQ(image->height, 480u);
}

TEST(DecodePicture, RefusesFifosAndDevicesAtOnce)
{
    const fs::path fifo = folder() / "waiting.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = folder() / "zero.png";
    // The symlink has a .png name but leads to a device; like the FIFO, it must fail as not a
    // regular file.
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& path : { fifo, zero }) {
        const auto image = decode_picture(path);
        ASSERT_FALSE(image) << path;
        EXPECT_EQ(image.error().message, "not a regular file") << path;
    }
    EXPECT_TRUE(decode_picture(testing::write_file("fine.png", encoded(halves(8, 8, false), "PNG"))));
}

TEST(DecodePicture, RefusesAnEnormousClaim)
{
    const auto image
        = decode_picture(testing::write_file("enormous.jpg", claiming(encoded(halves(16, 16, false), "JPEG"), 60000)));
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, "cannot decode the picture");
}

}
}
