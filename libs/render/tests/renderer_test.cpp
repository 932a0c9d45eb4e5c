/*
 * Tests the renderer, partly on GL and partly on the CPU. `cover_uv` and `ink_box` are checked
 * without drawing; `ink_box` is compared against a Cairo rendering of the same shaped block. Each
 * GL test makes a Renderer, gets a View of the picture's size through `ensure_view` with an
 * optional slot, renders Scenes into a Tex, and reads pixels back. The pixels are compared with
 * `near`, which allows a small difference. Cases cover cross-fade weights and the extra textures a
 * fade needs, overlay rebuilds, views kept for reuse across sizes, canvas mapping, letterboxing,
 * shadow spread, and text left over from earlier pictures.
 */
#include "gl_fixture.hpp"

#include "kelvra/render/renderer.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::render {
namespace {

using testing::at;
using testing::near;
using testing::Rgba;

struct RendererTest : ::testing::Test {
    // Runs before each test body, so every Renderer and Tex below is created after `use_gl`.
    void SetUp() override { testing::use_gl(); }
};

// White full blocks, centred on the design canvas's width, from `top` down.
TextItem white_blocks(std::string blocks, float top, float size)
{
    TextItem item;
    item.lines = { std::move(blocks) };
    item.family = "Inter";
    // The rect spans the full 1920 design width and is 300 high, starting at `top`.
    item.rect = { 0, top, 1920, 300 };
    item.size = size;
    item.line_height = 1.2f;
    item.color = { 255, 255, 255, 255 };
    return item;
}

// One layer of the text over a grey background.
Scene text_on_grey(const TextItem& item, std::uint64_t key)
{
    Layer layer;
    layer.texts.push_back(item);
    // The tests give a different key to each distinct scene they render.
    return Scene { SceneSpec { { layer }, Bg::solid({ 128, 128, 128, 255 }) }, key };
}

Scene colour_scene(Color c, std::uint64_t key)
{
    return Scene { SceneSpec { {}, Bg::solid(c) }, key };
}

TEST(BlitQuad, CoverCropsEquallyOnBothSides)
{
    // A source of aspect 2 covering a 16:9 picture is cropped in u: (1 - 0.889 / 2) / 2 is about
    // 0.056 off each side. An aspect-1 source is cropped in v instead: (1 - 0.5625) / 2 = 0.219.
    // Equal aspects crop nothing.
    const auto wide = cover_uv(2.0f, 16.0f / 9.0f);
    EXPECT_NEAR(wide[0], (1 - (16.0f / 9.0f) / 2.0f) / 2, 1e-6);
    EXPECT_NEAR(1 - wide[2], wide[0], 1e-6);
    const auto tall = cover_uv(1.0f, 16.0f / 9.0f);
    EXPECT_EQ(tall[0], 0);
    EXPECT_NEAR(tall[1], (1 - 9.0f / 16.0f) / 2, 1e-6);
    const auto same = cover_uv(16.0f / 9.0f, 16.0f / 9.0f);
    EXPECT_NEAR(same[1], 0, 1e-6);
}

// The box of the pixels Cairo shades drawing the block at x, y on a
// transparent width x height picture; none when it shades none.
std::optional<PixelBox> shaded_box(const layout::ShapedBlock& shaped, float x, float y, int width, int height)
{
    // The buffer starts zeroed, so any nonzero pixel afterwards was shaded by Cairo. The stride is
    // width x 4 because ARGB32 takes four bytes per pixel.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, shaped.buffer());
    // Context and surface are released before the scan; the pixels stay in `pixels`, which Cairo
    // was given but does not own.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    std::optional<PixelBox> box;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            if (pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)] == 0)
                continue;
            // The first shaded pixel seeds the box and later ones widen it. The box is half-open:
            // x1 and y1 lie one past the last shaded column and row.
            if (!box)
                box = PixelBox { px, py, px + 1, py + 1 };
            box = PixelBox { std::min(box->x0, px), std::min(box->y0, py), std::max(box->x1, px + 1),
                std::max(box->y1, py + 1) };
        }
    return box;
}

