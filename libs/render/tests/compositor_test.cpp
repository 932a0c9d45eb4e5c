/*
 * Tests the compositor's pure helpers (full-screen quad, transition weights, preview size, flash
 * phase) and its end-to-end drawing through a GL fixture. States are set with an injected clock,
 * so transitions and flashes are checked at chosen instants. Frames are drawn into small textures,
 * read back as QImages, and compared pixel by pixel with a tolerance. Pictures decode on threads,
 * so tests that need them wait with settle or wait_for_images before drawing.
 */
#include "gl_fixture.hpp"

#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/compositor.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <clocale>
#include <cstdlib>
#include <thread>

namespace kelvra::render {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::at;
using testing::near;
using testing::Rgba;

// Takes the first bundled theme, forces a solid background colour and sets the given transition.
model::Theme plain_theme(Color bg, model::Transition transition)
{
    model::Theme theme = model::bundled_themes().front();
    theme.background.kind = model::ThemeBackground::Case::Color;
    theme.background.color = bg;
    theme.transition = transition;
    return theme;
}

// Builds a state with only the revision and the audience slide's lines set.
show::OutputState lyric(std::uint64_t revision, std::vector<std::string> lines)
{
    show::OutputState state;
    state.revision = revision;
    show::SlideContent slide;
    slide.lines = std::move(lines);
    state.audience.slide = slide;
    return state;
}

struct CompositorTest : ::testing::Test {
    void SetUp() override
    {
        // GL comes first; each test gets a fresh asset folder with a media subfolder.
        testing::use_gl();
        assets = testing::temp_folder();
        fs::create_directories(assets / "media");
    }

    std::unique_ptr<Compositor> make(std::vector<model::Theme> themes)
    {
        CompositorOptions options;
        // The compositor reads the fixture's `now`, so advancing it drives transitions
        // deterministically.
        options.clock = [this] { return now; };
        options.readback_timeout = 5s;
        auto c = std::make_unique<Compositor>(assets, testing::new_text(), options);
        c->set_themes(std::move(themes));
        return c;
    }

    // Lets the decoder threads finish; the compositor takes their pictures
    // when it draws.
    void settle(Compositor& c)
    {
        // Checks only the audience scene's pictures.
        auto pending = [&] {
            for (const fs::path& p : scene_pictures(c.track(Surface::Audience).scene.spec))
                if (c.renderer().images().is_pending(p))
                    return true;
            return false;
        };
        // At most 3000 rounds of 10 ms, about 30 seconds.
        for (int i = 0; i < 3000 && pending(); ++i) {
            c.poll_images();
            std::this_thread::sleep_for(10ms);
        }
    }

    // The default 384×216 is a fifth of 1920×1080.
    QImage draw(Compositor& c, Surface s, int w = 384, int h = 216)
    {
        Tex target(w, h);
        if (s == Surface::Stage)
            c.render_stage(Target::of(target), now);
        else
            c.render_live(s, Target::of(target), now);
        return testing::read(target);
    }

