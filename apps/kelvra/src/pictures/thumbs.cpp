/*
 * Decodes picture files into thumbnails on a shared thread pool, nearest the on-screen range
 * first. The UI thread owns the decoded entries and the path index; it shares a locked queue with
 * the pool tasks, holding the path list, the claimed positions, the visible range, a generation
 * and the count of running tasks. Each pump replaces the list when it changes, starts tasks for
 * the work left in the window, moves the visible range to the rows painted since the last pump,
 * and keeps only results of the current generation inside the window.
 */
#include "pictures/thumbs.hpp"

#include "pictures/decoding.hpp"

#include "kelvra/base/log.hpp"

#include <fmt/chrono.h>

#include <algorithm>
#include <mutex>

namespace kelvra::console::pictures {

struct Thumbs::Queue {
    std::mutex lock;
    // The list is swapped whole, never edited, so a task always reads a complete list under the
    // lock.
    std::shared_ptr<const std::vector<std::filesystem::path>> paths
        = std::make_shared<const std::vector<std::filesystem::path>>();
    // Positions claimed by a task or holding an entry; releasing one lets it be decoded again.
    std::set<std::size_t> taken;
    // Rises on every clear, so results decoded from an earlier list are dropped.
    std::uint64_t generation { 0 };
    Range visible;
    // Tasks started and not yet returned: pump raises it before starting one, the task lowers it
    // on leaving.
    std::size_t running { 0 };
};

namespace {

using Millis = std::chrono::duration<double, std::milli>;

bool inside(Range range, std::size_t position)
{
    return position >= range.first && position < range.last;
}

// A failed or throwing decode yields null, yet the result is still sent, so the position counts as
// done and is not retried while it stays taken.
std::shared_ptr<const QImage> decode(const std::filesystem::path& path)
{
    try {
        auto read = read_picture(path, thumb_size);
        if (!read) {
            base::log("[thumbs] {}: {}", path.string(), read.error());
            return nullptr;
        }
        return std::make_shared<const QImage>(to_bgra(std::move(*read)));
    } catch (...) {
        base::log("[thumbs] decoding {} panicked", path.string());
        return nullptr;
    }
}

struct Task {
    std::shared_ptr<Thumbs::Queue> queue;
    ipc::Channel<ThumbResult>::Sender results;
    Signal wake;
};

void work(const Task& task)
{
    Thumbs::Queue& queue = *task.queue;
    for (;;) {
        std::filesystem::path path;
        ThumbResult result;
        {
            std::lock_guard guard(queue.lock);
            // The pick and the claim happen under one lock, so two tasks never take the same
            // position.
            const auto position = next_position(queue.visible, queue.paths->size(), queue.taken);
            if (!position) {
                --queue.running;
                return;
            }
            queue.taken.insert(*position);
            path = (*queue.paths)[*position];
            // Stamped with the generation at the claim, so a clear during the decode makes the
            // result stale.
            result.generation = queue.generation;
            result.position = *position;
        }
        // Decoding runs outside the lock, so other tasks and the UI thread are not held up.
        result.picture = decode(path);
        ipc::Channel<ThumbResult>::Sender sender = task.results;
        const bool sent = sender.send(std::move(result)) != ipc::SendResult::Closed;
        task.wake.raise();
        // A closed channel has no receiver left; the task stops claiming positions.
        if (!sent) {
            std::lock_guard guard(queue.lock);
            --queue.running;
            return;
        }
    }
}

}

Range thumb_window(Range visible, std::size_t count)
{
    // The visible range widened by thumb_margin on each side, clamped at zero and at count.
    const std::size_t first = visible.first > thumb_margin ? visible.first - thumb_margin : 0;
    const std::size_t last = std::min(visible.last + thumb_margin, count);
    // A visible range starting past count would make first exceed last; the minimum gives an empty
    // range instead.
    return Range { std::min(first, last), last };
}

std::optional<std::size_t> next_position(Range visible, std::size_t count, const std::set<std::size_t>& taken)
{
    const Range window = thumb_window(visible, count);
    const auto free = [&](std::size_t position) { return inside(window, position) && !taken.contains(position); };
    for (std::size_t position = visible.first; position < visible.last; ++position)
        if (free(position))
            return position;
    // Then outwards, alternating: one after the range, one before, two after, two before, up to
    // the margin. The d <= first test keeps first - d from wrapping below zero, and free rejects
    // positions past count.
    for (std::size_t d = 1; d <= thumb_margin; ++d) {
        if (free(visible.last - 1 + d))
            return visible.last - 1 + d;
        if (d <= visible.first && free(visible.first - d))
            return visible.first - d;
    }
    return std::nullopt;
}

QSize thumb_size(QSize size)
{
    // Narrow pictures are never enlarged. Wider ones shrink to thumb_width: a 4000 × 3000 picture
    // gets a height of three quarters of thumb_width, rounded down, and a very wide one at least
    // 1; the product goes through long long so it cannot overflow int.
    if (size.width() <= thumb_width)
        return size;
    // The box's height is the reduced height, so the width stays 448.
    return QSize(thumb_width, std::max(1, static_cast<int>(static_cast<long long>(size.height()) * thumb_width / size.width())));
}

Thumbs::Thumbs(Signal wake, QThreadPool& pool, bool timing, Clock clock)
    : m_queue(std::make_shared<Queue>())
    , m_wake(std::move(wake))
    , m_pool(pool)
    , m_timing(timing)
    , m_clock(std::move(clock))
{
    std::tie(m_sender, m_results) = ipc::Channel<ThumbResult>::make();
}

Thumbs::~Thumbs() = default;

std::shared_ptr<const QImage> Thumbs::get(const std::filesystem::path& path) const
{
    // Null both for unknown paths and for positions not yet decoded or whose decode failed.
    const auto position = m_index.find(path);
    if (position == m_index.end())
        return nullptr;
    const auto entry = m_entries.find(position->second);
    return entry == m_entries.end() ? nullptr : entry->second;
}

void Thumbs::watch(const QPainter& painter, const QRectF& rect, const std::filesystem::path& path)
{
    // The painter's clip, or its viewport mapped back to logical coordinates, tested against rect
    // with strict edges.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect()
                                              : painter.transform().inverted().mapRect(QRectF(painter.viewport()));
    const bool on_screen = rect.right() > clip.left() && rect.left() < clip.right() && rect.bottom() > clip.top()
        && rect.top() < clip.bottom();
    if (on_screen)
        painted(path);
}

void Thumbs::painted(const std::filesystem::path& path)
{
    // Widens the seen range to cover every path painted since the last pump; paths outside the
    // current list are ignored.
    const auto found = m_index.find(path);
    if (found == m_index.end())
        return;
    const std::size_t position = found->second;
    if (!m_seen)
        m_seen = Range { position, position + 1 };
    else
        m_seen = Range { std::min(m_seen->first, position), std::max(m_seen->last, position + 1) };
}

bool Thumbs::pump(std::span<const std::filesystem::path> paths)
{
    const bool changed = [&] {
        std::lock_guard guard(m_queue->lock);
        // Compared element by element; any difference, order included, starts the list over.
        return !std::ranges::equal(*m_queue->paths, paths);
    }();
    if (changed) {
        // clear raises the generation, so results already on their way from the old list are
        // discarded.
        clear();
        {
            std::lock_guard guard(m_queue->lock);
            m_queue->paths = std::make_shared<const std::vector<std::filesystem::path>>(paths.begin(), paths.end());
            // Until painting reports otherwise, the first screen is taken as visible.
            m_queue->visible = Range { 0, std::min(paths.size(), thumb_first_screen) };
        }
        // A path listed twice maps to its last position.
        for (std::size_t position = 0; position < paths.size(); ++position)
            m_index.insert_or_assign(paths[position], position);
        m_batch_start = m_timing ? std::optional(m_clock()) : std::nullopt;
        m_first_logged = false;
    }
    {
        std::unique_lock guard(m_queue->lock);
        const Range window = thumb_window(m_queue->visible, m_queue->paths->size());
        // taken is counted whole, inside the window or not; the min keeps the difference from
        // wrapping below zero.
        const std::size_t untaken = window.last - window.first
            - std::min(window.last - window.first, m_queue->taken.size());
        const std::size_t wanted = std::min(untaken, thumb_workers);
        while (m_queue->running < wanted) {
            ++m_queue->running;
            spawn_worker();
        }
    }
    // The visible range moves before results are taken, so results outside the new window are
    // released rather than stored.
    follow_painted();
    const bool arrived = take_results();
    log_timing();
    return arrived;
}

void Thumbs::spawn_worker()
{
    Task task { m_queue, m_sender, m_wake };
    m_pool.start([task = std::move(task)] { work(task); });
}

void Thumbs::follow_painted()
{
    // Taken and reset, so each pump follows only the paints since the previous one.
    const std::optional<Range> seen = std::exchange(m_seen, std::nullopt);
    if (!seen)
        return;
    std::lock_guard guard(m_queue->lock);
    if (*seen == m_queue->visible)
        return;
    m_queue->visible = *seen;
    const Range window = thumb_window(*seen, m_queue->paths->size());
    // Entries leaving the window are dropped and released, so scrolling back decodes them again;
    // claims still being decoded are left to take_results.
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (inside(window, entry->first)) {
            ++entry;
            continue;
        }
        m_queue->taken.erase(entry->first);
        entry = m_entries.erase(entry);
    }
}

