#pragma once

// The library folder on disk: one pretty-printed JSON file per item, named by
// the item's id, in one folder per kind of item. Saves replace a file whole
// through a synchronised temporary file and a rename; reads check the file's
// "schema" before the record; listings read a whole folder, on worker threads
// when it is large, and never fail because of one bad file.

#include "kelvra/base/file_io.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/schema.hpp"
#include "kelvra/model/store_error.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvra::model {

struct Song;
struct Service;
struct Theme;
struct Deck;
struct Presentation;
struct MediaItem;

// One kind folder of the library and how its saves and listings treat it.
struct ItemFolder {
    std::string_view name;
    bool created_by_listing = false;
    bool created_by_save = false;
    // Themes and decks write the schema their record holds; the other kinds
    // always write the newest.
    bool keeps_own_schema = false;
};

inline constexpr ItemFolder songs_folder { "songs", false, false, false };
inline constexpr ItemFolder services_folder { "services", false, false, false };
inline constexpr ItemFolder themes_folder { "themes", true, false, true };
inline constexpr ItemFolder decks_folder { "decks", true, true, true };
inline constexpr ItemFolder presentations_folder { "presentations", true, true, false };
inline constexpr ItemFolder clips_folder { "clips", true, true, false };

// What the store asks of the machine; tests put in their own.
struct Host {
    // Processors online, 0 when the count cannot be had.
    std::function<unsigned()> processors_online;
    std::function<std::chrono::system_clock::time_point()> now;
};

Host system_host();

// What a folder entry's name makes of it.
struct EntryKind {
    enum class Case {
        Item,        // "<canonical id>.json"
        Misnamed,    // a ".json" name that starts with an id written otherwise, or has more after it
        Placeholder, // a cloud placeholder ".<name>.icloud" of a name that is not ignored
        Ignored,
    };
    Case kind = Case::Ignored;
    ItemId id; // Item: the id the name spells

    friend bool operator==(const EntryKind&, const EntryKind&) = default;
};

// Looks only at the last component of the path; touches nothing on disk.
EntryKind classify(const std::filesystem::path& path);

// An item file to read, with the id its name spells.
struct Candidate {
    std::filesystem::path path;
    ItemId id;
};

// When an item file was last written.
using FileTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// A record read from its file, with the id the file holds and the file's
// modification time (absent when the system gave none).
template <typename T>
struct StoredItem {
    T record;
    ItemId id;
    std::optional<FileTime> modified;
};

template <typename T>
using ItemOutcome = std::expected<StoredItem<T>, StoreError>;

struct ListingFailure {
    std::filesystem::path path;
    std::string message;

    friend bool operator==(const ListingFailure&, const ListingFailure&) = default;
};

// The result of listing one kind folder; every list in file-name order.
template <typename T>
struct Listing {
    std::vector<T> items;
    // Beside each item, when its file was last written, as read with it.
    std::vector<std::optional<FileTime>> modified;
    // Files whose name is not canonical, then files holding another id than their name.
    std::vector<std::filesystem::path> misnamed;
    // Unreadable folder entries, then item files that cannot be read or are refused.
    std::vector<ListingFailure> failed;
    std::vector<std::filesystem::path> placeholders;
};

// The sizes of the consecutive chunks a listing's candidates are cut into,
// one worker thread each; a single chunk is read on the calling thread.
std::vector<std::size_t> chunk_sizes(std::size_t candidates, unsigned processors);

// Removes a folder with its contents, anything else as a file; links are
// removed as links, never followed. A failure is logged, not returned.
void remove_logged(const std::filesystem::path& path);

