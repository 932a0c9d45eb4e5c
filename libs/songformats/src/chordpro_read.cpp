/*
 * Reads ChordPro text into a Song. parse strips a UTF-8 byte order mark and splits the text at
 * line feeds, dropping a trailing carriage return from each line. It feeds each line to
 * Parser::line with its number counted from 1, then calls finish_song once. The parser writes
 * metadata directives into the song and gathers lyric lines into an open section, which is either
 * explicit, from a start_of_ directive, or loose, ended by a blank line. Closed sections go into
 * sections_ and their sung order, including chorus repeats, goes into order_; tab, grid and
 * similar blocks are skipped whole.
 */
#include "kelvra/songformats/chordpro.hpp"

#include "numbers.hpp"

#include "kelvra/lyrics/headers.hpp"
#include "kelvra/lyrics/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra::songformats::chordpro {

using model::ChordAt;
using model::Section;
using model::SectionKind;
using model::Song;

namespace {

using Kind = SectionKind::Case;

// The section kind a directive asked for; Part covers every start_of_ environment other than
// verse, chorus and bridge.
enum class Requested { Verse, Chorus, Bridge, Part };

// A section being gathered; chords runs parallel to lines, holding one vector per lyric line.
struct Open {
    Requested kind = Requested::Verse;
    std::string label;
    std::vector<std::string> lines;
    std::vector<std::vector<ChordAt>> chords;
};

// Environments whose content is not lyrics; everything up to their end directive is ignored.
bool is_skip_block(std::string_view name)
{
    return name == "tab" || name == "grid" || name == "abc" || name == "ly" || name == "svg"
        || name == "textblock";
}

// Upper-cases only the first code point, so "intro" becomes "Intro" while the rest keeps its case.
std::string capitalize(std::string_view text)
{
    const lyrics::Decoded first = lyrics::decode_first(text);
    return lyrics::to_upper(text.substr(0, first.length)) + std::string(text.substr(first.length));
}

// The system's own lists count sections from 1; a good piece stands for
// its index.
std::optional<std::size_t> list_index(std::string_view piece)
{
    // Zero is rejected because lists count from 1; "3" gives index 2.
    const auto number = read_unsigned(lyrics::trim(piece), std::numeric_limits<std::uint64_t>::max());
    if (!number || *number == 0)
        return std::nullopt;
    return static_cast<std::size_t>(*number - 1);
}

// Every comma splits, and empty pieces are kept: "" gives one empty piece and "1,,2" gives three.
std::vector<std::string_view> split_commas(std::string_view value)
{
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t comma = value.find(',');
        pieces.push_back(value.substr(0, comma));
        if (comma == std::string_view::npos)
            return pieces;
        value.remove_prefix(comma + 1);
    }
}

// Bad pieces are dropped: "1, x, 3" gives {0, 2}.
std::vector<std::size_t> lenient_list(std::string_view value)
{
    std::vector<std::size_t> indexes;
    for (const std::string_view piece : split_commas(value))
        if (const auto index = list_index(piece))
            indexes.push_back(*index);
    return indexes;
}

// One bad piece rejects the whole list. An empty value also fails, because its single empty piece
// does not parse.
std::optional<std::vector<std::size_t>> strict_list(std::string_view value)
{
    std::vector<std::size_t> indexes;
    for (const std::string_view piece : split_commas(value)) {
        const auto index = list_index(piece);
        if (!index)
            return std::nullopt;
        indexes.push_back(*index);
    }
    return indexes;
}

struct Directive {
    std::string name; // lower-cased
    std::string value;
};

