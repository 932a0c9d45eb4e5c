/*
 * Imports a media file into the library: it checks the extension, the size and that the media can
 * be probed, copies the file into its own clips folder named by a fresh item id, writes a
 * thumbnail when one can be made, and saves the item. Copying tries a file clone first and falls
 * back to a copy in chunks that checks the cancel flag before each chunk; both write to a hidden
 * temporary name and rename it onto the target. A failure after the clip folder exists removes the
 * whole folder, and every failure comes back as translated text.
 */
#include "kelvra/appcore/media/import.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/file_io.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/media/media.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace kelvra::appcore {

namespace fs = std::filesystem;

namespace {

using Failure = std::unexpected<std::string>;

std::string text_of(std::string_view key)
{
    return std::string(i18n::t_in(i18n::current_language(), key));
}

std::string read_error(std::string_view error)
{
    return i18n::tf("import.error.read", { { "error", error } });
}

std::string system_text(int error_number)
{
    return std::error_code(error_number, std::system_category()).message();
}

// The import's text for a failed read of the source.
std::string io_reason(int error_number)
{
    // A missing file or folder and a refused access get their own messages; any other error shows
    // the system's text inside the read-error message.
    switch (error_number) {
    case ENOENT:
    case ENOTDIR:
        return text_of("import.error.not_found");
    case EACCES:
    case EPERM:
        return text_of("import.error.no_access");
    default:
        return read_error(system_text(error_number));
    }
}

std::string cancelled()
{
    return text_of("import.error.cancelled");
}

// A name's extension: what follows its last ".", unless that "." starts it.
std::optional<std::string_view> extension_of(std::string_view name)
{
    // "song.mp3" gives "mp3", "a.tar.gz" gives "gz", ".hidden" gives none, and "name." gives an
    // empty extension rather than none.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    return name.substr(dot + 1);
}

std::string_view stem_of(std::string_view name)
{
    // Follows the same dot rule as extension_of: "clip.final.mp4" gives "clip.final" and ".hidden"
    // stays whole.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The copy's name: no separators, no leading dots that would hide it.
std::string clip_file_name(const std::string& name)
{
    // "../a:b.mp4" becomes ".._a_b.mp4" and then "_a_b.mp4"; a name made only of dots becomes
    // "clip".
    std::string clip = name;
    for (char& c : clip) {
        if (c == '/' || c == ':' || c == '\\')
            c = '_';
    }
    clip.erase(0, clip.find_first_not_of('.'));
    return clip.empty() ? "clip" : clip;
}

std::expected<std::uint64_t, std::string> source_size(const fs::path& source)
{
    struct stat metadata {};
    // stat follows symbolic links, so this is the size of the file a link points to.
    if (::stat(source.c_str(), &metadata) != 0)
        return Failure(io_reason(errno));
    return static_cast<std::uint64_t>(metadata.st_size);
}

std::expected<void, std::string> sync_and_rename(int fd, const fs::path& temporary, const fs::path& target)
{
    // Flushing before the rename means the target never shows up with unwritten data; flushing the
    // folder afterwards keeps the rename itself.
    if (::fsync(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0)
        return Failure(read_error(system_text(errno)));
    const base::FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::fsync(folder.get()) != 0)
        return Failure(read_error(system_text(errno)));
    return {};
}

std::expected<base::FileDescriptor, std::string> open_source(const fs::path& source)
{
    // Input/output errors go through the same errno messages as stat; any other kind of failure is
    // shown with its own text.
    auto opened = base::open_regular_file(source);
    if (opened)
        return std::move(*opened);
    if (opened.error().kind == base::ReadError::Kind::Io)
        return Failure(io_reason(opened.error().error_number));
    return Failure(read_error(base::to_string(opened.error())));
}

std::expected<void, std::string> copy_by_hand(const fs::path& source, const fs::path& temporary,
                                              const fs::path& target, const std::atomic<bool>& cancel)
{
    const auto from = open_source(source);
    if (!from)
        return Failure(from.error());
    // O_EXCL makes this fail if the temporary name already exists, which is why copy_into removes
    // it before calling here.
    const base::FileDescriptor to(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!to.valid())
        return Failure(read_error(system_text(errno)));

    std::vector<char> chunk(media_copy_chunk);
    for (;;) {
        // The flag is checked before every read, so cancelling takes effect within one chunk.
        if (cancel.load())
            return Failure(cancelled());
        const ssize_t count = ::read(from->get(), chunk.data(), chunk.size());
        // A read interrupted by a signal is simply tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Failure(read_error(system_text(errno)));
        // End of file: the written copy is flushed and moved to its final name.
        if (count == 0)
            return sync_and_rename(to.get(), temporary, target);
        // The write error carries an errno value, turned into system text here.
        const auto written = base::write_all(to.get(), std::string_view(chunk.data(), static_cast<std::size_t>(count)));
        if (!written)
            return Failure(read_error(system_text(written.error())));
    }
}

void remove_folder(const fs::path& folder)
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

struct ClipPlace {
    fs::path folder;   // absolute
    std::string relative; // "clips/<id>", from the media folder
};

std::expected<void, std::string> make_clip(const fs::path& source, const ClipPlace& place,
                                           const std::string& clip_name, const std::atomic<bool>& cancel)
{
    std::error_code error;
    // An existing folder is no error here.
    fs::create_directories(place.folder, error);
    if (error)
        return Failure(read_error(error.message()));
    return copy_into(source, place.folder, clip_name, cancel);
}

std::optional<std::string> write_thumbnail(const fs::path& source, const fs::path& copy, model::MediaKind kind,
                                           const ClipPlace& place)
{
    // The thumbnail always has the same name inside the clip folder, and the item stores it
    // relative to the media folder.
    const fs::path thumbnail = place.folder / "thumb.png";
    const auto written = media::write_thumbnail(copy, kind == model::MediaKind::Audio, thumbnail);
    if (written)
        return place.relative + "/thumb.png";
    // A missing thumbnail does not stop the import: the reason is logged, any part-written file is
    // removed and the item gets no thumbnail.
    base::log("[media] no thumbnail for {}: {}", model::display_path(source), media::to_string(written.error()));
    std::error_code ignored;
    fs::remove(thumbnail, ignored);
    return std::nullopt;
}

}

// Each run of '-', '_' or whitespace becomes one space, runs at either end are dropped, and the
// first code point is upper-cased with root-locale rules: "  my_new-song " gives "My new song".
// Text made only of such characters gives an empty string.
std::string clean_title(std::string_view text)
{
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    icu::UnicodeString joined;
    bool pending_space = false;
    for (int32_t at = 0; at < input.length(); at = input.moveIndex32(at, 1)) {
        UChar32 c = input.char32At(at);
        if (c == '-' || c == '_' || u_isUWhiteSpace(c)) {
            pending_space = !joined.isEmpty();
            continue;
        }
        if (pending_space)
            joined.append(UChar32 { ' ' });
        pending_space = false;
        joined.append(c);
    }
    if (joined.isEmpty())
        return {};
    // Steps over one whole code point, so a first character outside the basic plane is upper-cased
    // whole.
    const int32_t first_end = joined.moveIndex32(0, 1);
    icu::UnicodeString first(joined, 0, first_end);
    first.toUpper(icu::Locale::getRoot());
    first.append(joined, first_end, joined.length() - first_end);
    std::string title;
    first.toUTF8String(title);
    return title;
}

std::expected<void, std::string> copy_into(const fs::path& source, const fs::path& folder, const std::string& name,
                                           const std::atomic<bool>& cancel)
{
    // The clone path does not look at the flag, so this is its only check.
    if (cancel.load())
        return Failure(cancelled());
    // The temporary file sits in the target's own folder with a leading dot, so it stays hidden
    // and the rename stays within one filesystem.
    const fs::path temporary = folder / ("." + name + ".tmp");
    const fs::path target = folder / name;
    if (media::clone_file(source, temporary)) {
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            return Failure(read_error(system_text(errno)));
        return {};
    }
    // A failed clone may have made the file; the copy must create it anew.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return copy_by_hand(source, temporary, target, cancel);
}

std::expected<model::MediaItem, std::string> import_media(const fs::path& source, const model::Library& library,
                                                          const std::atomic<bool>& cancel)
{
    const std::string name = model::display_path(source.filename());
    const auto extension = extension_of(name);
    // Only the extension decides whether a file is supported at all.
    const auto extension_kind = extension ? model::media_kind_for_extension(*extension) : std::nullopt;
    if (!extension_kind)
        return Failure(text_of("import.error.unsupported"));

    const auto size = source_size(source);
    if (!size)
        return Failure(size.error());
    // Too-large files are turned away before the slower probe.
    if (*size > media_import_limit)
        return Failure(i18n::tf("import.error.media_too_large", { { "max", "8" } }));

    const auto probe = media::probe(source);
    if (!probe)
        return Failure(i18n::tf("import.error.media_unreadable", { { "error", media::to_string(probe.error()) } }));

    model::MediaItem item;
    item.id = model::ItemId::generate();
    // A file is filed as audio when its extension says so or when the probe finds audio only, so a
    // video-extension file with no picture becomes audio.
    item.kind = *extension_kind == model::MediaKind::Audio || probe->audio_only ? model::MediaKind::Audio
                                                                                : model::MediaKind::Video;
    // The folder path is absolute; the relative form is what the item keeps, since media paths are
    // resolved from the media folder.
    const ClipPlace place { library.root() / "media" / "clips" / model::to_string(item.id),
                            "clips/" + model::to_string(item.id) };
    const std::string clip_name = clip_file_name(name);
    if (const auto copied = make_clip(source, place, clip_name, cancel); !copied) {
        remove_folder(place.folder);
        return Failure(copied.error());
    }

    const std::string title = clean_title(stem_of(name));
    // If cleaning leaves nothing, the clip file name is the title: "__.mp3" has stem "__", which
    // cleans to "", so the title is "__.mp3".
    item.title = title.empty() ? clip_name : title;
    item.file = place.relative + "/" + clip_name;
    // The original path is kept next to the copy.
    item.source = source.string();
    item.duration_ms = probe->duration_ms;
    item.size = probe->size;
    // The thumbnail is made from the copy in the library; the source path only appears in the log.
    item.thumbnail = write_thumbnail(source, place.folder / clip_name, item.kind, place);

    // A failed save removes the clip folder so no copied file is left without an item.
    if (const auto saved = library.save_media_item(item); !saved) {
        remove_folder(place.folder);
        return Failure(read_error(model::to_string(saved.error())));
    }
    return item;
}

}