    fs::path assets;
    Instant now = Clock::now();
};

TEST(FullQuad, TwoTrianglesCoverTheWholeTargetWithTheWholePicture)
{
    const std::vector<BlitVertex> quad = full_quad(1920, 1080, { 0.5f, 0.5f, 0.5f, 0.5f });
    ASSERT_EQ(quad.size(), 6u);
    // Clip space: the target's top left is (-1, 1), its bottom right (1, -1).
    const float corners[6][4]
        = { { -1, 1, 0, 0 }, { 1, 1, 1, 0 }, { -1, -1, 0, 1 }, { -1, -1, 0, 1 }, { 1, 1, 1, 0 }, { 1, -1, 1, 1 } };
    // Checks each vertex's position and texture coordinate, and that the tint's alpha is passed
    // through.
    for (std::size_t n = 0; n < 6; ++n) {
        EXPECT_FLOAT_EQ(quad[n].pos[0], corners[n][0]) << n;
        EXPECT_FLOAT_EQ(quad[n].pos[1], corners[n][1]) << n;
        EXPECT_FLOAT_EQ(quad[n].uv[0], corners[n][2]) << n;
        EXPECT_FLOAT_EQ(quad[n].uv[1], corners[n][3]) << n;
        EXPECT_FLOAT_EQ(quad[n].tint[3], 0.5f) << n;
    }
}

TEST(TransitionWeights, FollowTheSmoothStep)
{
    using T = model::Transition;
    // At 200 of 800 ms, t = 0.25 and the smooth step 3t² − 2t³ gives 0.15625 for the incoming
    // picture and 0.84375 for the outgoing one; at 400 ms both are 0.5.
    const T cross { T::Case::Crossfade, 800 };
    auto w = transition_weights(cross, 200ms);
    ASSERT_TRUE(w);
    EXPECT_FLOAT_EQ(w->first, 0.84375f);
    EXPECT_FLOAT_EQ(w->second, 0.15625f);
    w = transition_weights(cross, 400ms);
    EXPECT_FLOAT_EQ(w->first, 0.5f);
    EXPECT_FALSE(transition_weights(cross, 800ms));
    EXPECT_TRUE(transition_weights(cross, -5ms)) << "an earlier clock counts as no time";

    // The first half fades the old scene out and the second half fades the new one in, so at the
    // midpoint both weights are 0.
    const T fade { T::Case::FadeThroughBlack, 1000 };
    w = transition_weights(fade, 250ms);
    EXPECT_FLOAT_EQ(w->first, 0.5f);
    EXPECT_FLOAT_EQ(w->second, 0);
    w = transition_weights(fade, 500ms);
    EXPECT_FLOAT_EQ(w->first, 0);
    EXPECT_FLOAT_EQ(w->second, 0);
    w = transition_weights(fade, 750ms);
    EXPECT_FLOAT_EQ(w->second, 0.5f);
    // A cut, or any transition lasting 0 ms, yields no weights.
    EXPECT_FALSE(transition_weights({ T::Case::Cut, 0 }, 0ms));
    EXPECT_FALSE(transition_weights({ T::Case::Crossfade, 0 }, 0ms));
}

TEST(PreviewSize, KeepsTheOutputsAspect)
{
    // A requested width is scaled to the output's aspect, with small or zero requests giving at
    // least 16×9 and large requests capped at the output size.
    const std::pair<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> cases[] = {
        { 480, { 480, 270 } }, { 10, { 16, 9 } }, { 5000, { 1920, 1080 } }, { 0, { 16, 9 } } };
    for (const auto& [asked, size] : cases)
        EXPECT_EQ(preview_size(asked, { 1920, 1080 }), size) << asked;
    // For a portrait 1080×1920 output, the height caps at 1080, so the width is 1080 × 1080 / 1920
    // = 607.5, giving 608.
    EXPECT_EQ(preview_size(1920, { 1080, 1920 }), (std::pair<std::uint32_t, std::uint32_t> { 608, 1080 }));
}

TEST(FlashPhase, BlinksForOneSecond)
{
    const Instant t0 = Clock::now();
    // On at 0 and 250 ms, off at 130 and 999 ms, finished at 1 s; an instant before the start
    // counts as on.
    EXPECT_EQ(flash_phase(std::nullopt, t0), std::nullopt);
    EXPECT_EQ(flash_phase(t0, t0), true);
    EXPECT_EQ(flash_phase(t0, t0 + 130ms), false);
    EXPECT_EQ(flash_phase(t0, t0 + 250ms), true);
    EXPECT_EQ(flash_phase(t0, t0 + 999ms), false);
    EXPECT_EQ(flash_phase(t0, t0 + 1s), std::nullopt);
    EXPECT_EQ(flash_phase(t0, t0 - 1s), true);
}

TEST_F(CompositorTest, CrossFadeWeightsAtInjectedTimes)
{
    model::Theme red = plain_theme({ 200, 0, 0, 255 }, { model::Transition::Case::Crossfade, 800 });
    model::Theme blue = plain_theme({ 0, 0, 200, 255 }, { model::Transition::Case::Crossfade, 800 });
    blue.id = model::ItemId { { 9 } };
    auto c = make({ red, blue });
    show::OutputState one;
    one.revision = 1;
    one.audience.theme = red.id;
    c->set_state(one, now);
    // The first draw puts red on screen before the theme changes.
    draw(*c, Surface::Audience);
    show::OutputState two = one;
    two.revision = 2;
    two.audience.theme = blue.id;
    c->set_state(two, now);
    EXPECT_TRUE(c->needs_redraw(Surface::Audience, now));
    now += 200ms;
    const QImage quarter = draw(*c, Surface::Audience);
    // At 200 ms the weights 0.84375 and 0.15625 give red 200 × 0.84375 ≈ 169 and blue 200 ×
    // 0.15625 ≈ 31.
    EXPECT_TRUE(near(at(quarter, 5, 5), Rgba { 169, 0, 31, 255 }, 3));
    now += 200ms;
    EXPECT_TRUE(near(at(draw(*c, Surface::Audience), 5, 5), Rgba { 100, 0, 100, 255 }, 3));
    now += 400ms;
    EXPECT_TRUE(near(at(draw(*c, Surface::Audience), 5, 5), Rgba { 0, 0, 200, 255 }));
    // Once the transition ends, no outgoing scene remains and no redraw is needed.
    EXPECT_FALSE(c->track(Surface::Audience).outgoing);
    EXPECT_FALSE(c->needs_redraw(Surface::Audience, now));
}

TEST_F(CompositorTest, SameStateTwiceStartsNoTransition)
{
    auto c = make({ plain_theme({ 0, 0, 0, 255 }, { model::Transition::Case::Crossfade, 500 }) });
    c->set_state(lyric(1, { "a" }), now);
    const std::uint64_t key = c->track(Surface::Audience).scene.key;
    draw(*c, Surface::Audience);
    now += 1s;
    draw(*c, Surface::Audience);
    // Same content under a new revision keeps the scene key, so no transition starts.
    c->set_state(lyric(2, { "a" }), now);
    EXPECT_EQ(c->track(Surface::Audience).scene.key, key);
    EXPECT_FALSE(c->track(Surface::Audience).outgoing);
}

TEST_F(CompositorTest, WaitingForImagesDrawsTheBackgroundAtOnce)
{
    QImage red(32, 18, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    red.save(QString::fromStdString((assets / "red.png").string()));
    auto c = make({ plain_theme({ 0, 0, 0, 255 }, {}) });
    show::OutputState state = lyric(1, {});
    state.audience.background = show::BackgroundRef::image("red.png");
    c->set_state(state, now);
    c->wait_for_images(60s);
    c->clear_hold();
    c->forget_overlays();
    const QImage image = draw(*c, Surface::Audience);
    // wait_for_images already took the picture, so one draw shows it.
    EXPECT_TRUE(near(at(image, 100, 100), Rgba { 255, 0, 0, 255 }, 4)) << "no further polling needed";
    c->wait_for_images(0ms); // nothing pending: returns after one drain
}

TEST_F(CompositorTest, PicturesCoverTheScreenAndLogoAndBlackOverride)
{
    // 400 x 100: red centre, green ends that a 16:9 screen crops away
    // (it shows x 111 to 289).
    QImage wide(400, 100, QImage::Format_RGBA8888);
    wide.fill(Qt::green);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 300; ++x)
            wide.setPixelColor(x, y, Qt::red);
    wide.save(QString::fromStdString((assets / "wide.png").string()));
    QImage logo(100, 100, QImage::Format_RGBA8888);
    logo.fill(Qt::white);
    logo.save(QString::fromStdString((assets / "logo.png").string()));

    auto c = make({ plain_theme({ 0, 0, 0, 255 }, {}) });
    c->set_logo("logo.png");
    show::OutputState state = lyric(1, {});
    state.audience.background = show::BackgroundRef::image("wide.png");
    c->set_state(state, now);
    settle(*c);
    QImage image = draw(*c, Surface::Audience);
    testing::keep(image, "audience_cover");
    // Scaled to the 216-pixel height, the visible part of the source spans x 111 to 289, so even
    // the outermost pixels land in the red centre.
    EXPECT_TRUE(near(at(image, 2, 100), Rgba { 255, 0, 0, 255 }, 4)) << "left edge is cropped";
    EXPECT_TRUE(near(at(image, 381, 100), Rgba { 255, 0, 0, 255 }, 4)) << "right edge is cropped";

    state.revision = 2;
    state.audience.override_ = show::Override::Logo;
    c->set_state(state, now);
    settle(*c);
    image = draw(*c, Surface::Audience);
    testing::keep(image, "audience_logo");
    // The logo is fitted whole into (384, 216, 1152, 648): a square in the middle.
    EXPECT_TRUE(near(at(image, 192, 108), Rgba { 255, 255, 255, 255 }));
    EXPECT_TRUE(near(at(image, 100, 108), Rgba { 0, 0, 0, 255 }));

    // The black override needs no pictures, so no settling is needed.
    state.revision = 3;
    state.audience.override_ = show::Override::Black;
    c->set_state(state, now);
    image = draw(*c, Surface::Audience);
    EXPECT_TRUE(near(at(image, 192, 108), Rgba { 0, 0, 0, 255 }));
}

TEST_F(CompositorTest, LyricSlideWithMessageBar)
{
    model::Theme theme = plain_theme({ 30, 60, 90, 255 }, {});
    auto c = make({ theme });
    show::OutputState state = lyric(1, { "Amazing grace, how sweet the sound", "that saved a wretch like me" });
    state.audience.message = "The car with plates AB 12345 is parked in front of the entrance";
    state.audience.copyright = "John Newton \u00B7 Public domain";
    c->set_state(state, now);
    const QImage image = draw(*c, Surface::Audience, 960, 540);
    testing::keep(image, "audience_lyric_message");
    EXPECT_TRUE(near(at(image, 5, 5), Rgba { 30, 60, 90, 255 }));
    // The audience message bar runs along the bottom, unlike the stage bar at the top.
    const Rgba bar = at(image, 5, 535);
    EXPECT_GT(bar.r, 200) << "the message bar along the bottom";
    int bright = 0;
    for (int x = 0; x < 960; ++x)
        for (int y = 200; y < 340; ++y)
            bright += at(image, x, y).r > 200;
    EXPECT_GT(bright, 500) << "the lyric lines";
}

TEST_F(CompositorTest, PreviewIsReadBackAndThenCached)
{
    auto c = make({ plain_theme({ 10, 20, 30, 255 }, {}) });
    c->set_state(lyric(4, { "x" }), now);
    // The first request returns nothing and starts a readback, whose result is polled for up to
    // 100 times.
    EXPECT_FALSE(c->begin_preview(Surface::Audience, 480));
    std::vector<Preview> done;
    for (int i = 0; i < 100 && done.empty(); ++i)
        done = c->finished_previews();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].width, 480u);
    EXPECT_EQ(done[0].height, 270u);
    ASSERT_EQ(done[0].pixels.size(), 480u * 270 * 4);
    // The first pixel of the 10, 20, 30 background comes back in BGRA order.
    EXPECT_EQ((std::vector<std::uint8_t>(done[0].pixels.begin(), done[0].pixels.begin() + 4)),
        (std::vector<std::uint8_t> { 30, 20, 10, 255 }))
        << "BGRA";
    // A second request at the same revision is served from the cache; a new state clears it.
    const auto cached = c->begin_preview(Surface::Audience, 480);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->pixels, done[0].pixels);
    c->set_state(lyric(5, { "y" }), now);
    EXPECT_FALSE(c->begin_preview(Surface::Audience, 480));
}

