/*
 * Tests OffscreenRenderer: refused sizes, row padding, the cache of recent targets, BGRA colour
 * order, transparent renders, row placement across sizes, how the 1920x1080 design canvas is
 * scaled and centred, text geometry and video backgrounds drawn from a still. Most tests share one
 * renderer built on first use by renderer(). Its cached targets and given themes carry over
 * between tests, so a test that needs the blue theme passes it in or calls use_theme first.
 * Setting KELVRA_TEST_OUT saves some renders as PNG files for a person to look at.
 */
#include "kelvra/render/offscreen.hpp"

#include "kelvra/layout/builtin_fonts.hpp"
#include "kelvra/render/renderer.hpp"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kelvra::render {
namespace {

// Built once, on the first call, by the static local's initialiser. The application and renderer
// are heap objects that live until the process ends.
OffscreenRenderer& renderer()
{
    static OffscreenRenderer* shared = [] {
        // mkdtemp replaces the XXXXXX in place, so the string's buffer must be writable.
        // XDG_RUNTIME_DIR is set only when the folder was created.
        std::string runtime = (std::filesystem::temp_directory_path() / "kelvra-offscreen-XXXXXX").string();
        if (::mkdtemp(runtime.data()))
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        static int argc = 1;
        static char name[] = "render_offscreen_tests";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv);
        // No themes, the temporary folder as the media base (the video background test writes its
        // clip there), and the system fonts.
        auto made = OffscreenRenderer::with_fonts({}, std::filesystem::temp_directory_path(), layout::system_fonts());
        // No test can run without a renderer, so the error is recorded and the process stops.
        if (!made) {
            ADD_FAILURE() << to_string(made.error());
            std::abort();
        }
        return new OffscreenRenderer(std::move(*made));
    }();
    return *shared;
}

// Saves an RGBA bitmap for a person to look at under KELVRA_TEST_OUT.
void keep(const Bitmap& bitmap, const std::string& name)
{
    const char* out = std::getenv("KELVRA_TEST_OUT");
    // Without the variable nothing is saved.
    if (!out)
        return;
    std::filesystem::create_directories(out);
    // The QImage wraps the bitmap's bytes without copying them, which is fine because it is saved
    // before bitmap goes out of scope; rows are width * 4 bytes with no padding.
    const QImage image(bitmap.pixels.data(), static_cast<int>(bitmap.width), static_cast<int>(bitmap.height),
        static_cast<qsizetype>(bitmap.width) * 4, QImage::Format_RGBA8888);
    image.save(QString::fromStdString((std::filesystem::path(out) / (name + ".png")).string()));
}

// Theme 7: a solid (0, 0, 200) background and white Inter lyrics at 96 pt, allowed to shrink to 40
// pt. The tests look for that blue and white.
model::Theme blue_theme()
{
    model::Theme theme;
    theme.id = model::ItemId { { 7 } };
    theme.background = { model::ThemeBackground::Case::Color, { 0, 0, 200, 255 }, {} };
    model::TextStyleSpec lyric;
    lyric.family = "Inter";
    lyric.size_pt = 96;
    lyric.min_size_pt = 40;
    lyric.line_height = 1.2f;
    lyric.color = { 255, 255, 255, 255 };
    theme.styles[model::TextRole::Lyric] = lyric;
    return theme;
}

// Two lines of twelve wide H glyphs, giving plenty of text pixels to count.
show::AudienceState lyric_slide()
{
    show::AudienceState audience;
    audience.slide = show::SlideContent {};
    audience.slide->lines = { "HHHHHHHHHHHH", "HHHHHHHHHHHH" };
    return audience;
}

// Each side must lie in 1..8192, so 0 and 8193 on either side give BadSize. The message quotes
// width x height.
TEST(Offscreen, SizesOutsideTheRangeAreRefused)
{
    const struct {
        std::uint32_t width, height;
    } cases[] = { { 0, 720 }, { 1280, 0 }, { 8193, 10 }, { 10, 8193 } };
    for (const auto& c : cases) {
        const auto result = renderer().render_bgra({}, OutputKind::Audience, c.width, c.height);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, OffscreenError::Case::BadSize);
    }
    EXPECT_EQ(to_string(OffscreenError { OffscreenError::Case::BadSize, {}, 0, 720 }),
        "size 0x720 is outside 1..=8192");
}

// bytes_per_row rounds width * 4 up to a multiple of 256: 64 * 4 = 256 stays, 100 * 4 = 400
// becomes 512. The returned bitmap is still tightly packed, e.g. 100 * 9 * 4 = 3600 bytes.
TEST(Offscreen, RowsArePaddedToMultiplesOf256Bytes)
{
    EXPECT_EQ(bytes_per_row(64), 256u);
    EXPECT_EQ(bytes_per_row(100), 512u);
    for (std::uint32_t width : { 64u, 100u }) {
        const auto bitmap = renderer().render_bgra({}, OutputKind::Audience, width, 9);
        ASSERT_TRUE(bitmap) << to_string(bitmap.error());
        EXPECT_EQ(bitmap->pixels.size(), std::size_t { width } * 9 * 4);
    }
}

