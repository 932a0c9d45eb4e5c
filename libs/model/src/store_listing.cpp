// Listing a kind folder: naming rules for its entries, the scan of the
// folder and the cutting of the reads into chunks for worker threads.

#include "kelvra/model/store.hpp"
#include "store_internal.hpp"

#include "kelvra/base/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <exception>
#include <memory>
#include <thread>
#include <unistd.h>

namespace kelvra::model {

namespace {

// Fewer candidates than this are read on the calling thread alone.
constexpr std::size_t parallel_minimum = 32;
constexpr unsigned most_workers = 8;
// Length of a UUID in hyphenated text form, the prefix every item stem must start with.
constexpr std::size_t id_text_length = 36;

// Declared ahead because classify_placeholder and classify_name call each other.
EntryKind classify_name(std::string_view name);

EntryKind classify_placeholder(std::string_view name)
{
    constexpr std::string_view suffix = ".icloud";
    // Strips the leading dot and the .icloud suffix; the caller has checked both are present, so
    // the range is valid. E.g. ".<uuid>.json.icloud" is classified as "<uuid>.json".
    const std::string_view inner = name.substr(1, name.size() - 1 - suffix.size());
    // A placeholder counts only if the name inside it would be an item or a misnamed entry.
    if (classify_name(inner).kind == EntryKind::Case::Ignored)
        return {};
    return { EntryKind::Case::Placeholder, {} };
}

EntryKind classify_name(std::string_view name)
{
    // Returns Ignored for empty names, "." and "..", and names that are not valid UTF-8.
    if (name.empty() || name == "." || name == ".." || !base::is_utf8(name))
        return {};
    if (name.front() == '.' && name.size() >= 8 && name.ends_with(".icloud"))
        return classify_placeholder(name);

    const std::size_t dot = name.rfind('.');
    // A dot at position 0 means there is no stem, as in ".json".
    if (dot == std::string_view::npos || dot == 0)
        return {};
    if (name.substr(dot + 1) != "json")
        return {};
    const std::string_view stem = name.substr(0, dot);
    if (stem.size() < id_text_length)
        return {};
    const std::string_view id_text = stem.substr(0, id_text_length);
    const std::expected<UuidBytes, std::string> bytes = parse_uuid(id_text);
    if (!bytes)
        return {};
    // Only the exact text uuid_text produces for the parsed id counts as an item; a stem with
    // extra text after the id, or any other spelling of it, is misnamed.
    if (stem == uuid_text(*bytes))
        return { EntryKind::Case::Item, ItemId { *bytes } };
    return { EntryKind::Case::Misnamed, {} };
}

// Closes the folder stream.
struct FolderCloser {
    // Deleter for FolderStream, so the stream is closed whenever the unique_ptr is destroyed.
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using FolderStream = std::unique_ptr<DIR, FolderCloser>;

std::expected<FolderStream, StoreError> open_folder(const std::filesystem::path& folder)
{
    FolderStream stream(::opendir(folder.c_str()));
    if (!stream)
        return std::unexpected(StoreError::io(last_error()));
    return stream;
}

struct FolderNames {
    std::vector<std::string> names;
    std::error_code error; // a read that failed, which ends the walk
};

// The entry names, without "." and "..".
FolderNames read_names(DIR* stream)
{
    FolderNames result;
    for (;;) {
        // readdir returns null both at the end and on error; only a nonzero errno tells them
        // apart, hence the reset before each call.
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (!entry) {
            if (errno != 0)
                result.error = last_error();
            // Names read before a failure are kept and returned alongside the error.
            return result;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            result.names.emplace_back(name);
    }
}

}

Host system_host()
{
    Host host;
    host.processors_online = [] {
        const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
        // Returns 0 when sysconf fails or reports nothing; chunk_sizes treats that like a single
        // processor.
        return count > 0 ? static_cast<unsigned>(count) : 0u;
    };
    host.now = [] { return std::chrono::system_clock::now(); };
    return host;
}

EntryKind classify(const std::filesystem::path& path)
{
    // Only the final component is classified; a path ending in a separator has no file name and is
    // ignored.
    if (!path.has_filename())
        return {};
    return classify_name(path.filename().native());
}

std::vector<std::size_t> chunk_sizes(std::size_t candidates, unsigned processors)
{
    // Under 32 candidates or under two processors everything is one chunk, or no chunk at all for
    // zero candidates.
    if (candidates < parallel_minimum || processors < 2)
        return candidates == 0 ? std::vector<std::size_t> {} : std::vector<std::size_t> { candidates };
    const std::size_t workers = std::min(processors, most_workers);
    // Rounds up so every candidate is covered, e.g. 100 candidates on 12 processors use 8 workers
    // and chunk = 13, giving seven chunks of 13 and one of 9.
    const std::size_t chunk = (candidates + workers - 1) / workers;
    std::vector<std::size_t> sizes;
    for (std::size_t left = candidates; left > 0; left -= std::min(chunk, left))
        sizes.push_back(std::min(chunk, left));
    return sizes;
}

namespace detail {

// read_chunk gets the chunk index and whether it runs on the calling thread, and must tolerate
// being run concurrently for different chunks. A single chunk runs inline with no thread.
void run_chunks(std::size_t chunks, const std::function<void(std::size_t, bool)>& read_chunk)
{
    if (chunks == 1) {
        read_chunk(0, true);
        return;
    }
    // A worker that could not start, or that ended by an exception, leaves
    // its chunk to the calling thread; nothing is lost but time.
    std::vector<std::thread> workers(chunks);
    // A vector of char rather than bool gives each thread its own byte to write, instead of bits
    // packed into shared words.
    std::vector<char> failed(chunks, false);
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        try {
            workers[chunk] = std::thread([&read_chunk, &failed, chunk] {
                try {
                    read_chunk(chunk, false);
                } catch (...) {
                    failed[chunk] = true;
                }
            });
        } catch (const std::system_error&) {
            failed[chunk] = true;
        }
    }
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        // Each worker is joined before its flag is read, so a flag it set is visible here; the
        // chunk is then rerun on the calling thread.
        if (workers[chunk].joinable())
            workers[chunk].join();
        if (failed[chunk])
            read_chunk(chunk, true);
    }
}

std::expected<FolderScan, StoreError> scan_folder(const std::filesystem::path& folder, bool create)
{
    if (create) {
        // With create, a missing folder is made first, so a new library lists as empty instead of
        // failing.
        if (auto created = create_folder(folder); !created)
            return std::unexpected(created.error());
    }
    std::expected<FolderStream, StoreError> stream = open_folder(folder);
    if (!stream)
        return std::unexpected(stream.error());
    FolderNames names = read_names(stream->get());
    // Sorting makes the scan's order independent of the order the file system returns names in.
    std::sort(names.names.begin(), names.names.end());

    FolderScan scan;
    if (names.error)
        scan.failed.push_back({ folder, names.error.message() });
    for (const std::string& name : names.names) {
        const EntryKind entry = classify_name(name);
        switch (entry.kind) {
        case EntryKind::Case::Item:
            scan.candidates.push_back({ folder / name, entry.id });
            break;
        case EntryKind::Case::Misnamed:
            scan.misnamed.push_back(folder / name);
            break;
        case EntryKind::Case::Placeholder:
            scan.placeholders.push_back(folder / name);
            break;
        case EntryKind::Case::Ignored:
            break;
        }
    }
    return scan;
}

}

std::expected<bool, StoreError> Library::has_no_songs_or_services() const
{
    // Any entry classify_name does not ignore counts as content, including misnamed files and
    // placeholders. A folder that cannot be opened, such as a missing one, is an error, not
    // emptiness.
    for (const ItemFolder& folder : { songs_folder, services_folder }) {
        const std::filesystem::path path = root_ / folder.name;
        std::expected<FolderStream, StoreError> stream = open_folder(path);
        if (!stream)
            return std::unexpected(stream.error());
        const FolderNames names = read_names(stream->get());
        if (names.error)
            return std::unexpected(StoreError::io(names.error));
        for (const std::string& name : names.names) {
            if (classify_name(name).kind != EntryKind::Case::Ignored)
                return false;
        }
    }
    return true;
}

}