// The box taken from the layout must hold every pixel the text shades (the
// shadow is blurred and the text laid over only within it), and be no more
// than a few pixels larger, or the blur's saving is lost.
TEST(InkBox, HoldsEveryShadedPixelOfTheBlockAndLittleMore)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string family;
        bool italic;
        float tracking;
        Rect rect;
        float size;
        int width;
        int height;
        float y_shift; // the shadow's fractional offset
        model::Align align;
    };
    // The cases reach the layout's edges: several lines, accents and descenders above and below,
    // italic overhang past the advance, wide tracking, text cut by the top and right edges, and a
    // small picture with a sub-pixel shift.
    const Case cases[] = {
        { "lyric lines", { "Amazing grace, how sweet", "That saved a wretch like me" }, "Inter", false, 0, { 0, 300, 1920, 400 },
            72, 960, 540, 2.0f, model::Align::Center },
        { "accents and descenders", { "\u00c5\u00c9\u00d1 fjgqpy \u0106" }, "Source Serif 4", false, 0,
            { 100, 400, 1720, 300 }, 120, 1536, 864, 3.2f, model::Align::Left },
        { "italic overhangs", { "ffj Wave f\u017f" }, "Cormorant Garamond", true, 0, { 0, 0, 1920, 1080 }, 220, 1536, 864,
            3.2f, model::Align::Center },
        { "wide tracking", { "SPACED OUT" }, "Barlow Condensed", false, 0.4f, { 0, 400, 1920, 300 }, 140, 576, 324, 1.2f,
            model::Align::Center },
        { "cut by the top", { "Above" }, "Inter", false, 0, { 0, -120, 1920, 200 }, 200, 960, 540, 2.0f,
            model::Align::Center },
        { "cut by the right edge", { "Beyond\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588" }, "Fraunces", false, 0,
            { 1400, 500, 1920, 200 }, 140, 960, 540, 2.0f, model::Align::Left },
        { "tiny strip picture", { "Tiny words at the strip's size" }, "DM Sans", false, 0, { 0, 480, 1920, 200 }, 64,
            256, 144, 0.53f, model::Align::Right },
    };
    TextLayout& text = testing::shared_text();
    for (const Case& c : cases) {
        TextItem item;
        item.lines = c.lines;
        item.family = c.family;
        item.italic = c.italic;
        item.tracking = c.tracking;
        item.rect = c.rect;
        item.size = c.size;
        item.line_height = 1.2f;
        item.align = c.align;
        // The block is shaped at the scale and offsets `canvas_for` gives for this picture size.
        const Canvas cv = canvas_for(c.width, c.height);
        const layout::ShapedBlock shaped = layout::shape_block(text.layouter(), text_block(item), cv.s, cv.ox, cv.oy);
        // The fractional shift places the block off the pixel grid, as a shadow offset would.
        const float y = shaped.y + c.y_shift;
        const std::optional<PixelBox> shaded = shaded_box(shaped, shaped.x, y, c.width, c.height);
        // Both boxes are taken at the same position, so any difference comes from `ink_box` alone.
        const std::optional<PixelBox> box = ink_box(shaped, shaped.x, y, c.width, c.height);
        ASSERT_TRUE(shaded) << c.name;
        ASSERT_TRUE(box) << c.name;
        EXPECT_LE(box->x0, shaded->x0) << c.name;
        EXPECT_LE(box->y0, shaded->y0) << c.name;
        EXPECT_GE(box->x1, shaded->x1) << c.name;
        EXPECT_GE(box->y1, shaded->y1) << c.name;
        // Growing by zero only clips to the picture, so equality means `ink_box` already stayed
        // within it.
        EXPECT_EQ(*box, box->grown(0, 0, c.width, c.height)) << c.name << ": within the picture";
        // The box may exceed the shaded pixels by at most 3 pixels on each side, clipped to the
        // picture.
        const PixelBox near_enough = shaded->grown(3, 3, c.width, c.height);
        EXPECT_GE(box->x0, near_enough.x0) << c.name;
        EXPECT_GE(box->y0, near_enough.y0) << c.name;
        EXPECT_LE(box->x1, near_enough.x1) << c.name;
        EXPECT_LE(box->y1, near_enough.y1) << c.name;
    }
}