// Seven targets are made, 8x8 to 56x8. The oldest, 8x8, is dropped; front is the newest (56x8) and
// back the oldest kept (16x8).
TEST(Offscreen, TheSixMostRecentTargetsAreKept)
{
    for (std::uint32_t width = 1; width <= 7; ++width)
        ASSERT_TRUE(renderer().render_bgra({}, OutputKind::Audience, width * 8, 8));
    const auto sizes = renderer().target_sizes();
    ASSERT_EQ(sizes.size(), 6u);
    EXPECT_EQ(sizes.front(), (std::pair<std::uint32_t, std::uint32_t> { 56, 8 }));
    EXPECT_EQ(sizes.back(), (std::pair<std::uint32_t, std::uint32_t> { 16, 8 }));
}

// The shared renderer is given the theme, and the state names it by id.
TEST(Offscreen, ALyricSlideShowsItsBackgroundAndText)
{
    const auto theme = blue_theme();
    renderer().use_theme(theme);
    show::OutputState state;
    state.audience = lyric_slide();
    state.audience.theme = theme.id;
    const auto bitmap = renderer().render_bgra(state, OutputKind::Audience, 320, 180);
    ASSERT_TRUE(bitmap) << to_string(bitmap.error());
    // The full HD RGBA render is only kept for viewing, not checked.
    if (const auto rgba = renderer().render(state, OutputKind::Audience, 1920, 1080))
        keep(*rgba, "offscreen-lyric-1920");
    // Rows are 320 * 4 bytes with no padding.
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) { return &bitmap->pixels[(y * 320 + x) * 4]; };
    // Pixel (2, 2) lies in the background, away from the text.
    EXPECT_NEAR(pixel(2, 2)[0], 200, 3) << "blue first in BGRA";
    EXPECT_NEAR(pixel(2, 2)[2], 0, 3);
    int white = 0;
    for (std::uint32_t y = 0; y < 180; ++y) {
        for (std::uint32_t x = 0; x < 320; ++x)
            white += pixel(x, y)[1] > 200;
    }
    EXPECT_GT(white, 100) << "text pixels on the lines";
}

TEST(Offscreen, ASurfaceGivenBackServesANewRendererThatDrawsTheSamePicture)
{
    (void)renderer(); // the application
    const auto theme = blue_theme();
    show::OutputState state;
    state.audience = lyric_slide();
    state.audience.theme = theme.id;
    const auto folder = std::filesystem::temp_directory_path();
    auto first = OffscreenRenderer::with_fonts({ theme }, folder, layout::system_fonts());
    ASSERT_TRUE(first) << to_string(first.error());
    const auto before = first->render_bgra(state, OutputKind::Audience, 320, 180);
    ASSERT_TRUE(before) << to_string(before.error());

    // into_surface consumes the first renderer; the second must start with no targets yet draw
    // byte-identical pixels.
    OffscreenSurface surface = std::move(*first).into_surface();
    auto second = OffscreenRenderer::with_fonts({ theme }, folder, layout::system_fonts(), std::move(surface));
    ASSERT_TRUE(second) << to_string(second.error());
    EXPECT_TRUE(second->target_sizes().empty()) << "nothing of the first renderer is kept";
    const auto after = second->render_bgra(state, OutputKind::Audience, 320, 180);
    ASSERT_TRUE(after) << to_string(after.error());
    EXPECT_EQ(after->pixels, before->pixels);
}

TEST(Offscreen, TransparentRendersLeaveUncoveredPixelsClear)
{
    const auto bitmap = renderer().render_slide_transparent(lyric_slide(), blue_theme(), 320, 180);
    ASSERT_TRUE(bitmap) << to_string(bitmap.error());
    keep(*bitmap, "offscreen-lyric-transparent-320");
    const std::uint8_t* corner = &bitmap->pixels[0];
    // No background is drawn, so the corner is fully clear. Byte 0 is also 0 there.
    EXPECT_EQ(corner[3], 0);
    EXPECT_EQ(corner[0], 0);
    int opaque_white = 0;
    for (std::size_t at = 0; at < bitmap->pixels.size(); at += 4)
        opaque_white += bitmap->pixels[at + 3] == 255 && bitmap->pixels[at] > 240;
    EXPECT_GT(opaque_white, 50);
}