// The line starts with "{"; none when it has no closing brace.
std::optional<Directive> split_directive(std::string_view line)
{
    // The last closing brace ends the directive, so braces inside the value survive; any text
    // after it is ignored.
    const std::size_t close = line.rfind('}');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Skips the opening brace. The name ends at the first colon or white space: "{title: Amazing}"
    // gives name "title" and value "Amazing", and "{start_of_verse Verse 2}" gives value "Verse
    // 2".
    const std::string_view inside = lyrics::trim(line.substr(1, close - 1));
    std::size_t name_end = 0;
    while (name_end < inside.size()) {
        const lyrics::Decoded c = lyrics::decode_first(inside.substr(name_end));
        if (c.c == U':' || lyrics::is_white_space(c.c))
            break;
        name_end += c.length;
    }
    std::string_view value = inside.substr(name_end);
    while (!value.empty() && value.front() == ':')
        value.remove_prefix(1);
    return Directive { lyrics::to_lower(inside.substr(0, name_end)), std::string(lyrics::trim(value)) };
}

struct LyricText {
    std::string text;
    std::vector<ChordAt> chords;
};

// Offsets count code points of the kept text, not bytes. "[G]Amazing [D]grace" gives the text
// "Amazing grace" with G at offset 0 and D at offset 8. Empty brackets are dropped, and a '[' with
// no later ']' stays as text.
LyricText read_lyric(std::string_view line)
{
    LyricText out;
    std::uint64_t offset = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        // A backslash makes the next code point literal text; a backslash at the very end of the
        // line falls through and is kept as text.
        if (c == '\\' && at + 1 < line.size()) {
            const auto escaped = lyrics::decode_first(line.substr(at + 1));
            out.text.append(line.substr(at + 1, escaped.length));
            ++offset;
            at += 1 + escaped.length;
            continue;
        }
        if (c == '[') {
            const std::size_t close = line.find(']', at + 1);
            if (close != std::string_view::npos) {
                const std::string_view name = lyrics::trim(line.substr(at + 1, close - at - 1));
                if (!name.empty())
                    out.chords.push_back(ChordAt { offset, std::string(name) });
                at = close + 1;
                continue;
            }
        }
        const std::size_t length = lyrics::decode_first(line.substr(at)).length;
        out.text.append(line.substr(at, length));
        ++offset;
        at += length;
    }
    return out;
}

// Call line for each line in order, then finish_song once; finish_song moves the sections out.
class Parser {
public:
    std::expected<void, SongFormatError> line(std::string_view raw, std::size_t number);
    std::expected<Song, SongFormatError> finish_song();

private:
    Song& song();
    void start(Requested kind, std::string label);
    void finish_open();
    void finish(Open open);
    std::uint8_t next_number(Kind kind) const;
    void act(const Directive& directive);
    void repeat_chorus(std::string_view label);
    void lyric(std::string_view line);

    // Created only on first use, by a metadata directive or by finish_song.
    std::optional<Song> song_;
    std::vector<Section> sections_;
    // Indexes into sections_ in sung order; a chorus repeat adds an index already present.
    std::vector<std::size_t> order_;
    std::vector<std::size_t> stage_only_;
    // Absent when the file has no x_arrangement directive or when strict_list rejected it.
    std::optional<std::vector<std::size_t>> arrangement_;
    // The two are never both open: loose_ is made only while no explicit section is open, and
    // start closes loose_ before opening an explicit one.
    std::optional<Open> explicit_;
    std::optional<Open> loose_;
    bool skipping_ = false;
};

Song& Parser::song()
{
    if (!song_)
        song_ = Song::create({});
    return *song_;
}

void Parser::finish_open()
{
    if (explicit_)
        finish(*std::exchange(explicit_, std::nullopt));
    if (loose_)
        finish(*std::exchange(loose_, std::nullopt));
}

void Parser::start(Requested kind, std::string label)
{
    finish_open();
    explicit_ = Open { kind, std::move(label), {}, {} };
}

std::uint8_t Parser::next_number(Kind kind) const
{
    // Counts the closed sections of the kind and caps the result at 255 so it fits in uint8_t.
    const auto count = std::count_if(sections_.begin(), sections_.end(),
        [&](const Section& section) { return section.kind.kind == kind; });
    return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(count + 1, 255));
}