namespace detail {

struct FolderScan {
    std::vector<Candidate> candidates;
    std::vector<std::filesystem::path> misnamed;
    std::vector<ListingFailure> failed;
    std::vector<std::filesystem::path> placeholders;
};

// Item files are refused beyond this size, far above any real item.
inline constexpr std::uint64_t item_file_limit = 64 * 1024 * 1024;

// Reads an item file whole; anything but a regular file, or a file over the
// limit, is an i/o error ("not a regular file", "file is larger than …").
std::expected<std::string, StoreError> read_file(const std::filesystem::path& path);
// `read_file` with the file's modification time.
std::expected<base::DatedBytes, StoreError> read_file_dated(const std::filesystem::path& path);
StoreError parse_error(const std::filesystem::path& path, const json::Error& error);
// Parses the text for a record of the shape and checks its "schema"; a newer
// one is refused. Keys the record does not read are left out of the tree.
std::expected<json::Value, StoreError> open_item(const std::filesystem::path& path, std::string_view bytes,
                                                const json::RecordShape& shape);
std::expected<ItemId, StoreError> probe_id(const std::filesystem::path& path, const json::Value& document);
std::expected<void, StoreError> create_folder(const std::filesystem::path& folder);
std::expected<void, StoreError> write_item_file(const std::filesystem::path& target, std::string_view text);
std::expected<FolderScan, StoreError> scan_folder(const std::filesystem::path& folder, bool create);
// Runs `read_chunk(i, last_try)` for every chunk, on threads when there is
// more than one; a chunk whose worker failed is read again on the calling
// thread, as its last try.
void run_chunks(std::size_t chunks, const std::function<void(std::size_t, bool)>& read_chunk);

template <typename T>
std::expected<std::string, json::Error> encode_item(const T& record, bool keeps_own_schema)
{
    json::Writer writer(json::Layout::Pretty);
    if (keeps_own_schema || record.schema == current_schema) {
        write(writer, record);
    } else {
        T copy = record;
        copy.schema = current_schema;
        write(writer, copy);
    }
    return writer.finish();
}

}

// Reads one record from the bytes of an item file; the path serves only the
// error texts.
template <typename T>
std::expected<T, StoreError> parse_item(const std::filesystem::path& path, std::string_view bytes)
{
    std::expected<json::Value, StoreError> document = detail::open_item(path, bytes, shape_of(std::type_identity<T> {}));
    if (!document)
        return std::unexpected(std::move(document.error()));
    T record {};
    if (json::Status status = read(*document, record); !status)
        return std::unexpected(detail::parse_error(path, status.error()));
    return record;
}

// Reads the file whole and returns its record with the id stored in it.
template <typename T>
ItemOutcome<T> read_item_with_id(const std::filesystem::path& path)
{
    std::expected<base::DatedBytes, StoreError> bytes = detail::read_file_dated(path);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    std::expected<json::Value, StoreError> document
        = detail::open_item(path, bytes->bytes, shape_of(std::type_identity<T> {}));
    if (!document)
        return std::unexpected(std::move(document.error()));
    StoredItem<T> stored {};
    if (json::Status status = read(*document, stored.record); !status)
        return std::unexpected(detail::parse_error(path, status.error()));
    std::expected<ItemId, StoreError> id = detail::probe_id(path, *document);
    if (!id)
        return std::unexpected(std::move(id.error()));
    stored.id = *id;
    stored.modified = bytes->modified;
    return stored;
}

namespace detail {
// What an exception out of reading one file makes of it.
StoreError read_exception(std::exception_ptr exception);
}

// One outcome per candidate, in candidate order; one bad file never stops it.
// On the last try (the calling thread) an exception out of one file, such as
// running out of memory, makes that file a failure; on a worker it ends the
// chunk, which is then read again on the calling thread.
template <typename T>
std::vector<ItemOutcome<T>> read_chunk(std::span<const Candidate> chunk, bool last_try)
{
    std::vector<ItemOutcome<T>> outcomes;
    outcomes.reserve(chunk.size());
    for (const Candidate& candidate : chunk) {
        if (!last_try) {
            outcomes.push_back(read_item_with_id<T>(candidate.path));
            continue;
        }
        try {
            outcomes.push_back(read_item_with_id<T>(candidate.path));
        } catch (...) {
            outcomes.push_back(std::unexpected(detail::read_exception(std::current_exception())));
        }
    }
    return outcomes;
}

