#pragma once

// The core's songs. Every song of the library is known by its entry (id,
// meta, style and search text); its words are read from the library the
// first time something asks for the whole song, and then kept. Songs put in
// by the core itself (tests, imports, new songs) are whole from the start.
// Lookups by id go through an index built on the first lookup after a
// change; two songs with the same id: lookups find the first.

#include "kelvra/appcore/core/items.hpp"
#include "kelvra/base/json_read.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvra::appcore {

// What the core keeps of a song it has not read whole.
struct SongEntry {
    model::ItemId id;
    model::SongMeta meta;
    model::SongStyle style;
    // The lowercased title and lyric lines, each followed by a line feed:
    // what the library search looks through.
    std::string search_text;

    friend bool operator==(const SongEntry&, const SongEntry&) = default;
};

SongEntry song_entry(const model::Song& song);

// A song file read for its entry: the whole song is read (so the files the
// listing refuses are the same as for whole songs) and only the entry kept.
json::RecordShape shape_of(std::type_identity<SongEntry>);
json::Status read(const json::Value& value, SongEntry& out);

class SongItems {
public:
    SongItems() = default;
    // Whole songs, none to read later.
    explicit SongItems(std::vector<model::Song> songs);
    // Listed songs, each read whole from `library` when first asked for.
    SongItems(std::vector<SongEntry> entries, model::Library library);

    // Every song's entry, in listing order; entries of songs changed through
    // `get_mut` are made again from the changed song first.
    const std::vector<SongEntry>& list() const;
    std::uint64_t version() const { return version_; }
    bool contains(const model::ItemId& id) const { return position(id).has_value(); }

    // The whole song, read from the library when not yet read; none when the
    // id is unknown or its file cannot be read now (logged once). A song whose
    // file changed since the listing comes as the file now holds it, and its
    // entry follows (counted as a change).
    const model::Song* get(const model::ItemId& id) const;
    // The whole song for changing; counts as a change even when the caller
    // then changes nothing.
    model::Song* get_mut(const model::ItemId& id);
    void push(model::Song song);

    // Whether the song is held whole.
    bool is_read(const model::ItemId& id) const;
    // When the file of a song read whole after the listing was last written,
    // as read with it; forgotten once the core knows a newer time.
    std::optional<model::FileTime> read_time(const model::ItemId& id) const;
    void forget_read_time(const model::ItemId& id);

private:
    std::optional<std::size_t> position(const model::ItemId& id) const;
    void read_whole(std::size_t at) const;
    void changing();

    mutable std::vector<SongEntry> entries_; // made again from changed songs on a const look
    // Beside each entry: the whole song, once read. Read on a const lookup,
    // hence mutable; the songs never move once made.
    mutable std::vector<std::unique_ptr<model::Song>> songs_;
    mutable std::vector<bool> unreadable_;
    mutable std::vector<std::size_t> stale_; // entries to make again from their changed song
    mutable std::unordered_map<model::ItemId, model::FileTime> read_times_;
    std::optional<model::Library> library_;
    mutable std::uint64_t version_ = 0;
    mutable std::optional<IdIndex> index_;
};

}
