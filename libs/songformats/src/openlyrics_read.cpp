/*
 * Reads an OpenLyrics XML song into a model::Song through a streaming handler. parse_with feeds
 * the text to xml::parse with a Doc. Doc's start_element, text and end_element callbacks keep a
 * stack of lower-cased local element names and collect metadata, titles and one unit of lines with
 * chord offsets per lyrics <lines> element. After the whole document is parsed, Doc::build picks
 * one language among the units, merges units that share a verse name, maps each verse name to a
 * section kind and label, and derives the arrangement from verseOrder. build moves the collected
 * state out, so it runs once per Doc.
 */
#include "kelvra/songformats/openlyrics.hpp"

#include "chord_names.hpp"
#include "numbers.hpp"

#include "kelvra/base/xml.hpp"
#include "kelvra/lyrics/headers.hpp"
#include "kelvra/lyrics/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unicode/uchar.h>
#include <array>
#include <utility>

namespace kelvra::songformats::openlyrics {

using model::ChordAt;
using model::Section;
using model::SectionKind;
using model::Song;
using xml::Flow;

namespace {

using Kind = SectionKind::Case;
using Line = std::pair<std::string, std::vector<ChordAt>>;

// Only A to Z are folded; bytes of multibyte UTF-8 sequences are 0x80 or above and pass through
// unchanged, so the result stays valid UTF-8.
std::string ascii_lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    // ASCII folding never changes the length, so the size check only rules out strings that could
    // never match.
    return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

// Namespaces are not resolved: a name counts by what follows its first ":".
std::string_view local_name(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The attribute's local name must match exactly, unlike element names, which are folded. A present
// but empty attribute yields an empty string, not nullopt.
std::optional<std::string> attr(std::span<const xml::Attribute> attributes, std::string_view name)
{
    for (const xml::Attribute& attribute : attributes)
        if (local_name(attribute.name) == name)
            return std::string(attribute.value);
    return std::nullopt;
}

// The line being built inside <lines>. position counts the characters appended so far and is the
// offset stored with each chord. pending_space records white space that held a line end and may
// become one space before the next word. after_chord suppresses that space right after a chord, so
// a chord placed inside a word does not split it.
struct LineBuf {
    std::string text;
    std::vector<ChordAt> chords;
    std::uint64_t position = 0;
    bool pending_space = false;
    bool after_chord = false;
};

// One lyrics <lines> element: the enclosing verse's name, its finished lines, and its lang, or the
// verse's lang when the lines element has none.
struct Unit {
    std::string name;
    std::vector<Line> lines;
    std::optional<std::string> language;
};

struct Title {
    std::optional<std::string> language;
    std::string text;
};

// A run holding either CR or LF is treated as a soft break rather than as literal spacing.
bool has_line_end(std::string_view run)
{
    return run.find('\n') != std::string_view::npos || run.find('\r') != std::string_view::npos;
}

class Doc : public xml::Handler {
public:
    Flow start_element(std::string_view name, std::span<const xml::Attribute> attributes) override;
    Flow end_element(std::string_view name) override;
    Flow text(std::string_view text) override;

    std::expected<Song, SongFormatError> build(const std::optional<std::string>& preferred);

    // Set only when the root element is not song; the handler then returns Flow::Stop.
    std::optional<SongFormatError> error;

private:
    bool in_lines() const;
    void end_line();
    void soft_break_text(std::string_view piece);

    std::vector<Title> titles_;
    std::vector<std::string> authors_;
    std::vector<std::string> themes_;
    std::vector<Unit> units_;
    // Lower-cased local names of the open elements, root first. end_element pops this stack and
    // ignores the name it is given.
    std::vector<std::string> stack_;
    // Character data of the current non-lyrics element. It is cleared at every start and end tag,
    // so only the text after an element's last child tag reaches its end_element.
    std::string text_;
    std::string verse_name_;
    std::vector<Line> lines_;
    LineBuf line_;
    std::optional<std::string> song_language_;
    std::optional<std::string> copyright_;
    std::optional<std::string> ccli_number_;
    std::optional<std::string> key_;
    std::optional<std::string> verse_order_;
    std::optional<std::string> title_language_;
    std::optional<std::string> verse_language_;
    std::optional<std::string> lines_language_;
    std::optional<std::uint8_t> lines_per_slide_;
};

// True when a lines element is open, no comment element is open inside it, and no instrument
// element is open anywhere. Example: song,lyrics,verse,lines,chord gives true;
// song,lyrics,verse,lines,comment gives false, so comment text goes to text_ instead of the
// lyrics.
bool Doc::in_lines() const
{
    const auto lines = std::find(stack_.rbegin(), stack_.rend(), "lines");
    if (lines == stack_.rend())
        return false;
    if (std::find(stack_.begin(), stack_.end(), "instrument") != stack_.end())
        return false;
    return std::find(stack_.rbegin(), lines, "comment") == lines;
}

Flow Doc::start_element(std::string_view raw_name, std::span<const xml::Attribute> attributes)
{
    // Names are compared after dropping any prefix and folding ASCII case, so <Song>, <ol:song>
    // and <song> are treated alike.
    const std::string name = ascii_lower(local_name(raw_name));
    // The first element opened must be song; anything else stops parsing with an error, which
    // parse_with reports instead of the parser's result.
    if (stack_.empty()) {
        if (name != "song") {
            error = SongFormatError { SongFormatError::Kind::InvalidXml, 0,
                fmt::format("not an OpenLyrics document (root element `{}`)", name) };
            return Flow::Stop;
        }
        song_language_ = attr(attributes, "lang");
    }
    stack_.push_back(name);
    text_.clear();
    // A <br/> inside lyrics closes the current line; its end_element call then only pops it.
    if (name == "br") {
        if (in_lines())
            end_line();
    } else if (name == "title") {
        title_language_ = attr(attributes, "lang");
    } else if (name == "verse") {
        verse_name_ = attr(attributes, "name").value_or("");
        verse_language_ = attr(attributes, "lang");
    } else if (name == "lines") {
        // When the new lines element counts as lyrics, the line buffer and pending lines are
        // reset, and a missing lang is inherited from the verse.
        if (in_lines()) {
            lines_language_ = attr(attributes, "lang");
            if (!lines_language_)
                lines_language_ = verse_language_;
            lines_.clear();
            line_ = LineBuf {};
        }
    } else if (name == "chord") {
        if (in_lines()) {
            // A non-blank name attribute wins; otherwise chord_name builds the name from root,
            // structure and bass.
            const std::string named(lyrics::trim(attr(attributes, "name").value_or("")));
            const std::string chord = !named.empty() ? named
                                                     : chord_name(attr(attributes, "root").value_or(""),
                                                           attr(attributes, "structure").value_or(""),
                                                           attr(attributes, "bass").value_or(""));
            // A chord cancels any pending space, and its offset is the current character position:
            // "Hel<chord name="G"/>lo" stores G at 3. A chord with an empty name still sets these
            // flags but is not stored.
            line_.pending_space = false;
            line_.after_chord = true;
            if (!chord.empty())
                line_.chords.push_back(ChordAt { line_.position, chord });
        }
    }
    return Flow::Proceed;
}

void Doc::end_line()
{
    // The buffer is taken and reset first, so the next line starts clean even when this one is
    // dropped.
    LineBuf line = std::exchange(line_, LineBuf {});
    const std::string_view untrimmed = line.text;
    const std::string_view trimmed = lyrics::trim(untrimmed);
    // A line with neither text nor chords is dropped, so repeated breaks never make empty lines. A
    // line holding only chords is kept with empty text.
    if (trimmed.empty() && line.chords.empty())
        return;
    // Chord offsets were counted on the untrimmed text, so they are shifted left by the trimmed
    // leading characters and clamped to the trimmed length. Example: "  Amazing " with chords at 2
    // and 10 gives leading 2 and length 7, so the offsets become 0 and 7.
    const std::size_t leading_bytes = untrimmed.size() - lyrics::trim_start(untrimmed).size();
    const std::uint64_t leading = lyrics::char_count(untrimmed.substr(0, leading_bytes));
    const std::uint64_t length = lyrics::char_count(trimmed);
    for (ChordAt& chord : line.chords)
        chord.offset = std::min(chord.offset > leading ? chord.offset - leading : 0, length);
    lines_.emplace_back(std::string(trimmed), std::move(line.chords));
}

// Appends one text node to the current line, one white-space run and one word at a time. A run
// without CR or LF is copied verbatim. A run holding a line end becomes one space when it falls
// mid-node, but only sets a flag when it falls at the node's start or end. Example: nodes
// "Amazing\n" and "\n grace" give "Amazing grace" with position 13.
void Doc::soft_break_text(std::string_view piece)
{
    std::string remaining;
    bool leading = false;
    bool trailing = false;
    std::size_t at = 0;
    while (at < piece.size()) {
        const std::size_t run_start = at;
        while (at < piece.size()) {
            const lyrics::Decoded c = lyrics::decode_first(piece.substr(at));
            if (!lyrics::is_white_space(c.c))
                break;
            at += c.length;
        }
        const std::string_view run = piece.substr(run_start, at - run_start);
        if (!run.empty()) {
            if (!has_line_end(run))
                remaining += run;
            else if (run_start == 0)
                leading = true;
            else if (at == piece.size())
                trailing = true;
            else
                remaining += ' ';
        }
        while (at < piece.size()) {
            const lyrics::Decoded c = lyrics::decode_first(piece.substr(at));
            if (lyrics::is_white_space(c.c))
                break;
            remaining.append(piece.substr(at, c.length));
            at += c.length;
        }
    }
    // A node of white space only carries any break forward as pending_space.
    if (remaining.empty()) {
        line_.pending_space = line_.pending_space || leading || trailing;
        return;
    }
    // A pending or leading break becomes one space only between existing text and new text, never
    // at the start of a line or right after a chord. position advances with it, so later chord
    // offsets stay aligned.
    if ((line_.pending_space || leading) && !line_.text.empty() && !line_.after_chord) {
        line_.text += ' ';
        ++line_.position;
    }
    line_.pending_space = false;
    line_.after_chord = false;
    line_.text += remaining;
    line_.position += lyrics::char_count(remaining);
    // Only a line-end run at the end of this node carries over; literal spaces are already in
    // remaining.
    line_.pending_space = trailing;
}

Flow Doc::text(std::string_view text)
{
    // Lyrics text is handled as it arrives; other text accumulates in text_ until end_element
    // reads it.
    if (in_lines())
        soft_break_text(text);
    else
        text_.append(text);
    return Flow::Proceed;
}

Flow Doc::end_element(std::string_view)
{
    // A close tag with an empty stack is ignored.
    if (stack_.empty())
        return Flow::Proceed;
    const std::string name = stack_.back();
    // Closing a lyrics lines element flushes the last line and records a Unit even when it has no
    // lines; build later skips groups without lines.
    if (name == "lines" && in_lines()) {
        end_line();
        units_.push_back(Unit { verse_name_, std::exchange(lines_, {}), lines_language_ });
    } else {
        const std::string trimmed(lyrics::trim(text_));
        // Blank text becomes nullopt, so set_once and add_distinct ignore empty elements, while a
        // title keeps its trimmed text even when empty.
        const std::optional<std::string> text = trimmed.empty() ? std::nullopt : std::optional(trimmed);
        // The first non-empty value wins for single-valued fields, and add_distinct drops exact
        // repeats from the lists.
        const auto set_once = [&](std::optional<std::string>& field) {
            if (!field)
                field = text;
        };
        const auto add_distinct = [&](std::vector<std::string>& list) {
            if (text && std::find(list.begin(), list.end(), *text) == list.end())
                list.push_back(*text);
        };
        if (name == "title") {
            // Only a title whose parent is titles counts. It consumes the lang captured at its
            // start tag.
            if (stack_.size() >= 2 && stack_[stack_.size() - 2] == "titles")
                titles_.push_back(Title { std::exchange(title_language_, std::nullopt), trimmed });
        } else if (name == "author") {
            add_distinct(authors_);
        } else if (name == "theme") {
            add_distinct(themes_);
        } else if (name == "copyright") {
            set_once(copyright_);
        } else if (name == "cclino") {
            set_once(ccli_number_);
        } else if (name == "key") {
            set_once(key_);
        } else if (name == "verseorder") {
            set_once(verse_order_);
        } else if (name == "comment" && text) {
            // A comment with this prefix sets 1 to 4 lines per slide. Example: "=3" gives 3, while
            // "=0", "=9" or a non-number leaves the setting unset.
            constexpr std::string_view prefix = "kelvra:lines_per_slide=";
            if (text->starts_with(prefix)) {
                const auto lines = read_unsigned(lyrics::trim(std::string_view(*text).substr(prefix.size())), 255);
                if (lines && *lines >= 1 && *lines <= 4)
                    lines_per_slide_ = static_cast<std::uint8_t>(*lines);
            }
        }
    }
    // Each close pops the stack and clears text_, so a parent's text after a child's close starts
    // fresh.
    stack_.pop_back();
    text_.clear();
    return Flow::Proceed;
}

// Maps a verse-name letter to a section kind and its English and Norwegian labels. numbered_label
// says whether an explicit number is appended to the label.
struct VerseLetter {
    char letter;
    Kind kind;
    std::string_view english;
    std::string_view norwegian;
    bool numbered_label;
};

constexpr std::array verse_letters {
    VerseLetter { 'v', Kind::Verse, "Verse", "Vers", true },
    VerseLetter { 'c', Kind::Chorus, "Chorus", "Refreng", true },
    VerseLetter { 'p', Kind::PreChorus, "Pre-chorus", "Pre-refreng", true },
    VerseLetter { 'b', Kind::Bridge, "Bridge", "Bro", true },
    VerseLetter { 'i', Kind::Intro, "Intro", "Intro", false },
    VerseLetter { 'e', Kind::Ending, "Ending", "Slutt", false },
    VerseLetter { 't', Kind::Tag, "Tag", "Tag", false },
    VerseLetter { 'o', Kind::Other, "Other", "Other", true },
};

// Accepts one letter, or one letter followed by a lowercase part letter, and folds only the first
// letter's case. Example: "C" and "cb" give the chorus entry; "cB" and "chorus" give nullptr.
const VerseLetter* verse_letter(std::string_view letters)
{
    // The writer tells apart sections of one name with a letter: "ca" is a
    // second unnumbered chorus.
    const bool one_letter = letters.size() == 1;
    const bool with_part_letter = letters.size() == 2 && letters[1] >= 'a' && letters[1] <= 'z';
    if (!one_letter && !with_part_letter)
        return nullptr;
    const char letter = ascii_lower(letters.substr(0, 1))[0];
    for (const VerseLetter& entry : verse_letters)
        if (entry.letter == letter)
            return &entry;
    return nullptr;
}

struct KindAndLabel {
    SectionKind kind;
    std::string label;
};

// Splits a verse name into a leading run of Unicode letters and the digits that follow after
// optional white space; anything after the digits is ignored. Known letters give a fixed kind and
// label. Verse, Chorus, PreChorus and Bridge keep the number, which defaults to 1, while other
// kinds get 0. Example: "v2" gives Verse 2 labelled "Verse 2" or "Vers 2"; "i3" gives Intro
// labelled "Intro".
KindAndLabel section_kind(std::string_view raw_name, bool norwegian)
{
    const std::string_view name = lyrics::trim(raw_name);
    if (name.empty())
        return { SectionKind { Kind::Other, 0, "Other" }, "Other" };
    std::size_t letters_end = 0;
    while (letters_end < name.size()) {
        const lyrics::Decoded c = lyrics::decode_first(name.substr(letters_end));
        if (!u_isUAlphabetic(static_cast<UChar32>(c.c)))
            break;
        letters_end += c.length;
    }
    const std::string_view letters = name.substr(0, letters_end);
    // A name that starts with a non-letter, such as "1", becomes Other with the whole trimmed name
    // as its label.
    if (letters.empty())
        return { SectionKind { Kind::Other, 0, std::string(name) }, std::string(name) };

    const std::string_view after = lyrics::trim_start(name.substr(letters_end));
    std::size_t digits_end = 0;
    while (digits_end < after.size() && after[digits_end] >= '0' && after[digits_end] <= '9')
        ++digits_end;
    // Missing digits or a value over 255 fail read_unsigned, and 0 counts as no number, so the
    // number falls back to 1 and is not shown. Example: "v300" gives Verse 1 labelled "Verse".
    const auto value = read_unsigned(after.substr(0, digits_end), 255);
    const bool explicit_number = value && *value > 0;
    const auto number = static_cast<std::uint8_t>(explicit_number ? *value : 1);

    if (const VerseLetter* entry = verse_letter(letters)) {
        std::string label(norwegian ? entry->norwegian : entry->english);
        if (entry->numbered_label && explicit_number)
            label += fmt::format(" {}", number);
        switch (entry->kind) {
        case Kind::Verse:
        case Kind::Chorus:
        case Kind::PreChorus:
        case Kind::Bridge:
            return { SectionKind { entry->kind, number, {} }, label };
        case Kind::Other:
            return { SectionKind { Kind::Other, 0, label }, label };
        default:
            return { SectionKind { entry->kind, 0, {} }, label };
        }
    }
    // Unknown letters are rebuilt as "letters number" for detect_header. Example: "Chorus2" is
    // retried as "Chorus 2"; a failed match becomes Other labelled with the name.
    const std::string heading = explicit_number ? fmt::format("{} {}", letters, number) : std::string(letters);
    if (auto header = lyrics::detect_header(heading))
        return { std::move(header->kind), std::move(header->label) };
    return { SectionKind { Kind::Other, 0, std::string(name) }, std::string(name) };
}

// Only the primary subtag is compared, so "nb-NO" and "NO_no" both count; nullopt counts as not
// Norwegian.
bool is_norwegian(const std::optional<std::string>& language)
{
    if (!language)
        return false;
    const std::string code = primary(*language);
    return code == "nb" || code == "nn" || code == "no" || code == "nob" || code == "nno";
}

struct Group {
    std::string name;
    std::vector<Line> lines;
    std::optional<std::string> language;
};

// Collects the distinct unit languages in document order, comparing them case-insensitively.
// Returns the first one whose primary subtag matches preferred, else the first one seen, or
// nullopt when no unit has a language. Example: with units in en and nb, "nb-NO" gives "nb" and
// "de" gives "en".
std::optional<std::string> chosen_language(const std::vector<Unit>& units, const std::optional<std::string>& preferred)
{
    std::vector<std::string> languages;
    for (const Unit& unit : units) {
        if (!unit.language)
            continue;
        const bool seen = std::any_of(languages.begin(), languages.end(),
            [&](const std::string& known) { return equal_ignoring_ascii_case(known, *unit.language); });
        if (!seen)
            languages.push_back(*unit.language);
    }
    if (languages.empty())
        return std::nullopt;
    if (preferred)
        for (const std::string& language : languages)
            if (same_lang(language, *preferred))
                return language;
    return languages.front();
}

// Units without a language are kept, and all units are kept when chosen is nullopt; units in other
// languages are dropped. Units with the same exact verse name are merged into the first group of
// that name, lines appended in order. The group keeps the first unit's language.
std::vector<Group> group_units(std::vector<Unit> units, const std::optional<std::string>& chosen)
{
    std::vector<Group> groups;
    for (Unit& unit : units) {
        const bool kept = !unit.language || !chosen || equal_ignoring_ascii_case(*unit.language, *chosen);
        if (!kept)
            continue;
        const auto group = std::find_if(groups.begin(), groups.end(),
            [&](const Group& g) { return g.name == unit.name; });
        if (group == groups.end()) {
            groups.push_back(Group { std::move(unit.name), std::move(unit.lines), std::move(unit.language) });
            continue;
        }
        std::move(unit.lines.begin(), unit.lines.end(), std::back_inserter(group->lines));
    }
    return groups;
}

// Splits verseOrder on white space and maps each token to the section at the same index in names.
// An exact match is tried first, then an ASCII case-insensitive one. Unknown tokens are skipped
// and repeats are kept. Example: "v1 C v1" with names v1, c gives v1, c, v1. With no order or no
// match, every section appears once in document order.
std::vector<model::SectionId> arrangement_of(const std::optional<std::string>& verse_order,
    const std::vector<std::string>& names, const std::vector<Section>& sections)
{
    std::vector<model::SectionId> arrangement;
    std::string_view order = verse_order ? std::string_view(*verse_order) : std::string_view();
    while (true) {
        order = lyrics::trim_start(order);
        if (order.empty())
            break;
        std::size_t end = 0;
        while (end < order.size()) {
            const lyrics::Decoded c = lyrics::decode_first(order.substr(end));
            if (lyrics::is_white_space(c.c))
                break;
            end += c.length;
        }
        const std::string_view token = order.substr(0, end);
        order.remove_prefix(end);
        auto named = std::find(names.begin(), names.end(), token);
        if (named == names.end())
            named = std::find_if(names.begin(), names.end(),
                [&](const std::string& name) { return equal_ignoring_ascii_case(name, token); });
        if (named != names.end())
            arrangement.push_back(sections[static_cast<std::size_t>(named - names.begin())].id);
    }
    if (arrangement.empty())
        for (const Section& section : sections)
            arrangement.push_back(section.id);
    return arrangement;
}

std::expected<Song, SongFormatError> Doc::build(const std::optional<std::string>& preferred)
{
    const std::optional<std::string> chosen = chosen_language(units_, preferred);

    std::string title;
    const Title* picked = nullptr;
    // The title follows the preferred language by primary subtag, else it is the first title; with
    // no titles it stays empty.
    if (preferred)
        for (const Title& candidate : titles_)
            if (candidate.language && same_lang(*candidate.language, *preferred)) {
                picked = &candidate;
                break;
            }
    if (!picked && !titles_.empty())
        picked = &titles_.front();
    if (picked)
        title = picked->text;

    // This language only picks the label wording: the chosen lyrics language, else the first title
    // that has a lang, else the song's lang.
    std::optional<std::string> document_language = chosen;
    if (!document_language)
        for (const Title& candidate : titles_)
            if (candidate.language) {
                document_language = candidate.language;
                break;
            }
    if (!document_language)
        document_language = song_language_;

    std::vector<Section> sections;
    std::vector<std::string> names;
    for (Group& group : group_units(std::move(units_), chosen)) {
        if (group.lines.empty())
            continue;
        // A group's own language decides the wording; groups without one use the document
        // language.
        const bool norwegian = is_norwegian(group.language ? group.language : document_language);
        KindAndLabel kind = section_kind(group.name, norwegian);
        Section section;
        section.id = model::SectionId::generate();
        section.kind = std::move(kind.kind);
        section.label = std::move(kind.label);
        // chords is filled only when some line has a chord. It then holds one entry per line,
        // possibly empty, so its indexes match lines.
        const bool any_chord = std::any_of(group.lines.begin(), group.lines.end(),
            [](const Line& line) { return !line.second.empty(); });
        for (Line& line : group.lines) {
            section.lines.push_back(std::move(line.first));
            if (any_chord)
                section.chords.push_back(std::move(line.second));
        }
        sections.push_back(std::move(section));
        // names stays parallel to sections, as arrangement_of requires.
        names.push_back(std::move(group.name));
    }
    // A document without a non-empty lyrics lines element fails with NoLyrics.
    if (sections.empty())
        return std::unexpected(SongFormatError { SongFormatError::Kind::NoLyrics, 0, {} });

    model::SongMeta meta;
    meta.title = std::move(title);
    meta.authors = std::move(authors_);
    meta.copyright = std::move(copyright_);
    meta.ccli_number = std::move(ccli_number_);
    meta.key = std::move(key_);
    meta.tags = std::move(themes_);
    Song song = Song::create(std::move(meta));
    // Only a value read from the marker comment replaces the value set by Song::create.
    if (lines_per_slide_)
        song.lines_per_slide = *lines_per_slide_;
    song.arrangement = arrangement_of(verse_order_, names, sections);
    song.sections = std::move(sections);
    return song;
}

}

std::string primary(std::string_view tag)
{
    // Takes the text before the first "-" or "_" and folds it to lower case; when neither occurs,
    // min returns npos and the whole tag is kept. Example: "NB-no" gives "nb".
    return ascii_lower(tag.substr(0, std::min(tag.find('-'), tag.find('_'))));
}

bool same_lang(std::string_view a, std::string_view b)
{
    return primary(a) == primary(b);
}

std::expected<Song, SongFormatError> parse_with(std::string_view text, const std::optional<std::string>& preferred_language)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Doc doc;
    const auto parsed = xml::parse(text, doc);
    // The handler's error is checked before the parser's result, so a wrong root element is
    // reported as such.
    if (doc.error)
        return std::unexpected(*doc.error);
    if (!parsed)
        return std::unexpected(SongFormatError { SongFormatError::Kind::InvalidXml, 0, xml::to_string(parsed.error()) });
    return doc.build(preferred_language);
}

}
