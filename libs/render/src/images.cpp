/*
 * Decodes pictures off the calling thread and turns them into GL textures on it. enqueue records a
 * path in the entry map and queues it in the Shared block. Up to three detached decoder threads
 * pop paths, decode them without the lock and append results. poll, run where the GL context is
 * current, collects those results and uploads them through accept. wait blocks on the delivered
 * signal until the wanted paths land or a deadline passes, and trim drops entries that are neither
 * in use nor among the few most recently requested.
 */
#include "kelvra/render/images.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/thread_name.hpp"
#include "kelvra/media/picture.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kelvra::render {

namespace fs = std::filesystem;

// Held by the cache and by every decoder thread through shared_ptr, so it outlives the cache until
// the last detached thread returns. mutex guards queue, stop and results.
struct ImageCache::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable delivered;
    std::deque<fs::path> queue;
    DecodePicture decode;
    bool stop { false };
    std::vector<std::pair<fs::path, std::variant<Decoded, std::string>>> results;
};

namespace {

void decoder_loop(std::shared_ptr<ImageCache::Shared> shared)
{
    base::set_thread_name("image-decode");
    for (;;) {
        fs::path path;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stop || !shared->queue.empty(); });
            if (shared->stop)
                return;
            path = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        // Decoding runs unlocked so enqueue, poll and other workers are not held up. stop is
        // checked again afterwards, so a result finished during shutdown is dropped.
        std::variant<Decoded, std::string> result = shared->decode(path);
        std::lock_guard lock(shared->mutex);
        if (shared->stop)
            return;
        shared->results.emplace_back(std::move(path), std::move(result));
        shared->delivered.notify_all();
    }
}

}

ImageCache::ImageCache(DecodePicture decode)
    : m_shared(std::make_shared<Shared>())
{
    if (!decode) {
        decode = [](const fs::path& path) -> std::variant<Decoded, std::string> {
            auto decoded = media::decode_picture(path);
            if (!decoded)
                return decoded.error().message;
            return std::move(*decoded);
        };
    }
    m_shared->decode = std::move(decode);
}