void Parser::finish(Open open)
{
    // A section with no kept lines is dropped and gets no entry in order_.
    if (open.lines.empty())
        return;
    std::optional<SectionKind> detected;
    if (!open.label.empty())
        if (auto header = lyrics::detect_header(open.label))
            detected = std::move(header->kind);

    Section section;
    section.id = model::SectionId::generate();
    section.label = open.label;
    // A detected header of the requested kind keeps its own kind and number. Otherwise the section
    // is numbered by count: an unlabeled first verse is "Verse 1", while choruses are "Chorus" and
    // then "Chorus 2".
    const auto numbered = [&](Kind kind, std::string_view word, bool number_first) {
        if (detected && detected->kind == kind) {
            section.kind = *detected;
            return;
        }
        const std::uint8_t number = next_number(kind);
        section.kind = SectionKind { kind, number, {} };
        if (section.label.empty())
            section.label = number_first || number > 1 ? fmt::format("{} {}", word, number) : std::string(word);
    };
    switch (open.kind) {
    case Requested::Verse:
        numbered(Kind::Verse, "Verse", true);
        break;
    case Requested::Chorus:
        numbered(Kind::Chorus, "Chorus", false);
        break;
    case Requested::Bridge:
        numbered(Kind::Bridge, "Bridge", false);
        break;
    case Requested::Part:
        // A part takes whatever kind its label reads as a header, else Other carrying the label.
        section.kind = detected ? *detected : SectionKind { Kind::Other, 0, open.label };
        break;
    }
    section.lines = std::move(open.lines);
    // Chords are stored only when some line has at least one; otherwise section.chords stays as
    // default-constructed.
    const bool any_chord = std::any_of(open.chords.begin(), open.chords.end(),
        [](const auto& chords) { return !chords.empty(); });
    if (any_chord)
        section.chords = std::move(open.chords);
    // The current size is the index the section is about to take.
    order_.push_back(sections_.size());
    sections_.push_back(std::move(section));
}

// Searches backward through closed choruses. A matching label wins; otherwise the latest chorus is
// used. Choruses always receive a label when closed, so an empty value repeats the latest one, and
// with no chorus at all nothing is added.
void Parser::repeat_chorus(std::string_view label)
{
    std::optional<std::size_t> found;
    for (std::size_t i = sections_.size(); i-- > 0;) {
        if (sections_[i].kind.kind != Kind::Chorus)
            continue;
        if (!found)
            found = i;
        if (sections_[i].label == label) {
            found = i;
            break;
        }
    }
    if (found)
        order_.push_back(*found);
}

void Parser::act(const Directive& directive)
{
    const std::string& name = directive.name;
    const std::string& value = directive.value;
    const auto optional_value = [&]() -> std::optional<std::string> {
        return value.empty() ? std::nullopt : std::optional(value);
    };
    if (name == "t" || name == "title") {
        song().meta.title = value;
    } else if (name == "artist" || name == "author" || name == "composer" || name == "lyricist") {
        // Every author-like directive lands in authors; an empty value or a duplicate is ignored.
        auto& authors = song().meta.authors;
        if (!value.empty() && std::find(authors.begin(), authors.end(), value) == authors.end())
            authors.push_back(value);
    } else if (name == "x_tag") {
        if (!value.empty())
            song().meta.tags.push_back(value);
    } else if (name == "copyright") {
        song().meta.copyright = optional_value();
    } else if (name == "ccli" || name == "ccli_number") {
        song().meta.ccli_number = optional_value();
    } else if (name == "key") {
        song().meta.key = optional_value();
    } else if (name == "x_lines_per_slide") {
        // Only 1 to 4 lines are accepted; any other value leaves the song's setting as it was.
        if (const auto lines = read_unsigned(value, 255); lines && *lines >= 1 && *lines <= 4)
            song().lines_per_slide = static_cast<std::uint8_t>(*lines);
    } else if (name == "x_stage_only") {
        stage_only_ = lenient_list(value);
    } else if (name == "x_arrangement") {
        // A later x_arrangement replaces an earlier one, including with a rejected, absent list.
        arrangement_ = strict_list(value);
    } else if (name == "chorus") {
        // Open sections are closed first, so the repeat follows them in order_.
        finish_open();
        repeat_chorus(value);
    } else if (name == "sov" || name == "start_of_verse") {
        start(Requested::Verse, value);
    } else if (name == "soc" || name == "start_of_chorus") {
        start(Requested::Chorus, value);
    } else if (name == "sob" || name == "start_of_bridge") {
        start(Requested::Bridge, value);
    } else if (name == "sot" || name == "sog") {
        finish_open();
        skipping_ = true;
    } else if (name.starts_with("start_of_")) {
        // Drops the nine characters of "start_of_". "start_of_intro" with no value gets the label
        // "Intro", while "start_of_part" and a bare "start_of_" get an empty label.
        const std::string_view block = std::string_view(name).substr(9);
        if (is_skip_block(block)) {
            finish_open();
            skipping_ = true;
        } else if (!value.empty()) {
            start(Requested::Part, value);
        } else {
            start(Requested::Part, block == "part" || block.empty() ? std::string() : capitalize(block));
        }
    } else if (name == "eov" || name == "eoc" || name == "eob" || name.starts_with("end_of_")) {
        finish_open();
    }
}

