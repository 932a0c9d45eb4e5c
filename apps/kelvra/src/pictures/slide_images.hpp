#pragma once

// The console's store of slide pictures. It keeps finished pictures within a
// byte budget, works out on every pump which pictures are wanted and in which
// order, hands exactly that list to its "slide-pictures" thread, takes the
// finished pictures back, and paints pictures (or placeholders) for views,
// noting which tiles of a strip are on screen. Everything here runs on the
// UI thread; nothing renders on it.

#include "pictures/picture.hpp"
#include "pictures/picture_thread.hpp"
#include "pictures/strip_position.hpp"
#include "runtime/signal.hpp"

#include <QPainter>
#include <QRectF>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace kelvra::console::pictures {

// Who asked for a list of pictures; lists are served in this order. The
// first two are the live slots, the editors while the operator types.
enum class Slot { Editor, Canvas, Templates, Looks, Inspector };

struct PictureSize {
    std::uint32_t width;
    std::uint32_t height;
};

constexpr PictureSize live_size { 1536, 864 };
constexpr PictureSize grid_size { 576, 324 };
constexpr PictureSize editor_strip_size { 256, 144 };
constexpr PictureSize canvas_strip_size { 296, 166 };
constexpr std::size_t picture_budget = 150 * 1024 * 1024;

// What a pump reads of the view model: the slide lists the views show.
struct PictureSources {
    // The song editor's slides, while it is open for editing.
    std::optional<std::span<const PictureSpec>> editor;
    // The canvas editor's slides and the selected one.
    std::optional<std::span<const PictureSpec>> canvas;
    std::size_t canvas_selected { 0 };
    // The cued item's slides, and the slide on air when that item is on air.
    std::span<const PictureSpec> cued;
    std::optional<std::size_t> on_air;
    // The next entry of the running order.
    std::span<const PictureSpec> next;
};

struct PictureRequest {
    const PictureSpec& spec;
    std::uint32_t width;
    std::uint32_t height;
};

class SlideImages {
public:
    explicit SlideImages(RendererSource renderers = offscreen_renderers(),
        Clock clock = std::chrono::steady_clock::now, std::size_t budget = picture_budget);

    // The store's wake signal; the console's main store gets the one its
    // pump loop waits on, so a finished picture runs the pump at once.
    void set_wake(Signal wake) { m_wake = std::move(wake); }
    const Signal& done() const { return m_done; }

    // The picture wanted before everything else, or none.
    void set_priority(std::optional<std::pair<PictureSpec, PictureSize>> priority);
    // Where the song editor's caret is, written on every render before its strip.
    void set_focus(std::optional<std::size_t> focus) { m_focus = focus; }

    // A hit counts as a use.
    std::optional<Picture> get(const PictureKey& key);
    // Replaces the slot's list; an empty list withdraws it. Nothing renders
    // here: the next pump plans the work.
    void request(Slot slot, std::span<const PictureRequest> items);
    // Draws the picture, or the placeholder colour, into `rect`. A strip tile
    // is marked visible when `rect` meets the painter's visible area.
    void picture(QPainter& painter, const QRectF& rect, const PictureSpec& spec, PictureSize size,
        std::optional<StripPosition> position);
    // What a tile shows, for views that draw the picture themselves: the
    // cached picture (a use), else on the editor strips the tile's last one.
    // The tile is marked visible or not on its strip.
    std::optional<Picture> shown(
        const PictureSpec& spec, PictureSize size, std::optional<StripPosition> position, bool visible = true);
    // One planning step; true when a picture or a failure came back.
    bool pump(const PictureSources& sources, const std::filesystem::path& library);
    // The pictures a pump would want now, in order (repeats included).
    std::vector<PictureKey> wanted_keys(const PictureSources& sources) const;
    // Forgets every cached, remembered and failed picture.
    void clear();
    // Stops the picture thread, waiting at most `limit` for it to end; the
    // next pump that wants pictures starts a new one.
    bool stop(std::chrono::milliseconds limit);
    // Some picture of the live slots is neither cached nor failed.
    bool live_pending() const;

    std::size_t cached_bytes() const { return m_cache.bytes(); }
    std::uint32_t made() const { return m_made; }
    bool has_worker() const { return m_worker.has_value(); }
    // Images that left the store and wait for their last other user.
    std::size_t retired() const { return m_retired.size(); }
    bool failed(const PictureKey& key) const { return m_failed.contains(key); }
    std::size_t failed_count() const { return m_failed.size(); }
    const std::set<std::size_t>& visible(Strip strip) const { return m_visible[static_cast<std::size_t>(strip)]; }

private:
    struct Requested {
        PictureKey key;
        PictureSpec spec;
    };

    void take(Done done);
    void put(const PictureKey& key, Picture picture);
    std::vector<Wanted> wanted(const PictureSources& sources) const;
    void append_slots(std::vector<Wanted>& list, bool live) const;
    void drop_superseded(std::span<const Wanted> wanted);
    void free_unshared();

    RendererSource m_renderers;
    Clock m_clock;
    std::optional<Worker> m_worker;
    std::deque<PictureKey> m_fresh;
    std::vector<std::shared_ptr<const QImage>> m_retired;
    std::optional<std::pair<PictureSpec, PictureSize>> m_priority;
    std::chrono::nanoseconds m_render_time { 0 };
    PictureCache m_cache;
    KeySet m_failed;
    Signal m_done;
    Signal m_wake;
    std::uint32_t m_made { 0 };

    // What the paint calls share with the store.
    std::optional<std::size_t> m_focus;
    KeySet m_live;
    std::map<std::pair<Strip, std::size_t>, Picture> m_last;
    std::array<std::set<std::size_t>, 3> m_visible;
    std::map<Slot, std::vector<Requested>> m_requests;
};

// Whether every picture is logged: KELVRA_PICTURE_LOG set, to anything.
bool picture_log();

}
