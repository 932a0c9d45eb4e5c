/*
 * Copies media files into the library's media folder under a readable, unique name and returns
 * that name as "folder/file", relative to the media folder. import_media keeps the source's own
 * name and bytes. import_image first lets media::prepare_picture re-encode the picture and falls
 * back to import_media when it returns nothing. Both end in store_bytes, which tries stem, stem-2,
 * stem-3 and so on until it finds a free name or an existing file with identical bytes. New files
 * are written under a temporary name, synced, and then hard-linked into place, so an existing file
 * is never overwritten.
 */
#include "kelvra/appcore/canvas/canvas_media.hpp"

#include "saving/file_text.hpp"
#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/base/file_io.hpp"
#include "kelvra/media/picture.hpp"
#include "text/utf8.hpp"

#include <kelvra/base/atomic_write.hpp>
#include <kelvra/model/ids.hpp>

#include <fmt/format.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::appcore::canvas_edit {

namespace {

constexpr std::string_view fallback_stem = "bilde";

CoreError system_error(int error_number)
{
    return CoreError::io(base::system_error_text(error_number));
}

bool is_valid_utf8(std::string_view text)
{
    // The lead byte sets the slice length, and each slice must pass single_code_point. A sequence
    // cut off by the end of the text fails.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        if (at + length > text.size() || !single_code_point(text.substr(at, length)))
            return false;
        at += length;
    }
    return true;
}

// The source's file name when it is a usable one.
std::string file_name_of(const std::filesystem::path& source)
{
    const auto name = source.filename().string();
    // Names that are empty, "." or "..", or not valid UTF-8 are replaced by fallback_stem.
    if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name))
        return std::string(fallback_stem);
    return name;
}

std::expected<void, CoreError> check_size(const std::filesystem::path& source)
{
    struct stat info { };
    // The size is checked with stat before anything is read, so a file over media_size_limit is
    // refused without loading it.
    if (::stat(source.c_str(), &info) != 0)
        return std::unexpected(system_error(errno));
    if (static_cast<std::uint64_t>(info.st_size) > media_size_limit)
        return std::unexpected(CoreError::io("the file is too large"));
    return {};
}

std::string candidate_name(std::string_view stem, std::string_view ext, unsigned n)
{
    // For example, stem "photo" and ext ".jpg" give "photo.jpg" for n = 1 and "photo-2.jpg" for n
    // = 2.
    if (n == 1)
        return fmt::format("{}{}", stem, ext);
    return fmt::format("{}-{}{}", stem, n, ext);
}

// Writes all bytes to a new file and syncs it; fails without touching an
// existing file. Returns the error number, 0 on success.
int write_new_file(const std::filesystem::path& path, std::string_view bytes)
{
    // O_EXCL makes the open fail with EEXIST if the name already exists, so an existing file is
    // never opened for writing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    // A failed write or sync removes the partial file before the error number is returned.
    if (const auto written = base::write_all(fd, bytes); !written) {
        ::close(fd);
        ::unlink(path.c_str());
        return written.error();
    }
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return error;
    }
    ::close(fd);
    return 0;
}

enum class Outcome { Stored, Taken, Failed };

struct Attempt {
    Outcome outcome = Outcome::Failed;
    CoreError error;
};

// Puts the bytes under `target` unless the name is taken by then.
Attempt write_candidate(
    const std::filesystem::path& directory, const std::filesystem::path& target, std::string_view bytes)
{
    // A random temporary name in the same directory keeps link() on one volume.
    const auto temporary = directory / fmt::format(".{}.tmp", model::uuid_text(model::random_uuid()));
    if (const int error = write_new_file(temporary, bytes))
        return {Outcome::Failed, system_error(error)};

    // link() refuses an existing target with EEXIST, so the name is claimed atomically with the
    // full content already in place. The temporary is removed whether or not the link worked.
    const int linked = ::link(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
    ::unlink(temporary.c_str());
    if (linked == 0)
        return {Outcome::Stored, {}};
    if (linked == EEXIST)
        return {Outcome::Taken, {}};

    // A volume without hard links: write the final name directly.
    const int direct = write_new_file(target, bytes);
    if (direct == 0)
        return {Outcome::Stored, {}};
    if (direct == EEXIST)
        return {Outcome::Taken, {}};
    return {Outcome::Failed, system_error(direct)};
}

// Whether the existing file holds exactly these bytes.
std::expected<bool, CoreError> holds_bytes(
    const std::filesystem::path& path, std::uint64_t size, std::string_view bytes)
{
    // A size mismatch answers false without reading the file.
    if (size != bytes.size())
        return false;
    const auto existing = read_whole_file(path, media_size_limit);
    if (!existing)
        return std::unexpected(CoreError::io(base::to_string(existing.error())));
    return *existing == bytes;
}

}

