#pragma once

// Slide pictures: the complete description of one picture and the keys that
// make equal pictures share one cache entry, the order pictures are drawn
// in, and the upkeep of the console's picture cache.

#include "kelvra/model/canvas.hpp"
#include "kelvra/model/theme.hpp"
#include "kelvra/show/state.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelvra::appcore {

// The picture of one audience state over one theme. Everything a picture
// does not show (notes, section, messages, countdown) is stripped from the
// state before it is hashed.
struct PictureSpec {
    show::AudienceState state;
    std::shared_ptr<const model::Theme> theme;
    std::uint64_t key { 0 };
    std::uint64_t theme_hash { 0 };
    std::uint64_t audience_hash { 0 };
    // Drawn without the slide's background, to lie over other content.
    bool transparent { false };

    static PictureSpec with_hashes(show::AudienceState state, std::shared_ptr<const model::Theme> theme,
        std::uint64_t theme_hash, std::uint64_t audience_hash, bool transparent);

    // One spec per state, in order. Hashes are taken over from `previous`
    // (the list made last time for the same item) where the slide at the same
    // place or next to it is unchanged.
    static std::vector<PictureSpec> for_slides_reusing(std::span<const show::AudienceState> states,
        const model::Theme& theme, std::span<const PictureSpec> previous);

    // The same picture with the slide's lines replaced (text being typed).
    PictureSpec with_lines(std::vector<std::string> lines) const;
    // The same picture with another designed slide; none when this spec
    // shows no designed slide.
    std::optional<PictureSpec> with_canvas(const model::CanvasSlide& slide) const;

    // Two specs are the same picture when their hashes are.
    friend bool operator==(const PictureSpec& a, const PictureSpec& b)
    {
        return a.key == b.key && a.theme_hash == b.theme_hash && a.audience_hash == b.audience_hash
            && a.transparent == b.transparent;
    }
};

// What a picture shows and nothing else.
show::AudienceState normalised(show::AudienceState state);

std::uint64_t hash_audience(const show::AudienceState& state);
std::uint64_t hash_theme(const model::Theme& theme);

// A rendered picture: the same spec at two sizes is two pictures.
struct PictureKey {
    std::uint64_t spec { 0 };
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };

    bool operator==(const PictureKey&) const = default;
};

struct PictureKeyHash {
    std::size_t operator()(const PictureKey& key) const;
};

// The slides on screen first, in strip order, then the others in widening
// rings around them (or around the current slide, or the first).
std::vector<std::size_t> strip_order(std::size_t count, std::span<const std::size_t> visible,
    std::optional<std::size_t> current);

// Trims the queue (oldest first) to `keep` keys; returns, oldest first, the
// keys that fell out and that nothing wants any more.
std::vector<PictureKey> superseded(std::deque<PictureKey>& queue,
    const std::unordered_set<PictureKey, PictureKeyHash>& wanted, std::size_t keep);

// Pictures by key; a slot without a picture has been asked for and not yet
// delivered.
template <typename Picture>
class PictureCache {
public:
    struct Slot {
        std::optional<Picture> picture;
        std::size_t bytes { 0 };
    };

    bool contains(const PictureKey& key) const { return m_slots.contains(key); }
    void request(const PictureKey& key) { m_slots.try_emplace(key); }
    void deliver(const PictureKey& key, Picture picture, std::size_t bytes)
    {
        Slot& slot = m_slots[key];
        if (slot.picture)
            m_bytes -= slot.bytes;
        slot.picture = std::move(picture);
        slot.bytes = bytes;
        m_bytes += bytes;
    }
    const Picture* find(const PictureKey& key) const
    {
        const auto found = m_slots.find(key);
        return found != m_slots.end() && found->second.picture ? &*found->second.picture : nullptr;
    }
    // The picture held for the key; none for a key never asked for or still
    // waiting, whose slot never counted.
    std::optional<Picture> remove(const PictureKey& key)
    {
        const auto found = m_slots.find(key);
        if (found == m_slots.end())
            return std::nullopt;
        std::optional<Picture> picture = std::move(found->second.picture);
        if (picture)
            m_bytes -= found->second.bytes;
        m_slots.erase(found);
        return picture;
    }
    std::size_t bytes() const { return m_bytes; }

private:
    std::unordered_map<PictureKey, Slot, PictureKeyHash> m_slots;
    std::size_t m_bytes { 0 };
};

// The keys still to request, in the wanted order, each once: not the one
// being drawn and none the cache already has a slot for.
template <typename Picture>
std::vector<PictureKey> still_to_request(std::span<const PictureKey> wanted, std::optional<PictureKey> drawing,
    const PictureCache<Picture>& cache)
{
    std::vector<PictureKey> result;
    std::unordered_set<PictureKey, PictureKeyHash> yielded;
    for (const PictureKey& key : wanted) {
        if (drawing && key == *drawing)
            continue;
        if (cache.contains(key) || !yielded.insert(key).second)
            continue;
        result.push_back(key);
    }
    return result;
}

}
