/*
 * Serializes a model::Song as an OpenLyrics document that the reader in openlyrics_read.cpp
 * accepts. write first gives each section a distinct verse name built from its kind and number. It
 * then emits the properties, with verseOrder built from the effective arrangement and a marker
 * comment for lines per slide, followed by one verse per section whose lines are joined by br with
 * inline chord elements. All text passes through escape.
 */
#include "kelvra/songformats/openlyrics.hpp"

#include "chord_line.hpp"

#include "kelvra/lyrics/text.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvra::songformats::openlyrics {

using model::Section;
using model::Song;

namespace {

using Kind = model::SectionKind::Case;

// Replaces quote, ampersand, less-than and greater-than with entities and keeps tab, LF and CR,
// but drops every other C0 or C1 control character. It works per decoded character, so multibyte
// UTF-8 is copied whole.
std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const lyrics::Decoded c = lyrics::decode_first(text);
        const std::string_view piece = text.substr(0, c.length);
        text.remove_prefix(c.length);
        switch (c.c) {
        case U'"':
            out += "&quot;";
            continue;
        case U'&':
            out += "&amp;";
            continue;
        case U'<':
            out += "&lt;";
            continue;
        case U'>':
            out += "&gt;";
            continue;
        case U'\t':
        case U'\n':
        case U'\r':
            out += piece;
            continue;
        default:
            break;
        }
        const bool control = c.c < 0x20 || (c.c >= 0x7F && c.c <= 0x9F);
        if (!control)
            out += piece;
    }
    return out;
}

bool ends_with_digit(std::string_view label)
{
    return !label.empty() && label.back() >= '0' && label.back() <= '9';
}

// A verse name is one token of the verse order, so it holds no white space.
std::string without_white_space(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const lyrics::Decoded c = lyrics::decode_first(text);
        if (lyrics::is_white_space(c.c))
            out += '-';
        else
            out.append(text.substr(0, c.length));
        text.remove_prefix(c.length);
    }
    return out;
}

// Names mirror the reader's letters. Verse, PreChorus, Chorus and Bridge carry the number when it
// is 2 or more, or when the label ends in a digit, so "Verse 1" gives "v1"; otherwise the bare
// letter is used. Other uses its custom name with white space turned into dashes, or "o" when the
// name is empty.
std::string base_name(const Section& section)
{
    const auto numbered = [&](char letter) {
        const std::uint8_t n = section.kind.number;
        if (n >= 2 || ends_with_digit(section.label))
            return fmt::format("{}{}", letter, n);
        return std::string(1, letter);
    };
    switch (section.kind.kind) {
    case Kind::Verse:
        return numbered('v');
    case Kind::PreChorus:
        return numbered('p');
    case Kind::Chorus:
        return numbered('c');
    case Kind::Bridge:
        return numbered('b');
    case Kind::Intro:
        return "i";
    case Kind::Outro:
        return "Outro";
    case Kind::Tag:
        return "t";
    case Kind::Ending:
        return "e";
    case Kind::Other:
        break;
    }
    return section.kind.other.empty() ? "o" : without_white_space(section.kind.other);
}

// Each repeated name gets a part letter the reader accepts: the second "c" becomes "ca", then "cb"
// up to "cz", then "cz2", "cz3". The result is parallel to song.sections.
std::vector<std::string> verse_names(const Song& song)
{
    std::vector<std::string> names;
    const auto taken = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const Section& section : song.sections) {
        const std::string base = base_name(section);
        std::string name = base;
        for (char letter = 'a'; taken(name) && letter <= 'z'; ++letter)
            name = base + letter;
        // Past "z", a number keeps every name distinct.
        for (int n = 2; taken(name); ++n)
            name = fmt::format("{}z{}", base, n);
        names.push_back(std::move(name));
    }
    return names;
}

