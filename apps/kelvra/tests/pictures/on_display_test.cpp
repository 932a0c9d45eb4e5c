// The console's pictures with the real off-screen renderer, under an X
// display: a song's grid pictures arrive, and PNGs of a strip with pictures
// and placeholders and of a deck thumbnail strip are kept for a person to
// look at under KELVRA_TEST_OUT.

#include "fake_renderer.hpp"
#include "picture_support.hpp"

#include "pictures/picture_thread.hpp"
#include "pictures/slide_images.hpp"
#include "pictures/thumbs.hpp"

#include "kelvra/base/testing/temp_folder.hpp"
#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/offscreen.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kelvra::console::pictures {
namespace {

// Saves name.png under the folder named by KELVRA_TEST_OUT, creating the folder if needed. With
// the variable unset nothing is written. The result of save is not checked.
void keep(const QImage& image, const std::string& name)
{
    const char* out = std::getenv("KELVRA_TEST_OUT");
    if (!out)
        return;
    std::filesystem::create_directories(out);
    image.save(QString::fromStdString((std::filesystem::path(out) / (name + ".png")).string()));
}

std::vector<PictureSpec> hymn(const model::Theme& theme)
{
    const std::vector<std::vector<std::string>> slides { { "Amazing grace, how sweet the sound", "That saved a wretch like me" },
        { "I once was lost, but now am found", "Was blind, but now I see" },
        { "'Twas grace that taught my heart to fear", "And grace my fears relieved" },
        { "How precious did that grace appear", "The hour I first believed" } };
    std::vector<show::AudienceState> states;
    for (const auto& lines : slides) {
        show::AudienceState state;
        state.slide = show::SlideContent {};
        state.slide->lines = lines;
        state.copyright = "Public domain";
        states.push_back(std::move(state));
    }
    return PictureSpec::for_slides_reusing(states, theme, {});
}

// Light pixels (text) in a picture, counted on a coarse grid.
int light_pixels(const QImage& image)
{
    int light = 0;
    // Samples every second pixel in both directions, so a 576 x 324 picture is checked at 288 x
    // 162 = 46656 points. A gray level above 200 counts as light.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            light += qGray(image.pixel(x, y)) > 200;
    return light;
}

TEST(OnDisplay, ASongsGridPicturesArriveFromTheRealRenderer)
{
    const model::Theme theme = model::bundled_themes().front();
    const std::vector<PictureSpec> song = hymn(theme);
    SlideImages images;
    PictureSources sources;
    sources.cued = song;
    // All pictures are in only when each spec's key at grid_size can be fetched from images.
    const auto all_in = [&] {
        for (const PictureSpec& spec : song)
            if (!images.get(PictureKey { spec.key, grid_size.width, grid_size.height }))
                return false;
        return true;
    };
    // pump runs once before waiting, then again after each done signal, so pictures handed back
    // between raises are taken in. The test fails if a signal does not come within the time limit
    // that raised allows.
    images.pump(sources, std::filesystem::temp_directory_path());
    while (!all_in()) {
        ASSERT_TRUE(testing::raised(images.done())) << "no picture came";
        images.pump(sources, std::filesystem::temp_directory_path());
    }
    for (const PictureSpec& spec : song) {
        const auto picture = images.get(PictureKey { spec.key, grid_size.width, grid_size.height });
        // Each grid picture must arrive at 576 x 324 and carry the single text geometry the
        // renderer reports.
        EXPECT_EQ(picture->image->size(), QSize(576, 324));
        EXPECT_GT(light_pixels(*picture->image), 100) << "text on the slide";
        EXPECT_EQ(picture->text->size(), 1u) << "the slide's text geometry";
    }

    // Two tiles more than there are pictures: their placeholders.
    std::vector<PictureSpec> strip = song;
    // The two extra specs have lines that were never handed to the renderer, so they are drawn as
    // placeholders. The second differs only by a solid background, and the colour check below
    // expects that colour in its tile.
    PictureSpec unmade = song.front().with_lines({ "Not drawn yet" });
    strip.push_back(unmade);
    unmade.state.background = show::BackgroundRef::solid({ 120, 40, 40, 255 });
    strip.push_back(unmade);
    // Six tiles 296 wide with 8-pixel gaps at both ends and between them: 6*296 + 7*8 = 1832 wide,
    // and 166 tall plus 8 above and 8 below.
    QImage view(6 * 296 + 7 * 8, 166 + 16, QImage::Format_ARGB32);
    view.fill(QColor(240, 240, 240));
    QPainter painter(&view);
    for (std::size_t n = 0; n < strip.size(); ++n) {
        // Tile n starts at 8 + n*304, since 304 is the 296 tile plus its 8 gap.
        const QRectF tile(8 + static_cast<double>(n) * 304, 8, 296, 166);
        images.picture(painter, tile, strip[n], grid_size, StripPosition { Strip::Grid, n });
    }
    painter.end();
    keep(view, "pictures-grid-strip");
    // Each tile drawn through picture() is reported visible in the grid strip, placeholders
    // included.
    EXPECT_EQ(images.visible(Strip::Grid).size(), strip.size());
    // Samples 20 pixels into the sixth tile (n = 5, x = 8 + 1520 + 20 = 1548), which is the
    // placeholder with the solid background.
    EXPECT_EQ(view.pixelColor(8 + 5 * 304 + 20, 20), QColor(120, 40, 40));
    // The thread's GL context goes before the application does.
    EXPECT_TRUE(images.stop(std::chrono::seconds(20)));
}

// The real renderer, counted as the fake one counts itself.
class Counted final : public PictureRenderer {
public:
    Counted(std::unique_ptr<PictureRenderer> inner, std::shared_ptr<testing::FakeState> state)
        : m_inner(std::move(inner))
        , m_state(std::move(state))
    {
        // Nothing is notified here. The test waits for made together with alive back at 0, and
        // only the destructor's notify can complete that wait.
        std::lock_guard guard(m_state->lock);
        ++m_state->alive;
        ++m_state->made;
    }
    ~Counted() override
    {
        // The inner renderer is destroyed before alive drops, so a waiter that sees alive == 0
        // knows the real renderer is already gone.
        m_inner.reset();
        std::lock_guard guard(m_state->lock);
        --m_state->alive;
        m_state->changed.notify_all();
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    std::expected<render::Bitmap, std::string> render_transparent(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) override
    {
        return m_inner->render_transparent(audience, theme, width, height);
    }
    std::expected<render::SlideWithText, std::string> render_with_text(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) override
    {
        return m_inner->render_with_text(audience, theme, width, height);
    }
    render::RenderTimings timings() const override { return m_inner->timings(); }

private:
    std::unique_ptr<PictureRenderer> m_inner;
    std::shared_ptr<testing::FakeState> m_state;
};

// A renderer let go while idle gives its surface back; the next one, made
// over it on the same thread, draws the same picture.
TEST(OnDisplay, ARendererMadeAgainAfterIdlingDrawsTheSamePicture)
{
    const model::Theme theme = model::bundled_themes().front();
    const std::vector<PictureSpec> song = hymn(theme);
    auto counts = std::make_shared<testing::FakeState>();
    RendererMaker real = offscreen_renderers()(std::filesystem::temp_directory_path());
    // A failure from the real maker is passed on unchanged. Only successes are wrapped in Counted.
    RendererMaker counted = [real, counts]() -> std::expected<std::unique_ptr<PictureRenderer>, std::string> {
        auto made = real();
        if (!made)
            return std::unexpected(made.error());
        return std::make_unique<Counted>(std::move(*made), counts);
    };
    Signal done;
    Signal wake;
    // The worker gets the counted maker, the steady clock as its time source and a zero duration.
    // Each round below checks that the renderer has been let go before it hands over work.
    Worker worker = spawn(std::filesystem::temp_directory_path(), counted, done, wake,
        std::chrono::steady_clock::now, std::chrono::milliseconds(0));
    const std::vector<Wanted> wanted { Wanted { PictureKey { song[0].key, 320, 180 }, &song[0] } };
    const PictureCache cache;
    const KeySet failed;
    std::vector<QImage> drawn;
    // Before round r the test waits for r + 1 renderers to have been made and none to be alive.
    // Each hand_over therefore finds the renderer released, and its picture must come from a newly
    // made one.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(counts->wait_for([&] { return counts->made == round + 1 && counts->alive == 0; }))
            << "let go before round " << round;
        worker.hand_over(wanted, cache, failed);
        std::vector<Done> results;
        // take_results can be empty after a raise, so the loop waits again until a result arrives.
        while (results.empty()) {
            ASSERT_TRUE(testing::raised(done)) << "no picture came in round " << round;
            results = worker.take_results();
        }
        ASSERT_TRUE(results.front().picture) << round;
        drawn.push_back(*results.front().picture->image);
    }
    EXPECT_GT(light_pixels(drawn[0]), 100) << "text on the slide";
    // QImage equality compares every pixel, so the second renderer must reproduce the first
    // picture exactly.
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_TRUE(worker.finish(std::chrono::seconds(20)));
}

// Every built-in theme by its three samples, opaque and transparent, large
// and small, for a person to look at.
TEST(OnDisplay, TheSamplesOfEveryBuiltInTheme)
{
    // Renders straight through the off-screen renderer, without the picture thread, using system
    // fonts and an empty first argument.
    auto renderer = render::OffscreenRenderer::with_fonts({}, std::filesystem::temp_directory_path(),
        layout::system_fonts());
    ASSERT_TRUE(renderer) << render::to_string(renderer.error());
    const char* names[] = { "lyric", "scripture", "template" };
    for (const model::Theme& theme : model::bundled_themes()) {
        // theme_samples must give three states per theme, matched by index to the names lyric,
        // scripture and template.
        const auto samples = appcore::theme_samples(theme, { "Amazing grace, how sweet the sound", "That saved a wretch like me" },
            "Amazing Grace · John Newton · Allemannseie", "For God so loved the world, that he gave his only begotten Son",
            "John 3:16", { 2026, 12, 20 });
        ASSERT_EQ(samples.size(), 3u);
        for (std::size_t n = 0; n < samples.size(); ++n) {
            // Each sample is rendered at 1920 x 1080 and at 320 x 180.
            for (const auto& [width, height] : { std::pair { 1920u, 1080u }, { 320u, 180u } }) {
                const std::string name = "theme-" + theme.name + "-" + names[n] + "-" + std::to_string(width);
                const auto opaque = renderer->render_slide_with_text_bgra(samples[n].state, theme, width, height);
                ASSERT_TRUE(opaque) << name << ": " << render::to_string(opaque.error());
                const render::Bitmap& bgra = opaque->bitmap;
                // The opaque bitmap is BGRA, which Format_ARGB32 reads correctly on little-endian
                // machines, with rows of width*4 bytes. The transparent bitmap below is RGBA and
                // uses Format_RGBA8888.
                keep(QImage(bgra.pixels.data(), static_cast<int>(width), static_cast<int>(height),
                         static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32),
                    name);
                const auto clear = renderer->render_slide_transparent(samples[n].state, theme, width, height);
                ASSERT_TRUE(clear) << name << ": " << render::to_string(clear.error());
                keep(QImage(clear->pixels.data(), static_cast<int>(width), static_cast<int>(height),
                         static_cast<qsizetype>(width) * 4, QImage::Format_RGBA8888),
                    name + "-transparent");
                // Only the first two samples are checked for a fully transparent top-left pixel,
                // whose alpha is byte 3. The template sample is not checked.
                if (n < 2) {
                    EXPECT_EQ(clear->pixels[3], 0) << name << ": the corner shows nothing but background";
                }
            }
        }
    }
}

TEST(OnDisplay, ADeckThumbnailStrip)
{
    base::testing::TempFolder folder;
    std::vector<std::filesystem::path> pages;
    // Five 1920 x 1080 pages, each with a different red level (30 to 190) and a white band 60
    // pixels lower per page, so the thumbnails can be told apart.
    for (int n = 0; n < 5; ++n) {
        QImage page(1920, 1080, QImage::Format_RGB32);
        page.fill(QColor(30 + n * 40, 60, 140));
        QPainter painter(&page);
        painter.fillRect(QRect(200, 300 + n * 60, 1200, 200), Qt::white);
        painter.end();
        pages.push_back(folder / ("page-" + std::to_string(n) + ".png"));
        ASSERT_TRUE(page.save(QString::fromStdString(pages.back().string())));
    }
    QThreadPool pool;
    Signal wake;
    Thumbs thumbs(wake, pool);
    // The first pump starts loads on the pool. After waitForDone, the second pump collects them,
    // so get can return each page.
    thumbs.pump(pages);
    pool.waitForDone();
    thumbs.pump(pages);
    QImage view(5 * 224 + 6 * 8, 126 + 16, QImage::Format_ARGB32);
    view.fill(QColor(40, 40, 44));
    QPainter painter(&view);
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const auto picture = thumbs.get(pages[n]);
        ASSERT_TRUE(picture) << n;
        // Thumbnails come back at 448 x 252, twice the 224 x 126 tile they are drawn into.
        EXPECT_EQ(picture->size(), QSize(448, 252));
        const QRectF tile(8 + static_cast<double>(n) * 232, 8, 224, 126);
        painter.drawImage(tile, *picture);
        thumbs.watch(painter, tile, pages[n]);
    }
    painter.end();
    keep(view, "pictures-deck-thumbnails");
}

}
}
