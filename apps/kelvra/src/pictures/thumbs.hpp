#pragma once

// Small decoded copies of a deck's slide pictures. Only the painted range and
// 36 positions on each side are decoded and kept, the painted ones first and
// then their nearest neighbours, by at most three tasks on the console's
// thread pool. Views ask by path and report what they painted.

#include "runtime/signal.hpp"

#include "kelvra/ipc/channel.hpp"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QThreadPool>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace kelvra::console::pictures {

constexpr std::size_t thumb_margin = 36;
constexpr std::size_t thumb_workers = 3;
constexpr std::size_t thumb_first_screen = 12;
constexpr int thumb_width = 448;

// Half-open ranges of positions.
struct Range {
    std::size_t first { 0 };
    std::size_t last { 0 };
    bool operator==(const Range&) const = default;
};

// The visible range widened by the margin, cut to the list.
Range thumb_window(Range visible, std::size_t count);
// The next position to decode: the visible ones, then alternately after and
// before them; none when the window has no untaken position left.
std::optional<std::size_t> next_position(Range visible, std::size_t count, const std::set<std::size_t>& taken);
// A picture wider than 448 pixels is read at 448 wide.
QSize thumb_size(QSize size);

struct ThumbResult {
    std::uint64_t generation { 0 };
    std::size_t position { 0 };
    std::shared_ptr<const QImage> picture; // none: undecodable
};

class Thumbs {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `timing` writes how long the first screen and the window took.
    Thumbs(Signal wake, QThreadPool& pool, bool timing = false, Clock clock = std::chrono::steady_clock::now);
    ~Thumbs();
    Thumbs(const Thumbs&) = delete;
    Thumbs& operator=(const Thumbs&) = delete;

    // The decoded picture, or none: not in the list, not decoded yet, or
    // undecodable. Of two equal paths the later position counts.
    std::shared_ptr<const QImage> get(const std::filesystem::path& path) const;
    // Notes the path's position as painted when `rect` meets the painter's
    // visible area.
    void watch(const QPainter& painter, const QRectF& rect, const std::filesystem::path& path);
    // Notes the path's position as painted, for views that paint only what
    // is on screen.
    void painted(const std::filesystem::path& path);
    // Takes the deck's paths (empty without a deck), starts tasks, follows
    // the painted range and takes decoded pictures in. True when one came.
    bool pump(std::span<const std::filesystem::path> paths);
    void clear();

    struct Queue;

private:
    void spawn_worker();
    void follow_painted();
    bool take_results();
    void log_timing();

    std::map<std::filesystem::path, std::size_t> m_index;
    std::map<std::size_t, std::shared_ptr<const QImage>> m_entries; // null: undecodable
    std::shared_ptr<Queue> m_queue;
    std::optional<Range> m_seen;
    ipc::Channel<ThumbResult>::Sender m_sender;
    ipc::Channel<ThumbResult>::Receiver m_results;
    Signal m_wake;
    QThreadPool& m_pool;
    bool m_timing;
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_batch_start;
    bool m_first_logged { false };
};

}
