// The image folders of imported decks: staging a new image set, committing
// it beside the deck's file, repairing what an interrupted import left, and
// collecting image sets that nothing references any more.

#include "kelvra/model/store.hpp"
#include "store_internal.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/model/deck.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace kelvra::model {

namespace {

// Staging folders inside a deck's image root take this prefix followed by a random UUID. Because
// the name begins with a dot, gc_deck_media skips them.
constexpr std::string_view staging_prefix = ".staging-";

// The file name a slide's image ends in: the text after its last "/".
std::string_view image_file_name(std::string_view image)
{
    // A stored path such as "decks/<id>/<version>/004.png" reduces to "004.png"; a name without a
    // slash is returned whole.
    const std::size_t slash = image.rfind('/');
    return slash == std::string_view::npos ? image : image.substr(slash + 1);
}

// The entry names of a folder, or nothing when it cannot be listed.
std::optional<std::vector<std::string>> folder_names(const std::filesystem::path& folder)
{
    // The deleter closes the stream on every return, so an early return cannot leak the handle.
    struct Closer {
        void operator()(DIR* stream) const { ::closedir(stream); }
    };
    const std::unique_ptr<DIR, Closer> stream(::opendir(folder.c_str()));
    if (!stream)
        return std::nullopt;
    std::vector<std::string> names;
    // readdir returns null at the end of the listing and also on a read error, so either one ends
    // the loop.
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

bool is_folder(const std::filesystem::path& path)
{
    // Any error, such as a missing path, counts as not a folder.
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// A deck's image file names, or none when there is no deck.
using ImageNames = std::optional<std::vector<std::string>>;

// This always yields a list, which is empty for a deck with no slides. The nullopt case of
// ImageNames comes only from callers that have no deck.
ImageNames image_names(const Deck& deck)
{
    std::vector<std::string> names;
    for (const DeckSlide& slide : deck.slides)
        names.emplace_back(image_file_name(slide.image));
    return names;
}

// Whether the folder holds a regular file for every slide image of the deck;
// without a deck any folder does.
bool holds_all_images(const ImageNames& names, const std::filesystem::path& folder)
{
    // A missing folder fails even when no deck names are given.
    if (!is_folder(folder))
        return false;
    if (!names)
        return true;
    for (const std::string& name : *names) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(folder / name, ignored))
            return false;
    }
    return true;
}

// A deck file that is there but cannot be read, as against one that is
// missing or damaged.
bool unreadable(const StoreError& error)
{
    // A missing deck file does not count as unreadable, so recover_old_swap goes on without image
    // names in that case.
    return error.kind == StoreError::Kind::Io && error.code != std::errc::no_such_file_or_directory;
}

std::optional<std::chrono::system_clock::time_point> modified_at(const std::filesystem::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    // lstat gives a link's own time, not its target's. The seconds and nanoseconds of the
    // modification time are summed and then cast to the clock's tick.
    const auto since_epoch = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

}

DeckMediaStaging::DeckMediaStaging(std::filesystem::path dir, ItemId deck_id)
    : dir_(std::move(dir))
    , deck_id_(deck_id)
{
}

// The moved-from object keeps an empty dir_, so its abandon does nothing and only one owner can
// remove the folder.
DeckMediaStaging::DeckMediaStaging(DeckMediaStaging&& other) noexcept
    : dir_(std::exchange(other.dir_, {}))
    , deck_id_(other.deck_id_)
    , committed_(other.committed_)
{
}

DeckMediaStaging& DeckMediaStaging::operator=(DeckMediaStaging&& other) noexcept
{
    if (this != &other) {
        // The folder this object held is removed first, unless it was committed, before the
        // other's folder is taken over.
        abandon();
        dir_ = std::exchange(other.dir_, {});
        deck_id_ = other.deck_id_;
        committed_ = other.committed_;
    }
    return *this;
}

DeckMediaStaging::~DeckMediaStaging()
{
    abandon();
}

void DeckMediaStaging::abandon()
{
    // A committed folder is now the deck's live version and must stay. An empty dir_ marks an
    // object that was moved from or already abandoned.
    if (committed_ || dir_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
}

std::filesystem::path Library::deck_root_dir(const ItemId& deck_id) const
{
    return root_ / "media" / "decks" / to_string(deck_id);
}

std::expected<DeckMediaStaging, StoreError> Library::stage_deck_media(const ItemId& deck_id) const
{
    const std::filesystem::path deck_root = deck_root_dir(deck_id);
    if (auto created = detail::create_folder(deck_root); !created)
        return std::unexpected(created.error());
    // The deck root is created first so that mkdir can succeed beneath it. The random UUID keeps
    // different stagings of the same deck apart.
    std::filesystem::path dir = deck_root / (std::string(staging_prefix) + uuid_text(random_uuid()));
    // mkdir fails when the name already exists, so two stagings never share one folder.
    if (::mkdir(dir.c_str(), 0777) != 0)
        return std::unexpected(StoreError::io(last_error()));
    return DeckMediaStaging(std::move(dir), deck_id);
}

std::expected<Deck, StoreError> Library::commit_deck(const Deck& deck, DeckMediaStaging staging) const
{
    // Images staged for one deck must not be committed under another deck's id.
    if (staging.deck_id() != deck.id)
        return std::unexpected(StoreError::io(std::make_error_code(std::errc::invalid_argument),
                                              "staging belongs to a different deck"));
    const std::string version = uuid_text(random_uuid());
    const std::filesystem::path version_dir = deck_root_dir(deck.id) / version;
    // The rename moves the staged folder into place as a new version folder. The staging is marked
    // committed only once the rename succeeds, so after a failed rename the destructor still
    // removes the staged folder.
    if (::rename(staging.dir().c_str(), version_dir.c_str()) != 0)
        return std::unexpected(StoreError::io(last_error()));
    staging.committed_ = true;

    Deck stored = deck;
    // Image paths are pointed into the new version: a slide image "tmp/004.png" becomes
    // "decks/<id>/<version>/004.png", which is relative to media.
    const std::string prefix = "decks/" + to_string(deck.id) + "/" + version + "/";
    for (DeckSlide& slide : stored.slides)
        slide.image = prefix + std::string(image_file_name(slide.image));
    // If the deck file cannot be saved, the new version folder is removed, so no unreferenced
    // images are left behind; older version folders are not touched.
    if (auto saved = save_deck(stored); !saved) {
        std::error_code ignored;
        std::filesystem::remove_all(version_dir, ignored);
        return std::unexpected(saved.error());
    }
    return stored;
}

// Clears leftovers under media/decks and is run by Library::open. At the top level, dot entries
// are either staging folders, which are removed, or ".<id>.old-…" folders, which go to
// recover_old_swap. Inside each deck root, any staging folder is removed.
void Library::recover_deck_media() const
{
    const std::filesystem::path decks = root_ / "media" / "decks";
    if (!inside_library(decks))
        return;
    const auto names = folder_names(decks);
    if (!names)
        return;
    for (const std::string& name : *names) {
        const std::filesystem::path path = decks / name;
        if (name.starts_with('.')) {
            const std::string_view rest = std::string_view(name).substr(1);
            // The prefix is searched anywhere after the first dot, so both "..staging-…" and
            // ".<id>.staging-…" are removed.
            if (rest.find(staging_prefix) != std::string_view::npos)
                remove_logged(path);
            else if (const std::size_t old = rest.find(".old-"); old != std::string_view::npos)
                recover_old_swap(decks, std::string(rest.substr(0, old)), path);
            continue;
        }
        // A deck's image root that is a link out of the library is left alone.
        if (!is_folder(path) || !inside_library(path))
            continue;
        // A deck root that cannot be listed is treated as empty.
        for (const std::string& entry : folder_names(path).value_or(std::vector<std::string> {})) {
            if (entry.starts_with(staging_prefix))
                remove_logged(path / entry);
        }
    }
}

// An image swap of the older layout put the deck's images aside as
// ".<id>.old-…" before moving new ones in; whichever folder holds every image
// the deck's file names is kept.
void Library::recover_old_swap(const std::filesystem::path& decks, const std::string& id_text,
                               const std::filesystem::path& old_folder) const
{
    const std::filesystem::path live = decks / id_text;
    ImageNames names;
    // An id that does not parse, or a deck file that is missing or damaged, leaves names unset.
    // With names unset, any existing folder counts as complete.
    if (const auto id = parse_uuid(id_text)) {
        const std::expected<Deck, StoreError> deck = load_deck(ItemId { *id });
        if (deck) {
            names = image_names(*deck);
        } else if (unreadable(deck.error())) {
            // Which images the deck names cannot be known: nothing is removed.
            base::log("[library] deck {}: {}; interrupted image swap left {}; kept", id_text,
                      to_string(deck.error()), display_path(old_folder));
            return;
        }
    }
    // The live folder is preferred: when it already holds every image, the folder that was put
    // aside is surplus.
    if (holds_all_images(names, live)) {
        remove_logged(old_folder);
        return;
    }
    // If neither folder is known to be complete, both are kept and only a log line is written.
    if (!holds_all_images(names, old_folder)) {
        base::log("[library] deck {}: interrupted image swap left {}; kept", id_text, display_path(old_folder));
        return;
    }
    std::error_code error;
    // An incomplete live folder is removed first, because rename does not replace a non-empty
    // directory.
    if (std::filesystem::exists(live, error))
        remove_logged(live);
    if (::rename(old_folder.c_str(), live.c_str()) != 0) {
        base::log("[library] deck {}: cannot restore {}: {}", id_text, display_path(old_folder),
                  last_error().message());
        return;
    }
    base::log("[library] deck {}: restored its images after an interrupted import", id_text);
}

// Removes and counts the entries under each listed deck's image root that no slide image and no
// path in keep lies inside. Dot entries are skipped. An entry is removed only when its
// modification time is known, not in the future, and at least grace old.
std::size_t Library::gc_deck_media(std::span<const Deck> decks, std::span<const std::filesystem::path> keep,
                                   std::chrono::seconds grace) const
{
    // When the host supplies a clock, it replaces the system clock.
    const auto now = host_.now ? host_.now() : std::chrono::system_clock::now();
    const std::filesystem::path media = root_ / "media";
    std::size_t removed = 0;
    for (const Deck& deck : decks) {
        const std::filesystem::path deck_root = deck_root_dir(deck.id);
        // Only what lies inside the library is ever removed.
        if (!inside_library(deck_root))
            continue;
        const auto names = folder_names(deck_root);
        if (!names)
            continue;
        std::vector<std::filesystem::path> referenced;
        for (const DeckSlide& slide : deck.slides) {
            const std::filesystem::path image = slide.image;
            // Relative image paths are resolved under media, as resolve_media_path does; absolute
            // ones are used as they are.
            referenced.push_back(image.is_absolute() ? image : media / image);
        }
        const auto spared = [&](const std::filesystem::path& entry) {
            // An entry is spared when a referenced or kept path lies inside it:
            // media/decks/<id>/v1 is spared by the image media/decks/<id>/v1/001.png.
            const auto holds = [&](const std::filesystem::path& path) { return lies_inside(path, entry); };
            return std::ranges::any_of(referenced, holds) || std::ranges::any_of(keep, holds);
        };
        for (const std::string& name : *names) {
            const std::filesystem::path entry = deck_root / name;
            if (name.starts_with('.') || spared(entry))
                continue;
            const auto modified = modified_at(entry);
            // With a grace of 60 s, an entry modified 30 s ago is kept, and so is one whose time
            // lies in the future.
            if (!modified || *modified > now || now - *modified < grace)
                continue;
            if (const std::error_code error = remove_entry(entry)) {
                base::log("[library] cannot remove {}: {}", display_path(entry), error.message());
                continue;
            }
            ++removed;
        }
    }
    return removed;
}

}
