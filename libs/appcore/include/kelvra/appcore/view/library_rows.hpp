#pragma once

// The library sidebar's rows: every song, deck, service, presentation and
// media clip in a fixed order, filtered by the operator's search text. The
// rows are rebuilt on every view rebuild, so they are cached: with nothing
// changed the same shared list comes back.

#include "kelvra/appcore/core/items.hpp"
#include "kelvra/appcore/core/song_items.hpp"
#include "kelvra/appcore/view/media_view.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvra::appcore {

struct LibraryKind {
    enum class Of : std::uint8_t { Media, Song, Deck, Service, Presentation };
    Of of = Of::Song;
    model::MediaKind media = model::MediaKind::Video; // only for Media

    friend bool operator==(const LibraryKind&, const LibraryKind&) = default;
};

struct LibraryRow {
    std::string title;
    std::string detail;
    std::optional<std::string> warning;
    model::ItemId id;
    bool from_inbox = false;
    LibraryKind kind;

    friend bool operator==(const LibraryRow&, const LibraryRow&) = default;
};

using LibraryRows = std::shared_ptr<const std::vector<LibraryRow>>;

// The search text behind one row: an index into the song entries or the
// kind's haystack list, or the lowercased text itself.
struct SongHay {
    std::size_t at = 0;
};
struct DeckHay {
    std::size_t at = 0;
};
struct PresentationHay {
    std::size_t at = 0;
};
using Hay = std::variant<SongHay, DeckHay, PresentationHay, std::string>;

struct RowsKey {
    std::string query;
    std::array<std::uint64_t, 5> counters {}; // songs, decks, services, presentations, media clips
    std::uint64_t inbox_ids = 0;
    bool english = false;

    friend bool operator==(const RowsKey&, const RowsKey&) = default;
};

struct Haystacks {
    std::uint64_t generation = 0;
    std::vector<std::string> texts;
};

struct BaseRows {
    RowsKey key; // without the query
    LibraryRows rows;
    std::vector<Hay> hays;
};

struct FilteredRows {
    RowsKey key;
    LibraryRows rows;
};

// Owned by the core and used on the UI thread only; each layer checks its
// own key on every use.
struct RowsCache {
    std::optional<Haystacks> deck_hays;
    std::optional<Haystacks> presentation_hays;
    std::optional<BaseRows> base;
    std::optional<FilteredRows> filtered;
    MediaRowsCache media; // the media panel's rows
};

// What the rows are built from.
struct LibrarySources {
    std::string_view search;
    const SongItems& songs;
    const Items<model::Deck>& decks;
    const Items<model::Service>& services;
    const Items<model::Presentation>& presentations;
    const Items<model::MediaItem>& media_items;
    std::span<const model::ItemId> inbox_items; // the provenance records' items, in order
    bool english = false;
};

LibraryRows library_rows(const LibrarySources& sources, RowsCache& cache);

// Trimmed, lowercased (full Unicode), line feeds turned into spaces.
std::string normalise_query(std::string_view search);

// The singular text for a count of 1, else the plural with "{count}" filled.
std::string content_count(std::size_t count, std::string_view singular_key, std::string_view plural_key);

}
