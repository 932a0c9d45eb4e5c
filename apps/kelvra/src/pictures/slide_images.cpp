/*
 * Keeps the store's side of slide pictures on the UI thread. Each pump drops the thread and every
 * remembered picture when the library folder changes. It then takes back finished or failed
 * renders, rebuilds the ordered wanted list from the priority picture, the slot requests and the
 * view model's slide lists, trims fresh live pictures and hands the list to the worker. Paint
 * calls record which strip tiles are on screen, and those sets shape the next pump's order. Images
 * leaving the cache wait in a retired list until nothing else holds them.
 */
#include "pictures/slide_images.hpp"

#include "kelvra/base/log.hpp"

#include <fmt/chrono.h>

#include <bit>
#include <cstdlib>

namespace kelvra::console::pictures {
namespace {

// When a live slot asks and more than this many live keys have piled up, the whole set is
// forgotten, so typing in an editor cannot grow it without bound.
constexpr std::size_t live_limit = 256;
// Once more than this many freshly rendered live pictures are tracked, a pump lets
// appcore::superseded choose which of them leave the cache.
constexpr std::size_t fresh_kept = 3;
constexpr QColor no_background { 28, 28, 30 };

using Millis = std::chrono::duration<double, std::milli>;

double millis(std::chrono::nanoseconds time)
{
    return Millis(time).count();
}

bool is_live(Slot slot)
{
    return slot == Slot::Editor || slot == Slot::Canvas;
}

PictureKey key_of(const PictureSpec& spec, PictureSize size)
{
    return PictureKey { spec.key, size.width, size.height };
}

// Every slide of a strip, the visible tiles first, then outwards from them.
void strip(std::vector<Wanted>& list, std::span<const PictureSpec> specs, const std::set<std::size_t>& visible,
    std::optional<std::size_t> focus, PictureSize size)
{
    // A std::set iterates in ascending order, so strip_order gets the visible tiles sorted.
    const std::vector<std::size_t> shown(visible.begin(), visible.end());
    for (const std::size_t index : appcore::strip_order(specs.size(), shown, focus))
        list.push_back(Wanted { key_of(specs[index], size), &specs[index] });
}

QColor placeholder(const PictureSpec& spec)
{
    const auto solid = [](const model::Color& c) { return QColor(c.r, c.g, c.b); };
    const auto& background = spec.state.background;
    // A slide's own background wins even when it is not a colour: the neutral fill is used then,
    // and the theme is not consulted.
    if (background)
        return background->kind == show::BackgroundRef::Case::Color ? solid(background->color) : no_background;
    if (spec.theme && spec.theme->background.kind == model::ThemeBackground::Case::Color)
        return solid(spec.theme->background.color);
    return no_background;
}

// What the painter shows of its device: its clip, or the whole device.
QRectF visible_area(const QPainter& painter)
{
    // clipBoundingRect is already in logical coordinates; the viewport is in device coordinates,
    // so it is mapped back through the inverted transform to compare with the tile's rect.
    if (painter.hasClipping())
        return painter.clipBoundingRect();
    return painter.transform().inverted().mapRect(QRectF(painter.viewport()));
}

bool overlaps(const QRectF& a, const QRectF& b)
{
    // Strict comparisons: rectangles that only share an edge, or have no area, do not overlap.
    return a.right() > b.left() && a.left() < b.right() && a.bottom() > b.top() && a.top() < b.bottom();
}

}

bool picture_log()
{
    // Read once, at the first call; later changes to the environment are not seen.
    static const bool on = std::getenv("KELVRA_PICTURE_LOG") != nullptr;
    return on;
}

SlideImages::SlideImages(RendererSource renderers, Clock clock, std::size_t budget)
    : m_renderers(std::move(renderers))
    , m_clock(std::move(clock))
    , m_cache(budget)
{
}

std::vector<PictureKey> SlideImages::wanted_keys(const PictureSources& sources) const
{
    std::vector<PictureKey> keys;
    for (const Wanted& entry : wanted(sources))
        keys.push_back(entry.key);
    return keys;
}

void SlideImages::set_priority(std::optional<std::pair<PictureSpec, PictureSize>> priority)
{
    m_priority = std::move(priority);
}

std::optional<Picture> SlideImages::get(const PictureKey& key)
{
    if (const Picture* picture = m_cache.get(key))
        return *picture;
    return std::nullopt;
}

void SlideImages::request(Slot slot, std::span<const PictureRequest> items)
{
    if (items.empty()) {
        m_requests.erase(slot);
        return;
    }
    // This forgets every live key, not just stale ones; the keys of this request are added back
    // just below.
    if (is_live(slot) && m_live.size() > live_limit)
        m_live.clear();
    std::vector<Requested> list;
    list.reserve(items.size());
    for (const PictureRequest& item : items) {
        const PictureKey key { item.spec.key, item.width, item.height };
        list.push_back(Requested { key, item.spec });
        if (is_live(slot))
            m_live.insert(key);
    }
    // The list holds its own copies of the descriptions, and the Wanted entries built from it
    // point into them, so they stay valid until this slot's list is replaced.
    m_requests[slot] = std::move(list);
}

void SlideImages::picture(QPainter& painter, const QRectF& rect, const PictureSpec& spec, PictureSize size,
    std::optional<StripPosition> position)
{
    // An off-screen tile is still drawn when cached; being off screen only removes it from its
    // strip's visible set.
    const std::optional<Picture> found = shown(spec, size, position, overlaps(rect, visible_area(painter)));
    if (found)
        painter.drawImage(rect, *found->image);
    else
        painter.fillRect(rect, placeholder(spec));
}

std::optional<Picture> SlideImages::shown(
    const PictureSpec& spec, PictureSize size, std::optional<StripPosition> position, bool visible)
{
    if (position) {
        auto& tiles = m_visible[static_cast<std::size_t>(position->strip)];
        if (visible)
            tiles.insert(position->index);
        else
            tiles.erase(position->index);
    }
    // Goes through get, so every drawn tile counts as a cache use.
    std::optional<Picture> found = get(key_of(spec, size));
    // An edited slide keeps its previous picture until the new one comes.
    if (position && position->strip != Strip::Grid) {
        const auto place = std::make_pair(position->strip, position->index);
        if (found)
            m_last.insert_or_assign(place, *found);
        else if (const auto last = m_last.find(place); last != m_last.end())
            found = last->second;
    }
    return found;
}

bool SlideImages::pump(const PictureSources& sources, const std::filesystem::path& library)
{
    // A different library folder ends the thread and forgets every cached, remembered and failed
    // picture before the new folder is planned.
    if (m_worker && m_worker->root().compare(library) != 0) {
        m_worker.reset();
        clear();
    }
    bool arrived = false;
    if (m_worker) {
        // Results come in before the list is built, so hand_over already finds just-arrived
        // pictures in the cache and new failures in m_failed, and skips them.
        for (Done& done : m_worker->take_results()) {
            take(std::move(done));
            arrived = true;
        }
    }
    const std::vector<Wanted> list = wanted(sources);
    if (m_fresh.size() > fresh_kept)
        drop_superseded(list);
    free_unshared();
    if (!list.empty()) {
        // The thread starts only when something is wanted, with a renderer maker asked of
        // m_renderers for this folder each time.
        if (!m_worker)
            m_worker = spawn(library, m_renderers(library), m_done, m_wake, m_clock);
        m_worker->hand_over(list, m_cache, m_failed);
    } else if (m_worker) {
        m_worker->empty_jobs();
    }
    return arrived;
}

void SlideImages::take(Done done)
{
    // A failed key stays in m_failed until clear, so hand_over leaves it out meanwhile; failures
    // count neither toward made nor toward render time.
    if (!done.picture) {
        m_failed.insert(done.key);
        return;
    }
    ++m_made;
    m_render_time += done.elapsed;
    if (picture_log()) {
        const render::RenderTimings& t = done.timings;
        base::log("[pictures] {}x{} in {:.1f} ms (draw {:.1f}, text {:.1f}, readback {:.1f}, convert {:.1f})",
            done.key.width, done.key.height, millis(done.elapsed), millis(t.draw), millis(t.text),
            millis(t.readback), millis(t.convert));
    }
    // The summary is written at 1, 2, 4, 8 and so on pictures, so it thins out as the count grows.
    if (std::has_single_bit(m_made)) {
        base::log("[pictures] {} made, {} each on average, {:.1f} MB cached", m_made, Millis(m_render_time) / m_made,
            static_cast<double>(m_cache.bytes()) / 1e6);
    }
    // Only a picture some live slot asked for becomes fresh, and only at its first arrival after
    // that request.
    if (m_live.erase(done.key))
        m_fresh.push_back(done.key);
    put(done.key, std::move(*done.picture));
}

void SlideImages::put(const PictureKey& key, Picture picture)
{
    // Four bytes per pixel, widened to size_t before multiplying so 32-bit sizes cannot wrap. A
    // live picture costs 1536 × 864 × 4 = 5,308,416 bytes, so the default budget of 150 MiB holds
    // 29 of them.
    const std::size_t bytes = std::size_t { key.width } * key.height * 4;
    // Evicted images are retired rather than dropped, because a view may still hold them.
    for (Picture& evicted : m_cache.insert(key, std::move(picture), bytes))
        m_retired.push_back(std::move(evicted.image));
}

std::vector<Wanted> SlideImages::wanted(const PictureSources& sources) const
{
    // The order is the render order: priority, live slot lists, the song editor's focused slide at
    // live size and its strip, the canvas's selected slide and its strip, the other slots, the
    // cued grid around the on-air slide, then the next entry. Repeats stay; hand_over keeps each
    // key once.
    std::vector<Wanted> list;
    if (m_priority)
        list.push_back(Wanted { key_of(m_priority->first, m_priority->second), &m_priority->first });
    append_slots(list, true);
    if (sources.editor) {
        // Copies the span only; the Wanted pointers refer to the caller's slides. An out-of-range
        // focus adds no live-size picture.
        const auto specs = *sources.editor;
        if (m_focus && *m_focus < specs.size())
            list.push_back(Wanted { key_of(specs[*m_focus], live_size), &specs[*m_focus] });
        strip(list, specs, visible(Strip::Editor), m_focus, editor_strip_size);
    }
    if (sources.canvas) {
        const auto specs = *sources.canvas;
        const std::size_t selected = sources.canvas_selected;
        if (selected < specs.size())
            list.push_back(Wanted { key_of(specs[selected], live_size), &specs[selected] });
        strip(list, specs, visible(Strip::Canvas), selected, canvas_strip_size);
    }
    append_slots(list, false);
    strip(list, sources.cued, visible(Strip::Grid), sources.on_air, grid_size);
    // The next entry has no tracked tiles and no focus, so it follows plain strip order.
    strip(list, sources.next, {}, std::nullopt, grid_size);
    return list;
}

void SlideImages::append_slots(std::vector<Wanted>& list, bool live) const
{
    // m_requests is ordered by Slot, so live lists come Editor then Canvas, the rest Templates,
    // Looks, Inspector.
    for (const auto& [slot, requested] : m_requests) {
        if (is_live(slot) != live)
            continue;
        for (const Requested& item : requested)
            list.push_back(Wanted { item.key, &item.spec });
    }
}

void SlideImages::drop_superseded(std::span<const Wanted> wanted)
{
    KeySet keys;
    for (const Wanted& entry : wanted)
        keys.insert(entry.key);
    // appcore::superseded chooses from the fresh list, the current wanted keys and the kept count;
    // each removed image is retired like an evicted one.
    for (const PictureKey& key : appcore::superseded(m_fresh, keys, fresh_kept)) {
        if (auto picture = m_cache.remove(key))
            m_retired.push_back(std::move(picture->image));
    }
}

void SlideImages::free_unshared()
{
    // The last reference goes with the store's; one still drawn or shown
    // elsewhere waits for a later pump.
    std::erase_if(m_retired, [](const std::shared_ptr<const QImage>& image) { return image.use_count() == 1; });
}

void SlideImages::clear()
{
    // Forgetting failures lets those pictures be tried again; slot requests, live keys and visible
    // tiles are kept.
    for (Picture& picture : m_cache.clear())
        m_retired.push_back(std::move(picture.image));
    free_unshared();
    m_fresh.clear();
    m_last.clear();
    m_failed.clear();
}

bool SlideImages::stop(std::chrono::milliseconds limit)
{
    if (!m_worker)
        return true;
    // The worker is dropped even when the limit passed, so the next pump that wants pictures
    // starts a new thread.
    const bool ended = m_worker->finish(limit);
    m_worker.reset();
    return ended;
}

bool SlideImages::live_pending() const
{
    for (const Slot slot : { Slot::Editor, Slot::Canvas }) {
        const auto found = m_requests.find(slot);
        if (found == m_requests.end())
            continue;
        for (const Requested& item : found->second)
            if (!m_cache.find(item.key) && !m_failed.contains(item.key))
                return true;
    }
    return false;
}

}