ImageCache::~ImageCache()
{
    {
        std::lock_guard lock(m_shared->mutex);
        // The threads are detached and not joined. Setting stop under the lock and waking them
        // makes an idle thread return at once and a busy one after its decode.
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    for (auto& [path, entry] : m_entries)
        release(entry);
}

void ImageCache::release(Entry& entry)
{
    if (entry.picture.texture)
        gl().glDeleteTextures(1, &entry.picture.texture);
    entry.picture = {};
}

void ImageCache::enqueue(const fs::path& path, bool urgent)
{
    // m_recent lists paths newest first, each once; trim keeps its head.
    std::erase(m_recent, path);
    m_recent.push_front(path);
    if (const auto it = m_entries.find(path); it != m_entries.end()) {
        // An urgent request for a path still queued moves it to the front. If a worker has already
        // taken it, erase finds nothing and it is not queued twice.
        if (urgent && it->second.state == Entry::State::Pending) {
            std::lock_guard lock(m_shared->mutex);
            if (std::erase(m_shared->queue, path) > 0)
                m_shared->queue.push_front(path);
        }
        return;
    }
    m_entries.emplace(path, Entry {});
    {
        std::lock_guard lock(m_shared->mutex);
        if (urgent)
            m_shared->queue.push_front(path);
        else
            m_shared->queue.push_back(path);
    }
    m_shared->wake.notify_one();
    // Workers start lazily, at most three. A thread that fails to start is logged and not counted,
    // so a later enqueue tries again.
    if (m_workers < 3) {
        try {
            std::thread(decoder_loop, m_shared).detach();
            ++m_workers;
        } catch (const std::system_error& e) {
            base::log("[render] cannot start an image decoder: {}", e.what());
        }
    }
}

std::optional<Picture> ImageCache::get(const fs::path& path) const
{
    const auto it = m_entries.find(path);
    if (it == m_entries.end() || it->second.state != Entry::State::Ready)
        return std::nullopt;
    return it->second.picture;
}

bool ImageCache::is_pending(const fs::path& path) const
{
    const auto it = m_entries.find(path);
    return it != m_entries.end() && it->second.state == Entry::State::Pending;
}

namespace {

// Rows are read tightly packed at width × 4 bytes, which always meets the 4-byte alignment.
GLuint upload(const Decoded& picture)
{
    auto& f = gl();
    GLuint texture = 0;
    f.glGenTextures(1, &texture);
    f.glBindTexture(GL_TEXTURE_2D, texture);
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(picture.width),
        static_cast<GLsizei>(picture.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return texture;
}

}

bool ImageCache::accept(const fs::path& path, const std::variant<Decoded, std::string>& result)
{
    const auto it = m_entries.find(path);
    // A result for a path that was trimmed away, or that was replaced by put_still or mark_failed,
    // is dropped and not reported as landed.
    if (it == m_entries.end() || it->second.still)
        return false;
    Entry& entry = it->second;
    release(entry);
    if (const auto* error = std::get_if<std::string>(&result)) {
        base::log("[render] image {}: {}", path.string(), *error);
        entry.state = Entry::State::Failed;
    } else {
        const Decoded& picture = std::get<Decoded>(result);
        entry.picture = { upload(picture), picture.width, picture.height };
        entry.state = Entry::State::Ready;
    }
    return true;
}

bool ImageCache::is_failed(const fs::path& path) const
{
    const auto it = m_entries.find(path);
    return it != m_entries.end() && it->second.state == Entry::State::Failed;
}

std::vector<fs::path> ImageCache::poll()
{
    std::vector<std::pair<fs::path, std::variant<Decoded, std::string>>> results;
    {
        std::lock_guard lock(m_shared->mutex);
        // The swap empties the shared list under the lock; the uploads then run unlocked.
        results.swap(m_shared->results);
    }
    std::vector<fs::path> landed;
    for (auto& [path, result] : results)
        if (accept(path, result))
            landed.push_back(path);
    return landed;
}

std::vector<fs::path> ImageCache::wait(const std::vector<fs::path>& wanted, std::chrono::steady_clock::time_point deadline)
{
    std::vector<fs::path> landed = poll();
    for (const fs::path& path : wanted) {
        // A path that is not pending is skipped. The predicate wakes on any result, not only this
        // path's, so the loop polls and checks again. If the deadline passes first, the paths
        // landed so far are returned.
        while (!m_entries.empty() && is_pending(path)) {
            {
                std::unique_lock lock(m_shared->mutex);
                if (!m_shared->delivered.wait_until(lock, deadline, [&] { return !m_shared->results.empty(); }))
                    return landed;
            }
            for (fs::path& arrived : poll())
                landed.push_back(std::move(arrived));
        }
    }
    return landed;
}

void ImageCache::put_still(const fs::path& path, const Decoded& picture)
{
    // Creates the entry if absent. still keeps it through trim and makes accept ignore a decode of
    // the same path still in flight.
    Entry& entry = m_entries[path];
    release(entry);
    entry.picture = { upload(picture), picture.width, picture.height };
    entry.state = Entry::State::Ready;
    entry.still = true;
}

void ImageCache::mark_failed(const fs::path& path)
{
    Entry& entry = m_entries[path];
    release(entry);
    entry.state = Entry::State::Failed;
    entry.still = true;
}

// Example: m_recent a,b,c,d,e,f,g and in_use {g}. a–d are kept as the four spare and g as in use.
// e and f lose their entries and textures unless still, and are taken off the decode queue.
void ImageCache::trim(const std::vector<fs::path>& in_use)
{
    auto used = [&](const fs::path& p) { return std::find(in_use.begin(), in_use.end(), p) != in_use.end(); };
    std::deque<fs::path> kept;
    int spare = 0;
    for (fs::path& path : m_recent) {
        if (used(path))
            kept.push_back(std::move(path));
        else if (spare < 4) {
            ++spare;
            kept.push_back(std::move(path));
        }
    }
    m_recent = std::move(kept);
    auto wanted = [&](const fs::path& p) {
        return used(p) || std::find(m_recent.begin(), m_recent.end(), p) != m_recent.end();
    };
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (wanted(it->first) || it->second.still) {
            ++it;
            continue;
        }
        release(it->second);
        it = m_entries.erase(it);
    }
    std::lock_guard lock(m_shared->mutex);
    std::erase_if(m_shared->queue, [&](const fs::path& p) { return !wanted(p); });
}

}