TEST(Offscreen, AHalfTransparentBandKeepsItsAlphaAndItsOwnColour)
{
    model::CanvasShape band;
    band.fill = model::Color { 255, 64, 0, 128 };
    model::CanvasSlide designed;
    // The band covers y 400..680 of the 1080-high design. At 320x180 the scale is 1/6, so it spans
    // about y 67..113: y 20 is above it and y 90 inside.
    designed.elements.push_back(model::Element::create({ 0, 400, 1920, 280 }, model::ElementKind { band }));
    show::AudienceState audience;
    audience.slide = show::SlideContent {};
    audience.slide->kind = show::SlideKind::designed(designed);
    const auto bitmap = renderer().render_slide_transparent(audience, blue_theme(), 320, 180);
    ASSERT_TRUE(bitmap) << to_string(bitmap.error());
    keep(*bitmap, "offscreen-band-transparent-320");
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) { return &bitmap->pixels[(y * 320 + x) * 4]; };
    EXPECT_EQ(pixel(160, 20)[3], 0) << "above the band nothing covers";
    const std::uint8_t* under = pixel(160, 90);
    // Alpha stays near 128 and the colour is not premultiplied, so red reads 255 rather than about
    // 128.
    EXPECT_NEAR(under[3], 128, 3);
    EXPECT_NEAR(under[0], 255, 3) << "un-premultiplied red";
    EXPECT_NEAR(under[1], 64, 4);
    EXPECT_NEAR(under[2], 0, 3);
}

// Pixels are read straight into the picture: a width whose rows are not a
// multiple of the GPU's row padding, or a size read right after another,
// must still give every row whole, top first and in place.
TEST(Offscreen, EveryRowLandsInPlaceWhateverTheSizeAndTheOneBefore)
{
    const auto theme = blue_theme();
    renderer().use_theme(theme);
    model::CanvasShape corner;
    corner.fill = model::Color { 255, 0, 0, 255 };
    model::CanvasSlide designed;
    // A red rectangle over the top-left quarter of the 1920x1080 design, on the theme's blue.
    designed.elements.push_back(model::Element::create({ 0, 0, 960, 540 }, model::ElementKind { corner }));
    show::OutputState state;
    state.audience.slide = show::SlideContent {};
    state.audience.slide->kind = show::SlideKind::designed(designed);
    state.audience.theme = theme.id;
    const struct {
        std::uint32_t width, height;
    } sizes[] = { { 1536, 864 }, { 333, 187 }, { 100, 56 }, { 1536, 864 }, { 333, 187 } };
    for (const auto& size : sizes) {
        const auto bitmap = renderer().render_bgra(state, OutputKind::Audience, size.width, size.height);
        ASSERT_TRUE(bitmap) << to_string(bitmap.error());
        ASSERT_EQ(bitmap->pixels.size(), std::size_t { size.width } * size.height * 4);
        const auto red = [&](std::uint32_t x, std::uint32_t y) {
            const std::uint8_t* p = &bitmap->pixels[(std::size_t { y } * size.width + x) * 4];
            // BGRA order: red is byte 2 and blue byte 0.
            return p[2] > 240 && p[0] < 15;
        };
        const auto blue = [&](std::uint32_t x, std::uint32_t y) {
            const std::uint8_t* p = &bitmap->pixels[(std::size_t { y } * size.width + x) * 4];
            return p[0] > 190 && p[2] < 15;
        };
        const std::uint32_t w = size.width;
        const std::uint32_t h = size.height;
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        EXPECT_TRUE(red(2, 2)) << name << ": top left";
        // Just inside the corner's far end; the blue probes sit just beyond its edges.
        EXPECT_TRUE(red(w / 2 - 3, h / 2 - 3)) << name << ": the corner's far end";
        EXPECT_TRUE(blue(w / 2 + 2, 2)) << name << ": top right";
        EXPECT_TRUE(blue(2, h / 2 + 2)) << name << ": bottom left";
        EXPECT_TRUE(blue(w - 1, h - 1)) << name << ": the last pixel";
        std::size_t red_pixels = 0;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                red_pixels += red(x, y) && x < w / 2 && y < h / 2;
        // Allows a two-pixel edge: at 100x56 at least 48 * 26 = 1248 red pixels.
        EXPECT_GE(red_pixels, std::size_t { w / 2 - 2 } * (h / 2 - 2)) << name << ": the whole corner";
    }
}

// The expected values follow s = min(w / 1920, h / 1080), with the leftover split evenly.
// 1000x1000 gives s = 0.5208, a height of 562.5 and oy = 218.75; 2000x1080 gives s = 1 and ox =
// 40.
TEST(Offscreen, TheDesignCanvasIsScaledAndCentredInTheTarget)
{
    const struct {
        int width, height;
        float scale, x, y;
    } cases[] = {
        { 1920, 1080, 1.0f, 0, 0 },
        { 1280, 720, 2.0f / 3, 0, 0 },
        { 1000, 1000, 1000.0f / 1920, 0, (1000 - 562.5f) / 2 },
        { 2000, 1080, 1.0f, 40, 0 },
    };
    for (const auto& c : cases) {
        const Canvas canvas = canvas_for(c.width, c.height);
        EXPECT_FLOAT_EQ(canvas.s, c.scale) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.ox, c.x, 1e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.oy, c.y, 1e-3) << c.width << "x" << c.height;
    }
}