// Compares the label's first word, lower-cased, with the Norwegian labels the reader produces;
// such verses are written with lang "nb" so a later read picks the Norwegian wording again.
bool has_norwegian_label(const Section& section)
{
    const std::string_view label = lyrics::trim_start(section.label);
    std::size_t end = 0;
    while (end < label.size()) {
        const lyrics::Decoded c = lyrics::decode_first(label.substr(end));
        if (lyrics::is_white_space(c.c))
            break;
        end += c.length;
    }
    const std::string word = lyrics::to_lower(label.substr(0, end));
    return word == "vers" || word == "bro" || word == "slutt" || word == "refreng" || word == "pre-refreng";
}

// Chords are written with only the name attribute, which the reader prefers over root, structure
// and bass.
std::string line_xml(std::string_view line, std::span<const model::ChordAt> chords)
{
    std::string out;
    place_chords(line, chords,
        [&](std::string_view text) { out += escape(text); },
        [&](const model::ChordAt& chord) { out += fmt::format("<chord name=\"{}\"/>", escape(chord.name)); });
    return out;
}

void optional_element(std::string& out, std::string_view element, const std::optional<std::string>& value)
{
    // An empty element would read back as absent all the same.
    if (value && !value->empty())
        out += fmt::format("    <{0}>{1}</{0}>\n", element, escape(*value));
}

void list_element(std::string& out, std::string_view outer, std::string_view inner, const std::vector<std::string>& items)
{
    if (items.empty())
        return;
    out += fmt::format("    <{}>\n", outer);
    for (const std::string& item : items)
        out += fmt::format("      <{0}>{1}</{0}>\n", inner, escape(item));
    out += fmt::format("    </{}>\n", outer);
}

}

std::string write(const Song& song)
{
    const std::vector<std::string> names = verse_names(song);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<song xmlns=\"http://openlyrics.info/namespace/2009/song\" version=\"0.9\" "
                      "createdIn=\"Kelvra\" modifiedIn=\"Kelvra\">\n"
                      "  <properties>\n";
    // The title element is always written, even when the title is empty.
    out += fmt::format("    <titles><title>{}</title></titles>\n", escape(song.meta.title));
    list_element(out, "authors", "author", song.meta.authors);
    optional_element(out, "copyright", song.meta.copyright);
    optional_element(out, "ccliNo", song.meta.ccli_number);
    optional_element(out, "key", song.meta.key);

    std::string order;
    // Each arrangement entry adds its section's verse name, so repeated sections appear in
    // verseOrder as often as they are played.
    for (const model::SectionId& id : song.effective_arrangement()) {
        const auto section = std::find_if(song.sections.begin(), song.sections.end(),
            [&](const Section& s) { return s.id == id; });
        if (!order.empty())
            order += ' ';
        order += names[static_cast<std::size_t>(section - song.sections.begin())];
    }
    if (!order.empty())
        out += fmt::format("    <verseOrder>{}</verseOrder>\n", escape(order));
    list_element(out, "themes", "theme", song.meta.tags);
    // A value of 2 is left out; any other value goes into the comment that the reader parses back.
    if (song.lines_per_slide != 2)
        out += fmt::format("    <comments><comment>kelvra:lines_per_slide={}</comment></comments>\n", song.lines_per_slide);
    out += "  </properties>\n  <lyrics>\n";

    for (std::size_t s = 0; s < song.sections.size(); ++s) {
        const Section& section = song.sections[s];
        // Section s always uses names[s], the same name that verseOrder refers to.
        out += fmt::format("    <verse name=\"{}\"{}>\n      <lines>", escape(names[s]),
            has_norwegian_label(section) ? " lang=\"nb\"" : "");
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            if (i > 0)
                out += "<br/>";
            // Lines past the end of chords are written without chords, which also covers sections
            // whose chords vector is empty.
            const std::span<const model::ChordAt> chords = i < section.chords.size()
                ? std::span<const model::ChordAt>(section.chords[i])
                : std::span<const model::ChordAt>();
            out += line_xml(section.lines[i], chords);
        }
        out += "</lines>\n    </verse>\n";
    }
    out += "  </lyrics>\n</song>\n";
    return out;
}

}
