#pragma once

// Pictures from files shown small in the console's views (song editor faces,
// settings, deck import, the main window). Each is decoded once per size
// bucket on the console's thread pool, reduced to the bucket, and kept as a
// small PNG copy in the profile's "thumbs" folder, which the next start reads
// instead of the camera-sized source.

#include <QImage>
#include <QThreadPool>

#include <compare>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kelvra::console::pictures {

struct PhotoKey {
    std::filesystem::path path;
    std::uint64_t size { 0 };          // bytes; 0 when unreadable
    unsigned __int128 modified { 0 }; // nanoseconds since 1970; 0 when unreadable
    std::uint32_t side { 0 };          // 256, 512, 1024 or 2048

    auto operator<=>(const PhotoKey&) const = default;
};

// The size bucket for a picture shown at `points`: twice that, rounded up to
// 256, 512, 1024 or 2048.
std::uint32_t photo_side(double points);
// The key of the file as it is now.
PhotoKey photo_key(const std::filesystem::path& path, std::uint32_t side);
// "{:016x}.png" of the key's FNV-1a hash, in the folder.
std::filesystem::path small_copy_path(const std::filesystem::path& folder, const PhotoKey& key);

struct PhotoRequest {
    std::filesystem::path path;
    std::uint32_t side { 0 };
    std::optional<std::filesystem::path> small_copy;
};

using PhotoResult = std::expected<std::shared_ptr<const QImage>, std::string>;

// The small copy when it reads; else the source, reduced to fit side × side
// (and then kept as the small copy), in blue-green-red-alpha order.
PhotoResult load_photo(const PhotoRequest& request);

// The console's photos: one load per key, shared by every view that asks.
class Photos {
public:
    // `cache` is the small copies' folder (none: nothing is kept); `loaded`
    // runs on the loading thread after each load, to get the views redrawn.
    Photos(QThreadPool& pool, std::optional<std::filesystem::path> cache, std::function<void()> loaded);

    // The picture, or nothing while it loads (the first ask starts the load)
    // or when the file cannot be read.
    std::shared_ptr<const QImage> photo(const std::filesystem::path& path, double points);
    // The finished result for a key, if any.
    std::optional<PhotoResult> result(const PhotoKey& key) const;

private:
    struct Shared {
        mutable std::mutex lock;
        std::map<PhotoKey, std::optional<PhotoResult>> entries; // none: loading
    };

    QThreadPool& m_pool;
    std::optional<std::filesystem::path> m_cache;
    std::function<void()> m_loaded;
    std::shared_ptr<Shared> m_shared;
};

}