template <typename T>
std::vector<ItemOutcome<T>> read_items(std::span<const Candidate> candidates, unsigned processors)
{
    const std::vector<std::size_t> sizes = chunk_sizes(candidates.size(), processors);
    std::vector<std::span<const Candidate>> chunks;
    std::size_t begin = 0;
    for (const std::size_t size : sizes) {
        chunks.push_back(candidates.subspan(begin, size));
        begin += size;
    }
    std::vector<std::vector<ItemOutcome<T>>> results(chunks.size());
    detail::run_chunks(chunks.size(), [&](std::size_t chunk, bool last_try) {
        results[chunk] = read_chunk<T>(chunks[chunk], last_try);
    });

    std::vector<ItemOutcome<T>> outcomes;
    outcomes.reserve(candidates.size());
    for (std::vector<ItemOutcome<T>>& result : results)
        std::move(result.begin(), result.end(), std::back_inserter(outcomes));
    return outcomes;
}

// A hidden folder in a deck's image root into which an import writes a new
// image set. Handed to `Library::commit_deck`, or dropped to abandon the
// import, which removes the folder with everything in it.
class DeckMediaStaging {
public:
    DeckMediaStaging(DeckMediaStaging&& other) noexcept;
    DeckMediaStaging& operator=(DeckMediaStaging&& other) noexcept;
    DeckMediaStaging(const DeckMediaStaging&) = delete;
    DeckMediaStaging& operator=(const DeckMediaStaging&) = delete;
    ~DeckMediaStaging();

    const std::filesystem::path& dir() const { return dir_; }
    const ItemId& deck_id() const { return deck_id_; }
    bool committed() const { return committed_; }

private:
    friend class Library;
    DeckMediaStaging(std::filesystem::path dir, ItemId deck_id);
    void abandon();

    std::filesystem::path dir_;
    ItemId deck_id_;
    bool committed_ = false;
};

// The handle on an open library folder. It holds the root path and what it
// asks of the machine, no open files and no records; it may be shared
// between threads.
class Library {
public:
    // Creates the seven kind folders (with missing parents) and tidies the
    // deck image folders after an interrupted import.
    static std::expected<Library, StoreError> open(std::filesystem::path root);
    static std::expected<Library, StoreError> open(std::filesystem::path root, Host host);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path item_path(std::string_view folder, const ItemId& id) const;

    // The generic forms of every kind's save, load and listing.
    template <typename T>
    std::expected<void, StoreError> save_item(const ItemFolder& folder, const T& record) const;
    template <typename T>
    std::expected<T, StoreError> load_item(const ItemFolder& folder, const ItemId& id) const;
    template <typename T>
    std::expected<Listing<T>, StoreError> list_items(const ItemFolder& folder) const;

    // Songs: the generic forms over "songs".
    std::expected<void, StoreError> save(const Song& song) const;
    std::expected<Song, StoreError> load_song(const ItemId& id) const;
    std::expected<Listing<Song>, StoreError> list_songs() const;

    // Services (running orders).
    std::expected<void, StoreError> save_service(const Service& service) const;
    std::expected<Service, StoreError> load_service(const ItemId& id) const;
    std::expected<Listing<Service>, StoreError> list_services() const;

    // Media items, in "clips".
    std::expected<void, StoreError> save_media_item(const MediaItem& item) const;
    std::expected<MediaItem, StoreError> load_media_item(const ItemId& id) const;
    std::expected<Listing<MediaItem>, StoreError> list_media_items() const;

    // Themes keep the schema they hold; there is no load by id. The listing
    // refuses a theme without a body style ("theme has no Body style").
    std::expected<void, StoreError> save_theme(const Theme& theme) const;
    std::expected<Listing<Theme>, StoreError> list_themes() const;

    // Presentations of designed slides.
    std::expected<void, StoreError> save_presentation(const Presentation& presentation) const;
    std::expected<Presentation, StoreError> load_presentation(const ItemId& id) const;
    std::expected<Listing<Presentation>, StoreError> list_presentations() const;

    // Imported decks. Their file keeps the schema the deck holds.
    std::expected<void, StoreError> save_deck(const Deck& deck) const;
    std::expected<Deck, StoreError> load_deck(const ItemId& id) const;
    std::expected<Listing<Deck>, StoreError> list_decks() const;