void Parser::lyric(std::string_view line)
{
    // A line whose text is blank once chords are removed, such as "[G]" alone, is dropped together
    // with its chords.
    LyricText read = read_lyric(line);
    if (lyrics::trim(read.text).empty())
        return;
    Open* open = explicit_ ? &*explicit_ : nullptr;
    if (!open) {
        if (!loose_)
            loose_ = Open {};
        open = &*loose_;
    }
    open->lines.push_back(std::move(read.text));
    open->chords.push_back(std::move(read.chords));
}

std::expected<void, SongFormatError> Parser::line(std::string_view raw, std::size_t number)
{
    // Lines are trimmed, so leading white space of a lyric line is lost.
    const std::string_view line = lyrics::trim(raw);
    // A blank line ends only a loose section; explicit sections wait for their end directive.
    if (line.empty()) {
        if (!skipping_ && loose_)
            finish(*std::exchange(loose_, std::nullopt));
        return {};
    }
    if (line.front() == '#')
        return {};
    if (line.front() == '{') {
        const auto directive = split_directive(line);
        if (!directive)
            return std::unexpected(SongFormatError { SongFormatError::Kind::UnterminatedDirective, number, {} });
        // While skipping, only an end directive of a skip block matters, and any such block ends
        // skipping, not just the one that began it.
        if (skipping_) {
            const std::string_view name = directive->name;
            if (name == "eot" || name == "eog" || (name.starts_with("end_of_") && is_skip_block(name.substr(7))))
                skipping_ = false;
            return {};
        }
        act(*directive);
        return {};
    }
    if (!skipping_)
        lyric(line);
    return {};
}

std::expected<Song, SongFormatError> Parser::finish_song()
{
    finish_open();
    if (sections_.empty())
        return std::unexpected(SongFormatError { SongFormatError::Kind::NoLyrics, 0, {} });
    const std::size_t count = sections_.size();
    // The arrangement is used only when it is non-empty and every index is in range. With three
    // sections, "1,2,1,3" gives indexes 0, 1, 0, 2; otherwise the sung order is used.
    const bool arrangement_fits = arrangement_ && !arrangement_->empty()
        && std::all_of(arrangement_->begin(), arrangement_->end(), [&](std::size_t i) { return i < count; });
    const std::vector<std::size_t>& arranged = arrangement_fits ? *arrangement_ : order_;

    Song& result = song();
    for (const std::size_t index : arranged)
        result.arrangement.push_back(sections_[index].id);
    // Stage-only indexes past the last section are ignored.
    for (const std::size_t index : stage_only_)
        if (index < count)
            result.stage_only.push_back(sections_[index].id);
    result.sections = std::move(sections_);
    return std::move(result);
}

}

std::expected<Song, SongFormatError> parse(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Parser parser;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Blank and comment lines count too, so error line numbers match the file.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (auto handled = parser.line(line, ++number); !handled)
            return std::unexpected(handled.error());
    }
    return parser.finish_song();
}

}