TEST(InkBox, NoneForABlockOutsideThePicture)
{
    TextLayout& text = testing::shared_text();
    TextItem item;
    item.family = "Inter";
    item.rect = { 0, 400, 1920, 200 };
    item.size = 100;
    item.line_height = 1.2f;
    const Canvas cv = canvas_for(960, 540);
    item.lines = { "Words" };
    const layout::ShapedBlock words = layout::shape_block(text.layouter(), text_block(item), cv.s, cv.ox, cv.oy);
    // The unshifted block lies inside the 960 x 540 picture and must give a box.
    EXPECT_TRUE(ink_box(words, words.x, words.y, 960, 540));
    // Shifted 600 down it starts below the 540-pixel height, so no pixel of it is in the picture.
    EXPECT_FALSE(ink_box(words, words.x, words.y + 600, 960, 540)) << "below the picture";
    EXPECT_FALSE(ink_box(words, words.x - 2000, words.y, 960, 540)) << "left of the picture";
}

TEST_F(RendererTest, CrossFadeAddsTheWeightedScenesOverBlack)
{
    Renderer renderer(testing::new_text());
    std::optional<View> slot;
    View& view = renderer.ensure_view(slot, 64, 36);
    Tex target(64, 36);
    const Scene red = colour_scene({ 200, 0, 0, 255 }, 1);
    const Scene blue = colour_scene({ 0, 0, 200, 255 }, 2);
    // A view holds its second overlay and its cross-fade's incoming scene
    // once it first fades.
    renderer.render(view, red, std::nullopt, Target::of(target), {});
    EXPECT_FALSE(view.overlays[1].tex || view.incoming || view.shadow);
    // Red is the outgoing scene at weight 0.75 and blue the incoming one at 0.25.
    renderer.render(view, blue, TransitionFrame { &red, 0.75f, 0.25f }, Target::of(target), {});
    // 200 x 0.75 = 150 red and 200 x 0.25 = 50 blue, added over black.
    EXPECT_TRUE(near(at(testing::read(target), 10, 10), Rgba { 150, 0, 50, 255 }));
    EXPECT_EQ(view.incoming.width(), 64);
    EXPECT_EQ(view.overlays[1].tex.height(), 36);
    // With both weights zero neither scene contributes, leaving opaque black.
    renderer.render(view, blue, TransitionFrame { &red, 0, 0 }, Target::of(target), {});
    EXPECT_TRUE(near(at(testing::read(target), 10, 10), Rgba { 0, 0, 0, 255 }));
    // Two overlays built once each, then reused.
    EXPECT_EQ(renderer.overlay_builds(), 2u);
}

// A view that only ever cuts (the stage's, a preview's) draws each scene in
// turn right from its one overlay.
TEST_F(RendererTest, AViewThatNeverFadesDrawsEverySceneFromOneOverlay)
{
    Renderer renderer(testing::new_text());
    std::optional<View> slot;
    View& view = renderer.ensure_view(slot, 64, 36);
    Tex target(64, 36);
    const Scene white = text_on_grey(white_blocks("\u2588", 0, 1080), 1);
    const Scene grey = colour_scene({ 128, 128, 128, 255 }, 2);
    // The scenes alternate white text, plain grey, white text, each rendered as a cut.
    for (const Scene* scene : { &white, &grey, &white }) {
        renderer.render(view, *scene, std::nullopt, Target::of(target), {});
        const Rgba want = scene == &white ? Rgba { 255, 255, 255, 255 } : Rgba { 128, 128, 128, 255 };
        EXPECT_TRUE(near(at(testing::read(target), 32, 18), want)) << "scene " << scene->key;
    }
    EXPECT_FALSE(view.overlays[1].tex);
    // Three renders give three builds: coming back to the white scene builds again, since the view
    // holds no second overlay to keep it in.
    EXPECT_EQ(renderer.overlay_builds(), 3u);
}