TEST_F(CompositorTest, StageFlashAndMediaFromThisProcess)
{
    auto c = make({ plain_theme({ 0, 0, 0, 255 }, {}) });
    show::OutputState state = lyric(1, { "a" });
    state.stage.stage_message = "Two minutes";
    state.stage.media = show::StageMedia { "from the console", 5 };
    c->set_state(state, now);
    // Media set in the state is dropped; only set_stage_media feeds the stage.
    EXPECT_FALSE(c->state().stage.media) << "the stage media comes from this process";
    EXPECT_TRUE(c->needs_redraw(Surface::Stage, now));
    // Pixel (5, 5) lies in the 96-high stage bar, which is white at the flash start and amber 130
    // ms later.
    EXPECT_TRUE(near(at(draw(*c, Surface::Stage), 5, 5), Rgba { 255, 255, 255, 255 }));
    now += 130ms;
    EXPECT_TRUE(near(at(draw(*c, Surface::Stage), 5, 5), Rgba { 255, 214, 10, 255 }));
    now += 1s;
    // A second after the flash began, nothing changes any more.
    EXPECT_FALSE(c->needs_redraw(Surface::Stage, now));
    const std::uint64_t key = c->track(Surface::Stage).scene.key;
    state.revision = 2;
    c->set_state(state, now);
    EXPECT_EQ(c->track(Surface::Stage).scene.key, key) << "the same message does not flash again";
    c->set_stage_media(show::StageMedia { "Intro", 30'000 }, now);
    EXPECT_NE(c->track(Surface::Stage).scene.key, key);
}


TEST_F(CompositorTest, MotionBackgroundPlaysUnderTheSlide)
{
    // ffmpeg writes a 3-second 320×180 test pattern into the media folder.
    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x180:rate=25 -t 3 -pix_fmt yuv420p '"
        + (assets / "media" / "pattern.mp4").string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::setlocale(LC_NUMERIC, "C"); // mpv refuses to start under another one
    model::Theme theme = plain_theme({ 0, 0, 0, 255 }, {});
    theme.background.kind = model::ThemeBackground::Case::Video;
    theme.background.path = "pattern.mp4";
    auto c = this->make({ theme });
    c->set_state(lyric(1, {}), now);
    EXPECT_TRUE(c->needs_redraw(Surface::Audience, now));
    EXPECT_FALSE(c->background_video_shown()) << "no player before the first frame";

    // The clip plays in real time; frames are drawn until two of them,
    // a little apart, differ.
    std::vector<QImage> frames;
    const auto deadline = Clock::now() + 20s;
    auto taken = Clock::now();
    while (frames.size() < 2 && Clock::now() < deadline) {
        QImage image = draw(*c, Surface::Audience);
        // A frame counts once the sample near the top centre is no longer black.
        const bool lit = !near(at(image, 192, 20), Rgba { 0, 0, 0, 255 }, 10);
        if (lit && (frames.empty() || Clock::now() - taken > 600ms)) {
            frames.push_back(image);
            taken = Clock::now();
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(frames.size(), 2u);
    const auto shown = c->background_video_shown();
    ASSERT_TRUE(shown) << "the frame timing log learns which frame is shown";
    EXPECT_GT(shown->frame_time, 0);
    testing::keep(frames[1], "audience_motion_background");
    EXPECT_NE(frames[0], frames[1]);
    // Samples every second pixel for a colour within 40 of the target.
    const auto has = [&](Rgba colour) {
        for (int x = 0; x < frames[1].width(); x += 2)
            for (int y = 0; y < frames[1].height(); y += 2)
                if (near(at(frames[1], x, y), colour, 40))
                    return true;
        return false;
    };
    EXPECT_TRUE(has({ 255, 0, 0, 255 })) << "red bar";
    EXPECT_TRUE(has({ 0, 255, 0, 255 })) << "green bar";
    EXPECT_TRUE(has({ 0, 0, 255, 255 })) << "blue bar";
}
}
}
