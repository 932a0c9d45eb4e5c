#pragma once

// Pictures named by path, decoded on up to three "image-decode" threads and
// uploaded as textures on the compositor's thread.

#include "kelvra/media/media.hpp"
#include "kelvra/render/gl.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::render {

// A decoded picture (media::decode_picture): premultiplied RGBA rows, top
// first.
using Decoded = media::Image;

struct Picture {
    GLuint texture { 0 };
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
};

// Turns a file into a picture or an error text; runs on the decoder threads.
using DecodePicture = std::function<std::variant<Decoded, std::string>(const std::filesystem::path&)>;

class ImageCache {
public:
    // Decodes with media::decode_picture unless given another decoder.
    explicit ImageCache(DecodePicture decode = {});
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;
    // Stops the decoder threads (a decode under way finishes and is dropped)
    // and releases the textures.
    ~ImageCache();

    // Asks for a picture; urgent ones go ahead of everything queued.
    void enqueue(const std::filesystem::path& path, bool urgent);
    std::optional<Picture> get(const std::filesystem::path& path) const;
    bool is_pending(const std::filesystem::path& path) const;
    bool is_failed(const std::filesystem::path& path) const;
    // Takes the finished pictures without waiting and uploads them; the
    // paths that landed (ready or failed), in arrival order.
    std::vector<std::filesystem::path> poll();
    // Like poll, but blocks until none of `wanted` is pending any more, the
    // deadline passes or the cache has no entries; the paths that landed.
    std::vector<std::filesystem::path> wait(const std::vector<std::filesystem::path>& wanted,
        std::chrono::steady_clock::time_point deadline);
    // A picture made elsewhere (a video's still) put ready under the path,
    // or the path marked failed; either is kept through trimming.
    void put_still(const std::filesystem::path& path, const Decoded& picture);
    void mark_failed(const std::filesystem::path& path);
    // Forgets what is neither in use nor among the four most recently asked
    // for of the others, and cancels their queued decoding.
    void trim(const std::vector<std::filesystem::path>& in_use);

    // The paths most recently asked for first (for tests).
    const std::deque<std::filesystem::path>& recent() const { return m_recent; }

    struct Shared;

private:
    struct Entry {
        enum class State { Pending, Ready, Failed };
        State state { State::Pending };
        Picture picture;
        bool still { false };
    };

    void release(Entry& entry);
    // Takes one delivery; whether its path landed.
    bool accept(const std::filesystem::path& path, const std::variant<Decoded, std::string>& result);

    std::deque<std::filesystem::path> m_recent;
    std::map<std::filesystem::path, Entry> m_entries;
    std::shared_ptr<Shared> m_shared;
    unsigned m_workers { 0 };
};

}