// Every weighting a transition gives (a cross-fade, either half of a fade
// through black, and weights that add up to less than one) mixes the two
// scenes over black, edge pixels too; one scene alone needs no picture
// beside the target.
TEST_F(RendererTest, TransitionFramesMixTheScenesByTheirWeights)
{
    struct Case {
        float wo;
        float wi;
        bool incoming_picture;
    };
    // The first four cases weight only one scene and need no incoming picture. The last three
    // weight both, as in {0.5, 0.3}: 100 red plus 60 blue, which sums to under one.
    const Case cases[] = {
        { 1, 0, false },
        { 0.6f, 0, false },
        { 0, 0.4f, false },
        { 0, 1, false },
        { 0.5f, 0.5f, true },
        { 0.1f, 0.9f, true },
        { 0.5f, 0.3f, true },
    };
    const Scene red = colour_scene({ 200, 0, 0, 255 }, 1);
    const Scene blue = colour_scene({ 0, 0, 200, 255 }, 2);
    for (const Case& c : cases) {
        // A fresh renderer and view per case, so no texture from an earlier case is counted in
        // `view.incoming`.
        Renderer renderer(testing::new_text());
        std::optional<View> slot;
        View& view = renderer.ensure_view(slot, 64, 36);
        Tex target(64, 36);
        renderer.render(view, blue, TransitionFrame { &red, c.wo, c.wi }, Target::of(target), {});
        const QImage image = testing::read(target);
        // Each channel is 200 scaled by its scene's weight and rounded, which is the value `near`
        // is given a tolerance of 2 around.
        const Rgba want { static_cast<int>(std::lround(200 * c.wo)), 0,
            static_cast<int>(std::lround(200 * c.wi)), 255 };
        // Two opposite corners and the centre, so edge pixels are mixed like inner ones.
        for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 63, 35 }, std::pair { 30, 18 } })
            EXPECT_TRUE(near(at(image, x, y), want, 2)) << "weights " << c.wo << " / " << c.wi << " at " << x << ", " << y;
        EXPECT_EQ(static_cast<bool>(view.incoming), c.incoming_picture) << "weights " << c.wo << " / " << c.wi;
    }
}

// A renderer drawing a few sizes in turn takes a kept view back rather than
// making new textures, and draws its overlay again.
TEST_F(RendererTest, ViewsOfOtherSizesAreKeptForReuseUpToTheCount)
{
    Renderer renderer(testing::new_text());
    // Trace: the slot goes 96, 64, 32, so 96 and 64 are kept. Asking for 96 again swaps it back
    // into the slot and keeps 32, and the same happens for 64.
    renderer.keep_views(2);
    std::optional<View> slot;
    const GLuint large = renderer.ensure_view(slot, 96, 54).text.texture();
    const GLuint middle = renderer.ensure_view(slot, 64, 36).text.texture();
    renderer.ensure_view(slot, 32, 18);
    EXPECT_EQ(renderer.ensure_view(slot, 96, 54).text.texture(), large) << "kept while two sizes were drawn since";
    EXPECT_EQ(renderer.ensure_view(slot, 64, 36).text.texture(), middle);

    Tex target(64, 36);
    const Scene red = colour_scene({ 200, 0, 0, 255 }, 1);
    renderer.render(*slot, red, std::nullopt, Target::of(target), {});
    renderer.ensure_view(slot, 32, 18);
    // The 64 x 36 view, kept while 32 x 18 was in the slot, comes back; rendering red again builds
    // its overlay a second time, so builds total 2.
    renderer.render(renderer.ensure_view(slot, 64, 36), red, std::nullopt, Target::of(target), {});
    EXPECT_EQ(renderer.overlay_builds(), 2u) << "a kept view draws its overlay again";
    EXPECT_TRUE(near(at(testing::read(target), 5, 5), Rgba { 200, 0, 0, 255 }));

    // Moving the slot to 48 x 27 puts the 64 x 36 view among the kept ones, where a different slot
    // can then take it.
    renderer.ensure_view(slot, 48, 27);
    std::optional<View> other;
    EXPECT_EQ(renderer.ensure_view(other, 64, 36).text.texture(), middle) << "any slot takes a kept view";
}

TEST_F(RendererTest, ColourWithAlphaZeroStillClearsOpaque)
{
    Renderer renderer(testing::new_text());
    std::optional<View> slot;
    Tex target(32, 18);
    // The background colour's alpha is 0, yet the target pixel reads back at alpha 255.
    renderer.render(renderer.ensure_view(slot, 32, 18), colour_scene({ 10, 200, 30, 0 }, 1), std::nullopt,
        Target::of(target), {});
    EXPECT_TRUE(near(at(testing::read(target), 5, 5), Rgba { 10, 200, 30, 255 }));
}

