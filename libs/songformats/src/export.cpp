/*
 * Writes songs as files. export_song creates the folder, turns the title into a file name and
 * claims a free name by exclusive create. It then writes the text to a hidden temporary file,
 * syncs it and renames it over the claimed empty file, then syncs the folder. On failure both
 * files are removed. export_library runs export_song for each song and stops at the first error.
 * Errors are read from errno after POSIX calls.
 */
#include "kelvra/songformats/export.hpp"

#include "kelvra/base/file_io.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/songformats/chordpro.hpp"
#include "kelvra/songformats/openlyrics.hpp"
#include "kelvra/songformats/plaintext.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra::songformats::song_export {

namespace fs = std::filesystem;

namespace {

std::error_code last_error()
{
    return std::error_code(errno, std::system_category());
}

// Strips trailing white space and dots alternately until neither is left: "Song. . " gives "Song".
std::string_view trim_dots_and_space_end(std::string_view text)
{
    while (true) {
        const std::string_view trimmed = lyrics::trim_end(text);
        if (!trimmed.empty() && trimmed.back() == '.') {
            text = trimmed.substr(0, trimmed.size() - 1);
            continue;
        }
        return trimmed;
    }
}

std::string_view trim_dots_and_space(std::string_view text)
{
    while (true) {
        const std::string_view trimmed = lyrics::trim_start(text);
        if (!trimmed.empty() && trimmed.front() == '.') {
            text = trimmed.substr(1);
            continue;
        }
        return trim_dots_and_space_end(trimmed);
    }
}

bool is_reserved_device(std::string_view name)
{
    // Only the part before the first dot counts, with trailing white space removed and ASCII
    // letters upper-cased: "con.txt" and "com1 " are reserved, "COM0" is not.
    std::string stem(lyrics::trim_end(name.substr(0, name.find('.'))));
    for (char& c : stem)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1'
        && stem[3] <= '9';
}

struct Reserved {
    fs::path path;
    std::size_t number = 1;
};

std::expected<Reserved, std::error_code> reserve_name(const fs::path& folder, std::string_view stem, std::string_view ext)
{
    // O_EXCL makes each claim atomic. An existing name moves on to the next number, and any other
    // error ends the search.
    for (std::size_t n = 1;; ++n) {
        const std::string name = n == 1 ? fmt::format("{}.{}", stem, ext) : fmt::format("{} ({}).{}", stem, n, ext);
        const fs::path path = folder / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return Reserved { path, n };
        }
        if (errno != EEXIST)
            return std::unexpected(last_error());
    }
}

// The temporary file is made anew and never through a link planted in its
// place: a stale one left by a crash is removed first.
std::expected<base::FileDescriptor, std::error_code> create_temporary(const fs::path& path)
{
    // After an EEXIST the stale file is unlinked and one more try is made; a failed unlink or any
    // other error returns errno.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return base::FileDescriptor(fd);
        if (errno != EEXIST || ::unlink(path.c_str()) != 0)
            break;
    }
    return std::unexpected(last_error());
}

std::expected<void, std::error_code> sync(int fd)
{
    // An interrupted fsync is retried.
    while (::fsync(fd) != 0)
        if (errno != EINTR)
            return std::unexpected(last_error());
    return {};
}

std::expected<void, std::error_code> write_over(const fs::path& temporary, const fs::path& target, std::string_view text)
{
    auto file = create_temporary(temporary);
    if (!file)
        return std::unexpected(file.error());
    if (const auto written = base::write_all(file->get(), text); !written)
        return std::unexpected(std::error_code(written.error(), std::system_category()));
    if (const auto synced = sync(file->get()); !synced)
        return synced;
    // The rename replaces the claimed placeholder in one step, so the target never holds partial
    // text.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return std::unexpected(last_error());
    const base::FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failed folder sync is ignored, since the file is already in place.
    if (folder.valid())
        (void)sync(folder.get());
    return {};
}

}

std::string_view extension(SongFileFormat format)
{
    switch (format) {
    case SongFileFormat::OpenLyrics:
        return "xml";
    case SongFileFormat::PlainText:
        return "txt";
    case SongFileFormat::ChordPro:
        break;
    }
    return "cho";
}

std::string song_text(const model::Song& song, SongFileFormat format)
{
    switch (format) {
    case SongFileFormat::OpenLyrics:
        return openlyrics::write(song);
    case SongFileFormat::PlainText:
        return plaintext::write_in(song, plaintext::detect_lang(song));
    case SongFileFormat::ChordPro:
        break;
    }
    return chordpro::write(song);
}

std::string sanitize_filename(std::string_view name)
{
    std::string replaced;
    while (!name.empty()) {
        const lyrics::Decoded c = lyrics::decode_first(name);
        // C0 controls, DEL and C1 controls are replaced, along with characters forbidden in
        // Windows file names.
        const bool control = c.c < 0x20 || (c.c >= 0x7F && c.c <= 0x9F);
        const bool forbidden = std::u32string_view(U"\"*/:<>?\\|").find(c.c) != std::u32string_view::npos;
        if (control || forbidden)
            replaced += '-';
        else
            replaced.append(name.substr(0, c.length));
        name.remove_prefix(c.length);
    }
    std::string_view kept = trim_dots_and_space(replaced);
    // Keeps at most 200 bytes, cutting only on a code point boundary.
    std::size_t cut = 0;
    while (cut < kept.size()) {
        const std::size_t length = lyrics::decode_first(kept.substr(cut)).length;
        if (cut + length > 200)
            break;
        cut += length;
    }
    // Trimmed again because the cut can leave a dot or a space at the end.
    std::string result(trim_dots_and_space_end(kept.substr(0, cut)));
    if (result.empty())
        result = "Untitled";
    // "CON" becomes "CON_".
    if (is_reserved_device(result))
        result += '_';
    return result;
}

std::expected<fs::path, std::error_code> export_song(const model::Song& song, const fs::path& folder, SongFileFormat format)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return std::unexpected(error);
    const std::string_view ext = extension(format);
    const auto reserved = reserve_name(folder, sanitize_filename(song.meta.title), ext);
    if (!reserved)
        return std::unexpected(reserved.error());
    const fs::path temporary
        = folder / fmt::format(".{}.{}.tmp", reserved->path.filename().string(), reserved->number);
    if (const auto written = write_over(temporary, reserved->path, song_text(song, format)); !written) {
        ::unlink(temporary.c_str());
        ::unlink(reserved->path.c_str());
        return std::unexpected(written.error());
    }
    return reserved->path;
}

std::expected<std::vector<fs::path>, std::error_code> export_library(
    const std::vector<model::Song>& songs, const fs::path& folder, SongFileFormat format)
{
    std::vector<fs::path> written;
    for (const model::Song& song : songs) {
        auto path = export_song(song, folder, format);
        if (!path)
            return std::unexpected(path.error());
        written.push_back(std::move(*path));
    }
    return written;
}

}
