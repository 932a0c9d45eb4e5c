#pragma once

// Reading song files for the import: finding what an XML file holds,
// reading text in whatever encoding a Windows or Mac machine wrote it, the
// three song importers and the user texts of their failures.

#include "kelvra/model/song.hpp"
#include "kelvra/songformats/error.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace kelvra::appcore {

enum class XmlKind { OpenLyrics, Zefania, Osis };

// What the root element of an XML text names; none for any other root.
std::optional<XmlKind> sniff_xml(std::string_view text);

// The same for the first 8192 bytes of a regular file; none when it cannot
// be read.
std::optional<XmlKind> sniff_xml_file(const std::filesystem::path& path);

// Song text files are refused above this size.
inline constexpr std::uint64_t max_song_file_bytes = 8 * 1024 * 1024;

// A song file's text as UTF-8, or the user text of why it could not be read.
// UTF-16 with a byte-order mark and UTF-8 are read as such; an XML file
// that is neither is read in the encoding its declaration names when that
// is known; anything else as Windows-1252. Only regular files are read, and
// a file holding control characters that no text holds is refused.
std::expected<std::string, std::string> read_text(const std::filesystem::path& path);

// The user text of an input/output error.
std::string io_reason(std::error_code error);

// The last component of the path for showing, or the whole path when it has
// no plain name.
std::string display_name(const std::filesystem::path& path);

// The file name without its last extension, trimmed; empty without a name.
std::string file_stem(const std::filesystem::path& path);

// The song importers: one song, or the user text of why there is none.
std::expected<model::Song, std::string> import_chordpro(const std::filesystem::path& path);
std::expected<model::Song, std::string> import_openlyrics(const std::filesystem::path& path);
std::expected<model::Song, std::string> import_plaintext(const std::filesystem::path& path);

std::string song_error(const songformats::SongFormatError& error);

// Whether two songs would be taken for the same one in the library: equal
// CCLI numbers (or both none) and titles equal ignoring case.
bool titles_clash(const model::Song& a, const model::Song& b);

// The titles of a library's songs, folded once, for giving imported songs
// titles of their own without comparing each with every song.
class SongTitles {
public:
    explicit SongTitles(std::span<const model::Song> library);

    // The song's own title when nothing clashes, else "{title} ({n})" with
    // the first n from 2 that does not clash.
    std::string unique_title(const model::Song& song) const;
    // A song that joined the library.
    void add(const model::Song& song);
    void add(const model::SongMeta& meta);

private:
    using Key = std::pair<std::optional<std::string>, std::string>; // CCLI number, folded title
    bool taken(const std::optional<std::string>& ccli, const std::string& title) const;

    std::set<Key> ascii_; // ASCII titles, ASCII case folded
    std::set<Key> ascii_normalized_; // ASCII titles, normalised and lower-cased
    std::set<Key> other_normalized_; // all other titles, likewise
};

std::string unique_title(const model::Song& song, std::span<const model::Song> library);

}