TEST_F(RendererTest, ShapesAndBoxesLandWhereTheCanvasMapsThem)
{
    Renderer renderer(testing::new_text());
    std::optional<View> slot;
    // 1920 x 1200: the canvas sits 60 pixels from the top; scale 1/10.
    Tex target(192, 120);
    Layer layer;
    // The box covers the canvas's top-left quarter: 0..96 by 6..60 in pixels.
    layer.rects.push_back({ { 0, 0, 960, 540 }, { 255, 0, 0, 255 }, 0 });
    ShapeItem ring;
    // The ellipse fills the bottom-right quarter, x 96..192 and y 60..114. Its centre (144, 87) is
    // inside the hollow.
    ring.rect = { 960, 540, 960, 540 };
    ring.ellipse = true;
    ring.stroke = { 0, 255, 0, 255 };
    ring.stroke_width = 100;
    layer.shapes.push_back(ring);
    const Scene scene { SceneSpec { { layer }, Bg::black() }, 1 };
    renderer.render(renderer.ensure_view(slot, 192, 120), scene, std::nullopt, Target::of(target), {});
    const QImage image = testing::read(target);
    testing::keep(image, "renderer_shapes");
    EXPECT_TRUE(near(at(image, 2, 2), Rgba { 0, 0, 0, 255 }));      // the band above the canvas
    EXPECT_TRUE(near(at(image, 10, 10), Rgba { 255, 0, 0, 255 }));  // inside the box
    EXPECT_TRUE(near(at(image, 144, 87), Rgba { 0, 0, 0, 255 }));   // the ring's hollow centre
    // x 100 lies 4 pixels in from the ellipse's left edge at 96; the 100-unit stroke is 10 pixels
    // wide at this scale.
    EXPECT_TRUE(near(at(image, 100, 87), Rgba { 0, 255, 0, 255 })); // on the ring, left side
}

TEST_F(RendererTest, DrawFitLeavesBlackBands)
{
    Renderer renderer(testing::new_text());
    Tex source(192, 80);
    // The source is filled white, so any black in the target is a band drawn by `draw_fit`.
    Pipelines::clear(Target::of(source), 1, 1, 1, 1);
    Tex target(192, 108);
    // 192 x 80 fits the 192-wide target at full width, leaving (108 - 80) / 2 = 14 rows of band
    // above and below. Rows 10 and 97 fall in the bands; rows 15 and 92 fall in the picture.
    renderer.draw_fit(Target::of(target), FitSource { source.texture(), 192, 80 });
    const QImage image = testing::read(target);
    EXPECT_TRUE(near(at(image, 50, 10), Rgba { 0, 0, 0, 255 }));
    EXPECT_TRUE(near(at(image, 50, 15), Rgba { 255, 255, 255, 255 }));
    EXPECT_TRUE(near(at(image, 50, 92), Rgba { 255, 255, 255, 255 }));
    EXPECT_TRUE(near(at(image, 50, 97), Rgba { 0, 0, 0, 255 }));
}

TEST_F(RendererTest, ShadowFallsBelowTheText)
{
    Renderer renderer(testing::new_text());
    std::optional<View> slot;
    Tex target(960, 540);
    TextItem item = white_blocks("\u2588\u2588\u2588", 300, 200);
    item.shadow = true;
    Layer layer;
    layer.texts.push_back(item);
    const Scene with { SceneSpec { { layer }, Bg::solid({ 128, 128, 128, 255 }) }, 1 };
    renderer.render(renderer.ensure_view(slot, 960, 540), with, std::nullopt, Target::of(target), {});
    // A shadowed text makes the view hold a shadow texture at the view's height.
    EXPECT_EQ(slot->shadow.height(), 540);
    const QImage shadowed = testing::read(target);
    testing::keep(shadowed, "renderer_shadow");
    layer.texts[0].shadow = false;
    const Scene without { SceneSpec { { layer }, Bg::solid({ 128, 128, 128, 255 }) }, 2 };
    renderer.render(renderer.ensure_view(slot, 960, 540), without, std::nullopt, Target::of(target), {});
    const QImage plain = testing::read(target);
    // Somewhere the shadow darkens the grey and the plain picture does not.
    int darker = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; x += 4)
            if (at(shadowed, x, y).r < 110 && at(plain, x, y).r >= 126)
                ++darker;
    EXPECT_GT(darker, 50);
}