TEST(Offscreen, SlideTextGeometryIsInTargetPixels)
{
    const auto theme = blue_theme();
    // Full HD is the reference: there design and target pixels coincide.
    const auto full = renderer().render_slide_with_text_bgra(lyric_slide(), theme, 1920, 1080);
    ASSERT_TRUE(full) << to_string(full.error());
    ASSERT_EQ(full->texts.size(), 1u);
    EXPECT_EQ(full->texts[0].first, (TextTag { TextTag::Case::Slide, {} }));
    const auto& lines = full->texts[0].second.lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "HHHHHHHHHHHH");
    EXPECT_GT(lines[1].top, lines[0].top);
    EXPECT_EQ(full->bitmap.pixels.size(), std::size_t { 1920 } * 1080 * 4);

    const struct {
        std::uint32_t width, height;
        float scale, x, y;
    } cases[] = {
        { 1280, 720, 2.0f / 3, 0, 0 },
        { 1000, 1000, 1000.0f / 1920, 0, (1000 - 562.5f) / 2 },
    };
    for (const auto& c : cases) {
        const auto small = renderer().render_slide_with_text_bgra(lyric_slide(), theme, c.width, c.height);
        ASSERT_TRUE(small) << to_string(small.error());
        ASSERT_EQ(small->texts.size(), 1u);
        const auto& scaled = small->texts[0].second.lines;
        ASSERT_EQ(scaled.size(), lines.size());
        // Each smaller line must equal the reference line mapped by the case's scale and offset.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Shaping snaps the block to whole pixels, and glyph advances
            // round at each size.
            EXPECT_NEAR(scaled[i].top, lines[i].top * c.scale + c.y, 1.5) << c.width << " line " << i;
            EXPECT_NEAR(scaled[i].height, lines[i].height * c.scale, 1.5) << c.width << " line " << i;
            EXPECT_NEAR(scaled[i].carets.front().x, lines[i].carets.front().x * c.scale + c.x, 2.0)
                << c.width << " line " << i;
            // The last caret gets 4 pixels because rounding adds up over the line's twelve
            // advances.
            EXPECT_NEAR(scaled[i].carets.back().x, lines[i].carets.back().x * c.scale + c.x, 4.0)
                << c.width << " line " << i;
        }
    }
}

TEST(Offscreen, ASlideWithoutTaggedTextHasNoGeometry)
{
    // An empty audience state tags no text, yet the bitmap is still the full 64 * 36 * 4 = 9216
    // bytes.
    const auto slide = renderer().render_slide_with_text_bgra({}, blue_theme(), 64, 36);
    ASSERT_TRUE(slide) << to_string(slide.error());
    EXPECT_TRUE(slide->texts.empty());
    EXPECT_EQ(slide->bitmap.pixels.size(), std::size_t { 64 } * 36 * 4);
}

TEST(Offscreen, AVideoBackgroundIsDrawnFromAStillOfTheClip)
{
    // The process id keeps the clip's name unique in the shared temporary folder.
    const std::string name = "offscreen-red-" + std::to_string(::getpid()) + ".mp4";
    // The renderer's base folder is the temporary folder.
    const auto media = std::filesystem::temp_directory_path();
    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i color=c=red:size=160x90:rate=25 -t 1 "
                             "-pix_fmt yuv420p '" + (media / name).string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const auto theme = blue_theme();
    renderer().use_theme(theme);
    const struct {
        std::string clip;
        bool red;
    } cases[] = { { name, true }, { "missing-clip.mp4", false } };
    for (const auto& c : cases) {
        show::OutputState state;
        state.audience.theme = theme.id;
        state.audience.background = show::BackgroundRef::video(c.clip, true);
        // Each state is rendered twice, and both renders must give the same verdict.
        for (int round = 0; round < 2; ++round) {
            const auto bitmap = renderer().render_bgra(state, OutputKind::Audience, 64, 36);
            ASSERT_TRUE(bitmap) << to_string(bitmap.error());
            // The centre pixel, (32, 18), in BGRA order.
            const std::uint8_t* centre = &bitmap->pixels[(18 * 64 + 32) * 4];
            if (c.red) {
                EXPECT_GT(centre[2], 200) << c.clip;
                EXPECT_LT(centre[0], 40) << c.clip;
            } else {
                // A missing clip must not fail the render; the centre just lacks red.
                EXPECT_LT(centre[2], 40) << c.clip << ": drawn without a picture";
            }
        }
    }
    std::filesystem::remove(media / name);
}

}
}
