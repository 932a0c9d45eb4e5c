/*
 * Loads reduced copies of picture files on a thread pool and caches them in a map. The key is the
 * path, byte size, modification time and size bucket, so a changed file gets a new key. photo
 * inserts an empty entry under the lock to claim the load; the pool task later fills it with the
 * image or the error, then calls the loaded hook. Given a cache folder, reduced pictures are also
 * written there as PNG files named by a hash of the key and read back first on later loads.
 */
#include "pictures/photos.hpp"

#include "pictures/decoding.hpp"

#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/siphash.hpp"

#include <QBuffer>
#include <QImageWriter>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace kelvra::console::pictures {
namespace {

template <typename Number>
void append_le(std::vector<std::uint8_t>& bytes, Number value, int width)
{
    for (int at = 0; at < width; ++at)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * at)));
}

unsigned __int128 modified_ns(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    const auto since_1970 = std::chrono::file_clock::to_sys(time).time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count();
    // A file whose time cannot be read, or predates 1970, gets modified 0.
    return ns < 0 ? 0 : static_cast<unsigned __int128>(ns);
}

std::shared_ptr<const QImage> shared_bgra(QImage image)
{
    return std::make_shared<const QImage>(to_bgra(std::move(image)));
}

std::expected<void, std::string> keep_small_copy(const QImage& image, const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return std::unexpected(error.message());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::unexpected(writer.errorString().toStdString());
    // A copy cut short by a crash must never be read as a picture.
    const auto written = base::write_atomic(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (!written)
        return std::unexpected(written.error().message);
    return {};
}

}

std::uint32_t photo_side(double points)
{
    // Values below 1 count as 1. Example: 300 points doubles to 600 and gets 1024; anything that
    // doubles past 1024 gets 2048.
    const double doubled = std::max(points, 1.0) * 2;
    for (const std::uint32_t side : { 256u, 512u, 1024u })
        if (doubled <= side)
            return side;
    return 2048;
}

PhotoKey photo_key(const std::filesystem::path& path, std::uint32_t side)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return PhotoKey { path, error ? 0 : static_cast<std::uint64_t>(size), modified_ns(path), side };
}

std::filesystem::path small_copy_path(const std::filesystem::path& folder, const PhotoKey& key)
{
    std::vector<std::uint8_t> bytes(key.path.native().begin(), key.path.native().end());
    // 0xFF marks where the path bytes end and the fixed-width fields begin.
    bytes.push_back(0xFF);
    append_le(bytes, key.size, 8);
    append_le(bytes, key.modified, 16);
    append_le(bytes, key.side, 4);
    // Equal keys give equal names, so a later run finds the copy written for the same path, size,
    // time and bucket.
    return folder / fmt::format("{:016x}.png", base::fnv1a(bytes));
}

PhotoResult load_photo(const PhotoRequest& request)
{
    const auto keep = [](QSize size) { return size; };
    // A stored copy that fails to read falls through to decoding the source.
    if (request.small_copy) {
        if (auto copy = read_picture(*request.small_copy, keep))
            return shared_bgra(std::move(*copy));
    }
    const int side = static_cast<int>(request.side);
    bool reduced = false;
    auto source = read_picture(request.path, [&](QSize size) {
        // A picture already within side × side is kept as is; reduced stays false, so no small
        // copy is written for it.
        if (std::max(size.width(), size.height()) <= side)
            return size;
        reduced = true;
        return fitted(size, QSize(side, side));
    });
    if (!source)
        return std::unexpected(source.error());
    if (reduced && request.small_copy) {
        // Failing to keep the copy is only logged; the decoded picture is still returned.
        if (auto kept = keep_small_copy(*source, *request.small_copy); !kept)
            base::log("[photos] cannot keep a small copy of {}: {}", request.path.string(), kept.error());
    }
    return shared_bgra(std::move(*source));
}

Photos::Photos(QThreadPool& pool, std::optional<std::filesystem::path> cache, std::function<void()> loaded)
    : m_pool(pool)
    , m_cache(std::move(cache))
    , m_loaded(std::move(loaded))
    , m_shared(std::make_shared<Shared>())
{
}

std::shared_ptr<const QImage> Photos::photo(const std::filesystem::path& path, double points)
{
    PhotoKey key = photo_key(path, photo_side(points));
    {
        std::lock_guard guard(m_shared->lock);
        const auto [entry, added] = m_shared->entries.try_emplace(key);
        // An existing entry is either still loading (empty), failed (an error) or done. Only a
        // done entry gives an image; a failed key stays failed and is not loaded again while the
        // key is unchanged.
        if (!added)
            return entry->second && *entry->second ? **entry->second : nullptr;
    }
    PhotoRequest request { path, key.side, std::nullopt };
    if (m_cache)
        request.small_copy = small_copy_path(*m_cache, key);
    // The task holds the shared state by its own pointer, so it can finish after Photos is gone.
    // loaded runs after the lock is released.
    m_pool.start([shared = m_shared, loaded = m_loaded, key = std::move(key), request = std::move(request)] {
        PhotoResult result = load_photo(request);
        {
            std::lock_guard guard(shared->lock);
            shared->entries.insert_or_assign(key, std::move(result));
        }
        if (loaded)
            loaded();
    });
    return nullptr;
}

std::optional<PhotoResult> Photos::result(const PhotoKey& key) const
{
    std::lock_guard guard(m_shared->lock);
    const auto entry = m_shared->entries.find(key);
    if (entry == m_shared->entries.end())
        return std::nullopt;
    // A load still under way gives nullopt, the same as an unknown key.
    return entry->second;
}

}
