/*
 * Holds the song library as SongEntry summaries, each with lower-case search text, alongside full
 * songs, which are read from their files on first access when a library is given. get and get_mut
 * read a missing song through read_whole; get_mut also raises version_ and queues the position in
 * stale_, so list rebuilds those summaries only when next asked. read_whole keeps each file's
 * modified time in read_times_ until forget_read_time drops it. push and changing raise version_
 * and reset index_.
 */
#include "kelvra/appcore/core/song_items.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::appcore {

// The search text is the title followed by every line of every section, each ending in a newline,
// all in lower case.
SongEntry song_entry(const model::Song& song)
{
    std::string text = song.meta.title + '\n';
    for (const model::Section& section : song.sections)
        for (const std::string& line : section.lines)
            text += line + '\n';
    return { song.id, song.meta, song.style, lyrics::to_lower(text) };
}

// An entry has the shape of a full song record, and read builds the entry from a whole song.
json::RecordShape shape_of(std::type_identity<SongEntry>)
{
    return model::shape_of(std::type_identity<model::Song> {});
}

json::Status read(const json::Value& value, SongEntry& out)
{
    model::Song song;
    if (json::Status status = model::read(value, song); !status)
        return status;
    out = song_entry(song);
    return {};
}

// Every song is held in memory and no library is set, so read_whole does nothing.
SongItems::SongItems(std::vector<model::Song> songs)
{
    entries_.reserve(songs.size());
    songs_.reserve(songs.size());
    for (model::Song& song : songs) {
        entries_.push_back(song_entry(song));
        songs_.push_back(std::make_unique<model::Song>(std::move(song)));
    }
    unreadable_.assign(entries_.size(), false);
}

// Every song slot starts empty and is read on demand from library.
SongItems::SongItems(std::vector<SongEntry> entries, model::Library library)
    : entries_(std::move(entries))
    , songs_(entries_.size())
    , unreadable_(entries_.size(), false)
    , library_(std::move(library))
{
}

// Rebuilds the stale summaries before returning the list. A position queued twice is simply
// rebuilt twice.
const std::vector<SongEntry>& SongItems::list() const
{
    for (const std::size_t at : stale_)
        entries_[at] = song_entry(*songs_[at]);
    stale_.clear();
    return entries_;
}

const model::Song* SongItems::get(const model::ItemId& id) const
{
    const std::optional<std::size_t> at = position(id);
    if (!at)
        return nullptr;
    // read_whole can leave the slot empty, and then nullptr is returned.
    if (!songs_[*at])
        read_whole(*at);
    return songs_[*at].get();
}

model::Song* SongItems::get_mut(const model::ItemId& id)
{
    const std::optional<std::size_t> at = position(id);
    if (!at)
        return nullptr;
    if (!songs_[*at])
        read_whole(*at);
    if (!songs_[*at])
        return nullptr;
    // Every mutable access counts as a change, whether or not the caller then changes the song.
    ++version_;
    stale_.push_back(*at);
    return songs_[*at].get();
}

void SongItems::push(model::Song song)
{
    // index_ is reset because a new entry is appended.
    changing();
    entries_.push_back(song_entry(song));
    songs_.push_back(std::make_unique<model::Song>(std::move(song)));
    unreadable_.push_back(false);
}

bool SongItems::is_read(const model::ItemId& id) const
{
    const std::optional<std::size_t> at = position(id);
    return at && songs_[*at];
}

std::optional<model::FileTime> SongItems::read_time(const model::ItemId& id) const
{
    const auto found = read_times_.find(id);
    if (found == read_times_.end())
        return std::nullopt;
    return found->second;
}

void SongItems::forget_read_time(const model::ItemId& id)
{
    read_times_.erase(id);
}

std::optional<std::size_t> SongItems::position(const model::ItemId& id) const
{
    return index_position(index_, entries_, id);
}

// A file that cannot be read is tried again on every look (it may come
// back), but logged only the first time.
void SongItems::read_whole(std::size_t at) const
{
    if (!library_)
        return;
    const model::ItemId& id = entries_[at].id;
    const std::filesystem::path path = library_->item_path(model::songs_folder.name, id);
    model::ItemOutcome<model::Song> read = model::read_item_with_id<model::Song>(path);
    // A file holding another song's id is treated as a parse error and leaves the slot empty.
    if (read && read->id != id)
        read = std::unexpected(model::StoreError::parse(path, "holds another song's id"));
    if (!read) {
        if (!unreadable_[at])
            base::log("[library] could not read song {}: {}", model::to_string(id), model::to_string(read.error()));
        unreadable_[at] = true;
        return;
    }
    unreadable_[at] = false;
    // A read time is stored only when the read reports a modified time.
    if (read->modified)
        read_times_.insert_or_assign(id, *read->modified);
    SongEntry entry = song_entry(read->record);
    // version_ is raised only when the summary read from the file differs from the held one.
    if (entry != entries_[at]) {
        entries_[at] = std::move(entry);
        ++version_;
    }
    songs_[at] = std::make_unique<model::Song>(std::move(read->record));
}

void SongItems::changing()
{
    ++version_;
    index_.reset();
}

}