bool Thumbs::take_results()
{
    bool arrived = false;
    // Every result counts as arrived, even one discarded below.
    while (auto result = m_results.try_recv()) {
        arrived = true;
        std::lock_guard guard(m_queue->lock);
        const Range window = thumb_window(m_queue->visible, m_queue->paths->size());
        // A stale or out-of-window result is released so its position can be claimed again.
        if (result->generation == m_queue->generation && inside(window, result->position))
            m_entries.insert_or_assign(result->position, std::move(result->picture));
        else
            m_queue->taken.erase(result->position);
    }
    return arrived;
}

void Thumbs::log_timing()
{
    if (!m_batch_start)
        return;
    // Clamped at zero, since the clock is supplied by the caller.
    const auto elapsed = Millis(std::max(std::chrono::steady_clock::duration::zero(), m_clock() - *m_batch_start));
    std::size_t count = 0;
    Range window;
    {
        std::lock_guard guard(m_queue->lock);
        count = m_queue->paths->size();
        window = thumb_window(m_queue->visible, count);
    }
    // contains also counts null entries, so failed decodes do not hold back either message.
    const auto all_in = [&](Range range) {
        for (std::size_t position = range.first; position < range.last; ++position)
            if (!m_entries.contains(position))
                return false;
        return true;
    };
    // The first-screen message is written once per list; the window message also ends timing for
    // the list.
    if (!m_first_logged && all_in(Range { 0, std::min(count, thumb_first_screen) })) {
        base::log("[thumbs] first {} ready in {}", thumb_first_screen, elapsed);
        m_first_logged = true;
    }
    if (all_in(window)) {
        base::log("[thumbs] {}..{} of {} ready in {}", window.first, window.last, count, elapsed);
        m_batch_start.reset();
    }
}

void Thumbs::clear()
{
    m_entries.clear();
    m_index.clear();
    m_seen.reset();
    std::lock_guard guard(m_queue->lock);
    // Tasks still decoding find an empty list at their next pick and return; their results carry
    // the old generation and are dropped.
    ++m_queue->generation;
    m_queue->paths = std::make_shared<const std::vector<std::filesystem::path>>();
    m_queue->visible = Range {};
    m_queue->taken.clear();
}

}