// The shadow is blurred only around its text: it must still reach out on
// every side as far as the blur spreads, and no further.
TEST_F(RendererTest, ShadowSpreadsOnEverySideOfTheText)
{
    Renderer renderer(testing::new_text());
    std::optional<View> slot;
    Tex target(960, 540);
    TextItem item = white_blocks("\u2588\u2588", 400, 160);
    renderer.render(renderer.ensure_view(slot, 960, 540), text_on_grey(item, 1), std::nullopt, Target::of(target), {});
    const QImage plain = testing::read(target);
    item.shadow = true;
    renderer.render(renderer.ensure_view(slot, 960, 540), text_on_grey(item, 2), std::nullopt, Target::of(target), {});
    const QImage shadowed = testing::read(target);
    testing::keep(shadowed, "renderer_shadow_spread");

    // The text's box in the plain picture.
    int left = 960, right = -1, top = 540, bottom = -1;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x)
            if (at(plain, x, y).r > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    const int mid_x = (left + right) / 2;
    const int mid_y = (top + bottom) / 2;
    // At this size the blur's sigma is 2.5 pixels and the shadow lies 2
    // pixels low.
    struct Case {
        const char* side;
        int x;
        int y;
        bool shaded;
    };
    // Above sits closer (top - 2) and below farther (bottom + 4) because the shadow lies 2 pixels
    // low. Beyond the blur is 12 pixels out, about five sigmas, plus the 2-pixel drop below.
    const Case cases[] = {
        { "left, one sigma out", left - 3, mid_y, true },
        { "right, one sigma out", right + 3, mid_y, true },
        { "above, one sigma out", mid_x, top - 2, true },
        { "below, one sigma out", mid_x, bottom + 4, true },
        { "left, beyond the blur", left - 12, mid_y, false },
        { "right, beyond the blur", right + 12, mid_y, false },
        { "above, beyond the blur", mid_x, top - 12, false },
        { "below, beyond the blur", mid_x, bottom + 14, false },
    };
    for (const Case& c : cases) {
        // Each probe is plain grey without the shadow, so any darkening in the shadowed picture
        // comes from the shadow.
        EXPECT_TRUE(near(at(plain, c.x, c.y), Rgba { 128, 128, 128, 255 })) << c.side;
        if (c.shaded)
            EXPECT_LT(at(shadowed, c.x, c.y).r, 124) << c.side;
        else
            EXPECT_TRUE(near(at(shadowed, c.x, c.y), Rgba { 128, 128, 128, 255 })) << c.side;
    }
}

// A renderer keeping views draws texts into one buffer for every picture and
// size: nothing of an earlier picture's text may show in a later one.
TEST_F(RendererTest, TextsOfAnEarlierPictureLeaveNothingInTheNext)
{
    Renderer renderer(testing::new_text());
    renderer.keep_views(2);
    // The same three blocks at a given design top: 0 puts them at the picture's top, and 700 puts
    // them near its foot.
    const auto scene = [](float top, std::uint64_t key) {
        return text_on_grey(white_blocks("\u2588\u2588\u2588", top, 160), key);
    };
    std::optional<View> slot;
    Tex large(960, 540);
    Tex small(320, 180);
    renderer.render(renderer.ensure_view(slot, 960, 540), scene(0, 1), std::nullopt, Target::of(large), {});
    // The first picture's text covers (480, 60), and the later tests rely on that.
    ASSERT_TRUE(near(at(testing::read(large), 480, 60), Rgba { 255, 255, 255, 255 }));
    // A render at another size in between uses the same text buffer before the large picture is
    // drawn again.
    renderer.render(renderer.ensure_view(slot, 320, 180), scene(700, 2), std::nullopt, Target::of(small), {});
    renderer.render(renderer.ensure_view(slot, 960, 540), scene(700, 2), std::nullopt, Target::of(large), {});
    const QImage later = testing::read(large);
    testing::keep(later, "renderer_text_after_another");
    // 700 design units are 350 pixels at half scale, so the new text is at 410 and the old spot at
    // 60 must show grey.
    EXPECT_TRUE(near(at(later, 480, 60), Rgba { 128, 128, 128, 255 })) << "the earlier text is gone";
    EXPECT_TRUE(near(at(later, 480, 410), Rgba { 255, 255, 255, 255 })) << "the later text is drawn";
    const QImage small_picture = testing::read(small);
    // At one-sixth scale the later text starts near row 117, so row 137 is inside it and row 20
    // must be grey.
    EXPECT_TRUE(near(at(small_picture, 160, 20), Rgba { 128, 128, 128, 255 })) << "the earlier text is gone";
    EXPECT_TRUE(near(at(small_picture, 160, 137), Rgba { 255, 255, 255, 255 })) << "the later text is drawn";
}

}
}
