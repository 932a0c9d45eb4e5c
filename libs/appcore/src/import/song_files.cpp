/*
 * Reads song files into songs and builds the messages their failures show. Every importer goes
 * through read_text, which reads the file up to max_song_file_bytes, decodes it with decode_text
 * and rejects text holding control characters. The text then goes to the ChordPro, OpenLyrics or
 * plain-text parser, and a blank title is replaced by the file stem. sniff_xml and sniff_xml_file
 * tell OpenLyrics, Zefania and OSIS apart by the root element's local name alone. SongTitles
 * indexes a library's (CCLI number, title) pairs so unique_title can number a clashing title,
 * comparing titles without regard to case.
 */
#include "kelvra/appcore/import/song_files.hpp"

#include "import/read_error.hpp"
#include "import/text_decoding.hpp"
#include "text/ascii.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/file_io.hpp"
#include "kelvra/lyrics/normalize.hpp"
#include "kelvra/lyrics/parse.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/songformats/chordpro.hpp"
#include "kelvra/songformats/openlyrics.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <unistd.h>

namespace kelvra::appcore {

namespace fs = std::filesystem;

namespace {

// Control characters that no song text holds; binary data decodes to them.
bool holds_binary(std::string_view text)
{
    // Runs on decoded text, so bytes 0x80 and above from multi-byte characters never count; any C0
    // control other than tab, LF, VT, FF and CR marks the file as binary, e.g. a NUL byte.
    for (const char c : text) {
        const auto value = static_cast<unsigned char>(c);
        if (value < 0x20 && value != '\t' && value != '\n' && value != '\v' && value != '\f' && value != '\r')
            return true;
    }
    return false;
}

// Skips declarations, comments and processing instructions before the
// root element; none when the text ends first or holds something else.
std::optional<std::string_view> root_start(std::string_view text)
{
    while (true) {
        text = lyrics::trim_start(text);
        // An empty remainder or a lone '<' cannot start an element.
        if (text.size() < 2)
            return std::nullopt;
        std::size_t end = std::string_view::npos;
        // Processing instructions, the XML declaration among them, end at "?>"; comments end at
        // "-->".
        if (text.starts_with("<?")) {
            end = text.find("?>");
            if (end != std::string_view::npos)
                end += 2;
        } else if (text.starts_with("<!--")) {
            end = text.find("-->");
            if (end != std::string_view::npos)
                end += 3;
        } else if (text.starts_with("<!")) {
            // A DOCTYPE may hold an internal subset in brackets, where '>' does not end the
            // declaration; the depth never drops below zero on a stray ']'.
            int depth = 0;
            for (std::size_t i = 2; i < text.size() && end == std::string_view::npos; ++i) {
                if (text[i] == '[')
                    ++depth;
                else if (text[i] == ']')
                    depth = std::max(depth - 1, 0);
                else if (text[i] == '>' && depth == 0)
                    end = i + 1;
            }
        } else if (text.front() == '<') {
            // Returns the text after the root's '<', e.g. `<?xml ...?> <!-- x --> <song ...>`
            // yields `song ...>`.
            return text.substr(1);
        } else {
            // Text before any element, or an unterminated construct above, means no root is found.
            return std::nullopt;
        }
        if (end == std::string_view::npos)
            return std::nullopt;
        text.remove_prefix(end);
    }
}

bool is_plain_name(const fs::path& name)
{
    return !name.empty() && name != "." && name != "..";
}

// The preferred language of a song in several: the interface's.
std::optional<std::string> preferred_language()
{
    return i18n::current_language() == i18n::Lang::En ? "en" : "nb";
}

std::expected<model::Song, std::string> titled(
    std::expected<model::Song, songformats::SongFormatError> song, const fs::path& path)
{
    if (!song)
        return std::unexpected(song_error(song.error()));
    // Only a blank title is replaced, and file_stem may itself return empty for a path with no
    // plain file name.
    if (lyrics::trim(song->meta.title).empty())
        song->meta.title = file_stem(path);
    return std::move(*song);
}

bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Titles are compared byte by byte ignoring ASCII case when both are ASCII,
// else normalised and lower-cased.
std::string folded(std::string_view title)
{
    return lyrics::to_lower(lyrics::normalize(title));
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    // An all-ASCII pair is compared by lower-casing only; if either side holds non-ASCII text,
    // both are normalised and lower-cased.
    if (is_ascii(a) && is_ascii(b))
        return ascii_lower(std::string(a)) == ascii_lower(std::string(b));
    return folded(a) == folded(b);
}

}

std::string read_failure(std::string_view error)
{
    return i18n::tf("import.error.read", { { "error", error } });
}

std::string read_error_text(const base::ReadError& error)
{
    // Too-large and not-regular failures put their reason inside the read message; I/O failures go
    // to io_reason, which has its own texts for missing and forbidden files.
    switch (error.kind) {
    case base::ReadError::Kind::TooLarge:
        return read_failure(i18n::t_in(i18n::current_language(), "import.error.too_large"));
    case base::ReadError::Kind::NotRegular:
        return read_failure(i18n::t_in(i18n::current_language(), "import.error.not_a_file"));
    case base::ReadError::Kind::Io:
        break;
    }
    return io_reason(std::error_code(error.error_number, std::system_category()));
}

std::optional<XmlKind> sniff_xml(std::string_view text)
{
    // Every leading copy of the three-byte mark is skipped, not just the first.
    while (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const auto root = root_start(text);
    if (!root)
        return std::nullopt;
    std::size_t end = 0;
    // The root's name runs up to white space, '/' or '>', stepping by whole decoded characters.
    while (end < root->size()) {
        const lyrics::Decoded c = lyrics::decode_first(root->substr(end));
        if (lyrics::is_white_space(c.c) || c.c == U'/' || c.c == U'>')
            break;
        end += c.length;
    }
    const std::string_view name = root->substr(0, end);
    const std::size_t colon = name.rfind(':');
    // Only the local name after the last colon counts, ASCII-lowered: `<ol:Song` gives "song" and
    // so OpenLyrics.
    const std::string local = ascii_lower(std::string(colon == std::string_view::npos ? name : name.substr(colon + 1)));
    if (local == "song")
        return XmlKind::OpenLyrics;
    if (local == "xmlbible")
        return XmlKind::Zefania;
    if (local == "osis")
        return XmlKind::Osis;
    return std::nullopt;
}

std::optional<XmlKind> sniff_xml_file(const fs::path& path)
{
    const auto file = base::open_regular_file(path);
    if (!file)
        return std::nullopt;
    // Only the first 8192 bytes are read; short reads are continued and EINTR is retried, while
    // any other read error gives no kind.
    std::array<char, 8192> head {};
    std::size_t filled = 0;
    while (filled < head.size()) {
        const ssize_t got = ::read(file->get(), head.data() + filled, head.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // The head is made valid UTF-8 without decode_text, so a character cut at the 8192-byte edge
    // becomes a replacement character instead of spoiling the sniff.
    return sniff_xml(lossy_utf8(std::string_view(head.data(), filled)));
}

std::expected<std::string, std::string> read_text(const fs::path& path)
{
    // Files over max_song_file_bytes or that are not regular fail here, before any decoding.
    const auto bytes = base::read_regular_file(path, max_song_file_bytes);
    if (!bytes)
        return std::unexpected(read_error_text(bytes.error()));
    std::string text = decode_text(*bytes);
    if (holds_binary(text))
        return std::unexpected(read_failure(i18n::t_in(i18n::current_language(), "import.error.not_text")));
    return text;
}

std::string io_reason(std::error_code error)
{
    if (error == std::errc::no_such_file_or_directory)
        return std::string(i18n::t_in(i18n::current_language(), "import.error.not_found"));
    // Missing and forbidden files get a bare localised reason; every other error is wrapped in the
    // read message with the system's text.
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return std::string(i18n::t_in(i18n::current_language(), "import.error.no_access"));
    return read_failure(error.message());
}

std::string display_name(const fs::path& path)
{
    const fs::path name = path.filename();
    // E.g. "/songs/Hymn.cho" shows as "Hymn.cho", while "/songs/" has an empty file name and is
    // shown whole.
    return lossy_utf8(is_plain_name(name) ? name.native() : path.native());
}

std::string file_stem(const fs::path& path)
{
    const fs::path name = path.filename();
    if (!is_plain_name(name))
        return {};
    // E.g. " Hymn .txt" gives "Hymn"; bytes that are not UTF-8 become replacement characters.
    return std::string(lyrics::trim(lossy_utf8(name.stem().native())));
}

std::string song_error(const songformats::SongFormatError& error)
{
    if (error.kind == songformats::SongFormatError::Kind::NoLyrics)
        return std::string(i18n::t_in(i18n::current_language(), "import.error.no_lyrics"));
    return songformats::to_string(error);
}

std::expected<model::Song, std::string> import_chordpro(const fs::path& path)
{
    const auto text = read_text(path);
    if (!text)
        return std::unexpected(text.error());
    return titled(songformats::chordpro::parse(*text), path);
}

std::expected<model::Song, std::string> import_openlyrics(const fs::path& path)
{
    const auto text = read_text(path);
    if (!text)
        return std::unexpected(text.error());
    return titled(songformats::openlyrics::parse_with(*text, preferred_language()), path);
}

std::expected<model::Song, std::string> import_plaintext(const fs::path& path)
{
    const auto text = read_text(path);
    if (!text)
        return std::unexpected(text.error());
    const lyrics::ParsedSong parsed = lyrics::parse_with(*text, true);
    // A text with no sections has no lyrics to import, whatever else it held.
    if (parsed.sections.empty())
        return std::unexpected(std::string(i18n::t_in(i18n::current_language(), "import.error.no_lyrics")));
    // A title found by the parser wins over the file stem.
    return parsed.into_song(parsed.title ? *parsed.title : file_stem(path));
}

bool titles_clash(const model::Song& a, const model::Song& b)
{
    // Two songs without a CCLI number share the empty value and clash on title alone, while
    // differing CCLI numbers keep equal titles apart.
    return a.meta.ccli_number == b.meta.ccli_number && equal_ignoring_case(a.meta.title, b.meta.title);
}

SongTitles::SongTitles(std::span<const model::Song> library)
{
    for (const model::Song& song : library)
        add(song);
}

void SongTitles::add(const model::Song& song)
{
    add(song.meta);
}

void SongTitles::add(const model::SongMeta& meta)
{
    // ASCII titles go into both sets so a non-ASCII query can still meet their folded form;
    // non-ASCII titles are stored folded only.
    const std::string& title = meta.title;
    if (is_ascii(title)) {
        ascii_.emplace(meta.ccli_number, ascii_lower(title));
        ascii_normalized_.emplace(meta.ccli_number, folded(title));
    } else {
        other_normalized_.emplace(meta.ccli_number, folded(title));
    }
}

bool SongTitles::taken(const std::optional<std::string>& ccli, const std::string& title) const
{
    // An ASCII query checks the cheap lower-cased set, and folds only when some non-ASCII title
    // exists that the folded form could match.
    if (is_ascii(title))
        return ascii_.contains({ ccli, ascii_lower(title) })
            || (!other_normalized_.empty() && other_normalized_.contains({ ccli, folded(title) }));
    const Key key { ccli, folded(title) };
    return other_normalized_.contains(key) || ascii_normalized_.contains(key);
}

std::string SongTitles::unique_title(const model::Song& song) const
{
    const std::string& title = song.meta.title;
    // The returned title is not recorded, so add must be called with the renamed song for later
    // calls to see it.
    if (!taken(song.meta.ccli_number, title))
        return title;
    for (std::uint64_t n = 2;; ++n) {
        // Counts up from 2: with "Hymn" and "hymn (2)" under the same CCLI number, "Hymn" becomes
        // "Hymn (3)".
        std::string candidate = fmt::format("{} ({})", title, n);
        if (!taken(song.meta.ccli_number, candidate))
            return candidate;
    }
}

std::string unique_title(const model::Song& song, std::span<const model::Song> library)
{
    // Builds a fresh index from the whole library on each call.
    return SongTitles(library).unique_title(song);
}

}
