// The console's pictures: slide pictures made by the picture thread with the
// real off-screen renderer (pictures per second, and the first 12 grid tiles
// of a 100-slide song from a warm renderer), the store's memory after 2,000
// pictures, and the first 12 thumbnails of a 300-page deck.
// Run with an X display (tools/with-display.sh).

#include "lyric_theme.hpp"

#include "pictures/slide_images.hpp"
#include "pictures/thumbs.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>

#include <stdlib.h>

namespace {

using namespace kelvra;
using namespace kelvra::console::pictures;
using Clock = std::chrono::steady_clock;

// One QGuiApplication is created on the first call and never deleted. argc and argv are static
// because the application keeps references to them for its whole life.
void application()
{
    static int argc = 1;
    static char name[] = "console_pictures_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// The theme is built once and the same shared pointer is handed to every caller.
std::shared_ptr<const model::Theme> theme()
{
    static const auto made = std::make_shared<const model::Theme>(bench::lyric_theme());
    return made;
}

// A song's slides of four lines each, new in every run.
std::vector<PictureSpec> song(std::size_t slides, std::uint64_t run)
{
    std::vector<show::AudienceState> states;
    for (std::size_t n = 0; n < slides; ++n) {
        show::AudienceState state;
        state.slide = show::SlideContent {};
        // The run and slide number go into two of the lines, so every spec's text, and so its key,
        // differs between runs and slides.
        const std::string tag = std::to_string(run) + "." + std::to_string(n);
        state.slide->lines = { "Amazing grace, how sweet " + tag, "That saved a wretch like me",
            "I once was lost, but now " + tag, "Was blind, but now I see" };
        states.push_back(std::move(state));
    }
    return PictureSpec::for_slides_reusing(states, *theme(), {});
}

// If the signal is already set, it is taken at once. Otherwise a waiter fulfils a promise and the
// call waits up to 60 seconds. The result is false on timeout, or if the signal cannot be taken
// after waking.
bool wait_done(const console::Signal& done)
{
    if (done.take())
        return true;
    auto woken = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<std::once_flag>();
    // call_once guards set_value against a second wake. The promise and flag are held by
    // shared_ptr so that copies of the waiter stay valid.
    done.set_waiter([woken, once] { std::call_once(*once, [&] { woken->set_value(); }); });
    const bool came = woken->get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // The waiter is cleared before returning, so a later signal does not reach this call's
    // promise.
    done.set_waiter({});
    return came && done.take();
}

// Pumps until every key is cached; false when a render failed.
bool pump_until(SlideImages& images, const PictureSources& sources, std::span<const PictureKey> keys)
{
    for (;;) {
        // Every round pumps again before checking, so finished pictures are collected before the
        // keys are tested.
        images.pump(sources, "/tmp");
        bool all = true;
        for (const PictureKey& key : keys) {
            // A failed key stops the wait at once instead of waiting for it forever.
            if (images.failed(key))
                return false;
            all = all && images.get(key);
        }
        if (all)
            return true;
        // If no signal comes within 60 seconds, the whole wait gives up and returns false.
        if (!wait_done(images.done()))
            return false;
    }
}

SlideImages& warm_store()
{
    application();
    // The store is made once and never deleted. Before any benchmark uses it, it has already
    // rendered one grid-size picture.
    static SlideImages* images = [] {
        auto* store = new SlideImages();
        const auto warm = song(1, 0);
        PictureSources sources;
        sources.cued = warm;
        const PictureKey key { warm[0].key, grid_size.width, grid_size.height };
        pump_until(*store, sources, std::span(&key, 1));
        return store;
    }();
    return *images;
}

void pictures_per_second(benchmark::State& state)
{
    SlideImages& images = warm_store();
    // Width and height come from the two Args values of each benchmark run.
    const PictureSize size { static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)) };
    const auto request = [&](std::span<const PictureSpec> slides) {
        std::vector<PictureRequest> items;
        std::vector<PictureKey> keys;
        for (const PictureSpec& spec : slides) {
            items.push_back(PictureRequest { spec, size.width, size.height });
            keys.push_back(PictureKey { spec.key, size.width, size.height });
        }
        // The pictures are asked for in the Templates slot, then pumped with no sources until
        // every key is cached.
        images.request(Slot::Templates, items);
        return pump_until(images, {}, keys);
    };
    // The first picture of a size makes the renderer's target for it.
    request(song(1, static_cast<std::uint64_t>(size.width)));
    // Iteration runs count up from 1001, so the iteration songs use different tags from the
    // warm-up songs made with run 0 and 576.
    std::uint64_t run = 1000;
    std::size_t made = 0;
    for (auto _ : state) {
        const auto slides = song(8, ++run);
        if (!request(slides)) {
            state.SkipWithError("a picture failed");
            return;
        }
        made += slides.size();
    }
    images.request(Slot::Templates, {});
    // kIsRate divides the count by elapsed time, which reports pictures per second.
    state.counters["pictures/s"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate);
}
BENCHMARK(pictures_per_second)
    ->Args({ 576, 324 })
    ->Args({ 1536, 864 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

void first_grid_tiles(benchmark::State& state)
{
    SlideImages& images = warm_store();
    std::uint64_t run = 5000;
    QImage device(1200, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        const auto slides = song(100, ++run);
        // The grid shows its first 12 tiles.
        QPainter painter(&device);
        painter.setClipRect(QRect(0, 0, 1200, 800));
        for (std::size_t n = 0; n < slides.size(); ++n) {
            // There are four columns of 300-pixel tiles, with rows 200 apart and tiles 169 high.
            // For example, slide 5 sits at x 300, y 200.
            const QRectF tile(static_cast<double>(n % 4) * 300, static_cast<double>(n / 4) * 200, 300, 169);
            images.picture(painter, tile, slides[n], grid_size, StripPosition { Strip::Grid, n });
        }
        painter.end();
        PictureSources sources;
        sources.cued = slides;
        std::vector<PictureKey> first;
        // Only the first twelve keys must be cached before the iteration ends.
        for (std::size_t n = 0; n < 12; ++n)
            first.push_back(PictureKey { slides[n].key, grid_size.width, grid_size.height });
        if (!pump_until(images, sources, first)) {
            state.SkipWithError("a picture failed");
            return;
        }
        state.PauseTiming();
        images.pump({}, "/tmp"); // nothing wanted: the rest of the song is dropped
        state.ResumeTiming();
    }
}
BENCHMARK(first_grid_tiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Draws nothing: the store's own upkeep.
class BlankRenderer final : public PictureRenderer {
public:
    std::expected<render::Bitmap, std::string> render_transparent(const show::AudienceState&, const model::Theme&,
        std::uint32_t width, std::uint32_t height) override
    {
        // The buffer is zeroed RGBA at four bytes per pixel. size_t{width} widens the product
        // before multiplying, so large sizes do not overflow 32 bits.
        return render::Bitmap { width, height, std::vector<std::uint8_t>(std::size_t { width } * height * 4) };
    }
    std::expected<render::SlideWithText, std::string> render_with_text(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height) override
    {
        // The transparent bitmap is reused and the text part is left empty.
        return render::SlideWithText { *render_transparent(audience, theme, width, height), {} };
    }
    render::RenderTimings timings() const override { return {}; }
};

// A hundred items of 20 slides cued one after the other.
void store_after_2000_pictures(benchmark::State& state)
{
    application();
    // Whatever path it is given, this source hands out makers of BlankRenderer, so only the
    // store's own upkeep is measured.
    const RendererSource blank = [](const std::filesystem::path&) -> RendererMaker {
        return []() -> std::expected<std::unique_ptr<PictureRenderer>, std::string> {
            return std::make_unique<BlankRenderer>();
        };
    };
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new store each iteration makes cached_bytes reflect only this run's pictures.
        SlideImages images(blank);
        for (std::uint64_t item = 0; item < 100; ++item) {
            const auto slides = song(20, item);
            PictureSources sources;
            sources.cued = slides;
            std::vector<PictureKey> keys;
            for (const PictureSpec& spec : slides)
                keys.push_back(PictureKey { spec.key, grid_size.width, grid_size.height });
            // Each of the hundred items waits for its twenty grid-size pictures, which makes 2,000
            // pictures in all.
            pump_until(images, sources, keys);
        }
        bytes = images.cached_bytes();
    }
    state.counters["cached_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // The budget is reported next to the cached size so that the two can be compared.
    state.counters["budget_MiB"] = static_cast<double>(picture_budget) / (1024.0 * 1024.0);
}
BENCHMARK(store_after_2000_pictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

std::vector<std::filesystem::path> deck_pages()
{
    static const auto pages = [] {
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of a std::string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-deck-XXXXXX").string();
        const std::filesystem::path folder = ::mkdtemp(pattern.data());
        std::vector<std::filesystem::path> paths;
        QImage page(1920, 1080, QImage::Format_RGB32);
        for (int n = 0; n < 300; ++n) {
            // Each page differs in red and in the white rectangle's x offset, so no two of the 300
            // files are identical.
            page.fill(QColor(n % 256, 80, 160));
            QPainter painter(&page);
            painter.fillRect(QRect(100 + n, 100, 800, 400), Qt::white);
            painter.end();
            const auto path = folder / (std::to_string(n) + ".png");
            page.save(QString::fromStdString(path.string()));
            paths.push_back(path);
        }
        return paths;
    }();
    return pages;
}

void first_thumbnails(benchmark::State& state)
{
    application();
    // The page list is built once and written to disk on the first call, so later runs reuse the
    // same files.
    const auto pages = deck_pages();
    QThreadPool pool;
    console::Signal wake;
    for (auto _ : state) {
        // A fresh Thumbs each iteration means no thumbnail is cached from an earlier run.
        Thumbs thumbs(wake, pool);
        thumbs.pump(pages);
        for (;;) {
            std::size_t ready = 0;
            for (std::size_t n = 0; n < 12; ++n)
                ready += thumbs.get(pages[n]) != nullptr;
            if (ready == 12)
                break;
            // Each wake from the signal is followed by another pump to pick up finished
            // thumbnails.
            wait_done(wake);
            thumbs.pump(pages);
        }
        state.PauseTiming();
        // Clearing and waiting for the pool happen outside the timing, so no leftover work runs
        // into the next iteration.
        thumbs.clear();
        pool.waitForDone();
        state.ResumeTiming();
    }
}
BENCHMARK(first_thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}

BENCHMARK_MAIN();