    // The folder of a deck's image sets: "media/decks/<id>" under the root.
    std::filesystem::path deck_root_dir(const ItemId& deck_id) const;
    // Makes a fresh ".staging-<uuid>" folder in the deck's image root.
    std::expected<DeckMediaStaging, StoreError> stage_deck_media(const ItemId& deck_id) const;
    // Moves the staged images into a new version folder and saves the deck
    // with its slide images pointing there; gives the deck as stored. A
    // failure leaves neither the staging nor the new version folder behind.
    std::expected<Deck, StoreError> commit_deck(const Deck& deck, DeckMediaStaging staging) const;
    // Removes staging folders left by interrupted imports and repairs an
    // interrupted image swap of the older layout. Logs, never fails.
    void recover_deck_media() const;
    // Removes the entries of each deck's image root that no slide and no
    // kept path lies under, that are not hidden and that were last modified
    // at least `grace` ago; links are removed as links. Gives the number
    // removed.
    std::size_t gc_deck_media(std::span<const Deck> decks, std::span<const std::filesystem::path> keep,
                              std::chrono::seconds grace) const;

    // A stored path relative to the media folder (a slide's image), joined
    // to it; refused when it leads outside the library folder, by ".." or by
    // a link. An absolute path stands for itself.
    std::expected<std::filesystem::path, StoreError> resolve_media_path(std::string_view stored) const;

    // True when neither "songs" nor "services" holds anything but ignored
    // entries. Neither folder is created and no file is opened.
    std::expected<bool, StoreError> has_no_songs_or_services() const;

private:
    Library(std::filesystem::path root, Host host);

    unsigned processors_online() const;
    // Whether the path, with its links and ".." resolved, lies in the root.
    bool inside_library(const std::filesystem::path& path) const;
    void recover_old_swap(const std::filesystem::path& decks, const std::string& id_text,
                          const std::filesystem::path& old_folder) const;

    std::filesystem::path root_;
    Host host_;
};

template <typename T>
std::expected<void, StoreError> Library::save_item(const ItemFolder& folder, const T& record) const
{
    const std::filesystem::path target = item_path(folder.name, record.id);
    if (folder.created_by_save) {
        if (auto created = detail::create_folder(root_ / folder.name); !created)
            return created;
    }
    const std::expected<std::string, json::Error> text = detail::encode_item(record, folder.keeps_own_schema);
    if (!text)
        return std::unexpected(StoreError::parse(target, text.error().text()));
    return detail::write_item_file(target, *text);
}

template <typename T>
std::expected<T, StoreError> Library::load_item(const ItemFolder& folder, const ItemId& id) const
{
    const std::filesystem::path path = item_path(folder.name, id);
    std::expected<std::string, StoreError> bytes = detail::read_file(path);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    return parse_item<T>(path, *bytes);
}

template <typename T>
std::expected<Listing<T>, StoreError> Library::list_items(const ItemFolder& folder) const
{
    std::expected<detail::FolderScan, StoreError> scan = detail::scan_folder(root_ / folder.name,
                                                                             folder.created_by_listing);
    if (!scan)
        return std::unexpected(std::move(scan.error()));

    Listing<T> listing;
    listing.misnamed = std::move(scan->misnamed);
    listing.failed = std::move(scan->failed);
    listing.placeholders = std::move(scan->placeholders);

    std::vector<ItemOutcome<T>> outcomes = read_items<T>(scan->candidates, processors_online());
    listing.items.reserve(outcomes.size());
    listing.modified.reserve(outcomes.size());
    for (std::size_t index = 0; index < outcomes.size(); ++index) {
        const Candidate& candidate = scan->candidates[index];
        if (!outcomes[index]) {
            listing.failed.push_back({ candidate.path, to_string(outcomes[index].error()) });
        } else if (outcomes[index]->id != candidate.id) {
            listing.misnamed.push_back(candidate.path);
        } else {
            listing.items.push_back(std::move(outcomes[index]->record));
            listing.modified.push_back(outcomes[index]->modified);
        }
    }
    return listing;
}

}