std::expected<std::string, CoreError> store_bytes(const std::filesystem::path& library,
    std::string_view folder, std::string_view stem, std::string_view ext, std::string_view bytes)
{
    const auto directory = library / "media" / std::filesystem::path(std::string(folder));
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created)
        return std::unexpected(system_error(created.value()));

    // The loop ends only by returning a name or an error.
    for (unsigned n = 1;; ++n) {
        const auto name = candidate_name(stem, ext, n);
        const auto candidate = directory / name;
        if (is_evicted(candidate))
            continue;

        struct stat info { };
        // An existing file with the same bytes is reused instead of written again. A different one
        // moves on to the next number.
        if (::stat(candidate.c_str(), &info) == 0) {
            const auto same = holds_bytes(candidate, static_cast<std::uint64_t>(info.st_size), bytes);
            if (!same)
                return std::unexpected(same.error());
            if (*same)
                return fmt::format("{}/{}", folder, name);
            continue;
        }
        // Any stat failure other than a missing file stops the import.
        if (errno != ENOENT)
            return std::unexpected(system_error(errno));

        const auto attempt = write_candidate(directory, candidate, bytes);
        if (attempt.outcome == Outcome::Stored)
            return fmt::format("{}/{}", folder, name);
        // A Taken result means another writer claimed the name after the stat check, so the loop
        // tries the next number.
        if (attempt.outcome == Outcome::Failed)
            return std::unexpected(attempt.error);
    }
}

std::expected<std::string, CoreError> import_media(
    const std::filesystem::path& library, std::string_view folder, const std::filesystem::path& source)
{
    const auto name = file_name_of(source);
    const auto dot = name.rfind('.');
    // The name is split at its last dot, but a leading dot does not count. For example, "a.tar.gz"
    // gives "a.tar" and ".gz", while ".hidden" keeps the whole name as the stem with no extension.
    const bool splits = dot != std::string::npos && dot != 0;
    const auto stem = splits ? name.substr(0, dot) : name;
    const auto ext = splits ? name.substr(dot) : std::string();

    if (auto size = check_size(source); !size)
        return std::unexpected(size.error());
    const auto bytes = read_whole_file(source, media_size_limit);
    if (!bytes)
        return std::unexpected(CoreError::io(base::to_string(bytes.error())));
    return store_bytes(library, folder, stem, ext, *bytes);
}

std::expected<std::string, CoreError> import_image(
    const std::filesystem::path& library, const model::ItemId& presentation, const std::filesystem::path& source)
{
    const auto folder = "presentations/" + model::to_string(presentation);
    if (auto size = check_size(source); !size)
        return std::unexpected(size.error());
    const auto prepared = media::prepare_picture(source, media::prepared_width, media::prepared_height);
    if (!prepared)
        return std::unexpected(CoreError::io(media::to_string(prepared.error())));
    // An empty result from prepare_picture means the picture is stored as is, under its own name
    // and extension.
    if (!*prepared)
        return import_media(library, folder, source);

    const auto stem = source.filename().stem().string();
    // Prepared bytes get a new extension, so only the source's stem is kept, with fallback_stem
    // used when it is empty or not valid UTF-8.
    const bool usable = !stem.empty() && is_valid_utf8(stem);
    const auto ext = (*prepared)->png ? ".png" : ".jpg";
    return store_bytes(library, folder, usable ? stem : fallback_stem, ext, (*prepared)->bytes);
}

}
