/*
 * Converts an Ultimate Guitar tab into ChordPro text. to_chordpro normalises line endings, strips
 * tab markers and splits the content into lines. classify sorts each line into one of four kinds:
 * a blank line, a bracketed section label, a row holding only [ch] chords, or a lyric line. A
 * label opens a ChordPro section whose kind section_kind picks, and it closes the section before
 * it. A chord row is merged by column into the plain lyric line below it, or written alone, and
 * lyric lines have their inline chords turned into ChordPro brackets. Title and artist directives
 * come first, and the output ends with exactly one newline.
 */
#include "kelvra/songformats/ultimate_guitar.hpp"

#include "chord_line.hpp"

#include "kelvra/lyrics/text.hpp"
#include "kelvra/songformats/chordpro.hpp"

#include <fmt/format.h>

#include <variant>
#include <vector>

namespace kelvra::songformats::ultimate_guitar {

namespace {

// Every chord name sits between these two markers; an opening marker without a closing one is read
// as text.
constexpr std::string_view chord_open = "[ch]";
constexpr std::string_view chord_close = "[/ch]";

// Covers C0 controls, DEL and C1 controls by code point, so newlines and tabs count as controls
// too.
bool is_control(char32_t c)
{
    return c < 32 || (c >= 127 && c <= 159);
}

// Decodes the UTF-8 text one character at a time and copies the original bytes of each character
// that is neither a control nor in removed, so multi-byte characters pass through unchanged.
std::string without(std::string_view text, std::u32string_view removed)
{
    std::string out;
    while (!text.empty()) {
        const lyrics::Decoded c = lyrics::decode_first(text);
        if (!is_control(c.c) && removed.find(c.c) == std::u32string_view::npos)
            out.append(text.substr(0, c.length));
        text.remove_prefix(c.length);
    }
    return out;
}

// Brackets and braces are stripped because in ChordPro they would end the chord bracket or start a
// directive; callers drop a chord whose cleaned name is empty.
std::string clean_chord(std::string_view text)
{
    return without(lyrics::trim(text), U"[]{}");
}

// Braces and control characters, line breaks included, are dropped so the value stays inside one
// directive on one line; e.g. "Song\n{1}" becomes "Song1".
std::string directive_value(std::string_view text)
{
    return std::string(lyrics::trim(without(text, U"{}")));
}

// Lyric keeps a view into the normalised content, so that string must outlive the classification.
struct Empty { };
struct Label {
    std::string text;
};
struct ChordRow {
    std::vector<model::ChordAt> chords; // offset: the column
};
struct Lyric {
    std::string_view line;
};
using LineKind = std::variant<Empty, Label, ChordRow, Lyric>;

// A trimmed line of at least three characters that starts with '[' and ends with ']' with no other
// bracket inside is a Label, so "[Chorus]" is a label while "[]" and "[a][b]" are lyrics.
LineKind classify(std::string_view line)
{
    const std::string_view t = lyrics::trim(line);
    if (t.empty())
        return Empty {};
    const bool has_chords = t.find(chord_open) != std::string_view::npos;
    if (!has_chords) {
        const std::string_view inner = t.size() >= 3 ? t.substr(1, t.size() - 2) : std::string_view();
        if (t.size() >= 3 && t.front() == '[' && t.back() == ']' && inner.find_first_of("[]") == std::string_view::npos)
            return Label { std::string(lyrics::trim(inner)) };
        return Lyric { line };
    }
    // plain is the line with each chord replaced by spaces of its width and only decides whether
    // lyric text is left; column adds the characters before a chord plus the chord's width, so
    // "[ch]G[/ch]   [ch]C[/ch]" puts G at 0 and C at 1 + 3 = 4.
    std::string plain;
    std::uint64_t column = 0;
    std::vector<model::ChordAt> chords;
    std::string_view rest = line;
    while (true) {
        const std::size_t open = rest.find(chord_open);
        if (open == std::string_view::npos) {
            plain += rest;
            break;
        }
        plain += rest.substr(0, open);
        column += lyrics::char_count(rest.substr(0, open));
        rest.remove_prefix(open + chord_open.size());
        const std::size_t close = rest.find(chord_close);
        // An unclosed marker ends the scan and its rest counts as text, which makes the line a
        // Lyric.
        if (close == std::string_view::npos) {
            plain += rest;
            break;
        }
        std::string chord = clean_chord(rest.substr(0, close));
        // Empty names such as "[ch] [/ch]" are skipped and take up no column.
        if (!chord.empty()) {
            const std::size_t width = lyrics::char_count(chord);
            chords.push_back(model::ChordAt { column, std::move(chord) });
            plain.append(width, ' ');
            column += width;
        }
        rest.remove_prefix(close + chord_close.size());
    }
    // Leftover text means the chords are inline, so the raw line goes to lyric_line; a line whose
    // chords were all empty is also a Lyric.
    if (lyrics::trim(plain).empty() && !chords.empty())
        return ChordRow { std::move(chords) };
    return Lyric { line };
}

// Matches prefixes of the lowercased label: "Verse 2" and "Vers 1" give verse, "Refreng" gives
// chorus, "Bro" gives bridge. Labels under three bytes, pre-chorus variants and anything
// unmatched, such as "Intro", give part.
std::string_view section_kind(std::string_view label)
{
    if (label.size() < 3)
        return "part";
    const std::string lower = lyrics::to_lower(label);
    for (const std::string_view prefix : { "pre-chorus", "pre chorus", "prechorus", "pre-refreng" })
        if (lower.starts_with(prefix))
            return "part";
    if (lower.starts_with("vers"))
        return "verse";
    for (const std::string_view prefix : { "chorus", "refreng", "refrain", "omkved" })
        if (lower.starts_with(prefix))
            return "chorus";
    if (lower.starts_with("bridge") || lower.starts_with("bro"))
        return "bridge";
    return "part";
}

// Trailing space of the lyric is trimmed, then place_chords interleaves the lyric's text pieces
// with the row's chords by column into one ChordPro line.
std::string merged_line(const ChordRow& row, std::string_view lyric)
{
    chordpro::LyricLine line;
    place_chords(lyrics::trim_end(lyric), row.chords,
        [&](std::string_view text) { line.text(text); },
        [&](const model::ChordAt& chord) { line.chord(chord.name); });
    return line.line();
}

// A row with no lyric below is written as bracketed names joined by single spaces, e.g. "[G] [C]".
std::string chords_alone(const ChordRow& row)
{
    std::string out;
    for (const model::ChordAt& chord : row.chords)
        out += fmt::format("{}[{}]", out.empty() ? "" : " ", chord.name);
    return out;
}

// Text before each marker is kept as is and each non-empty chord becomes a bracket at that spot;
// for an unclosed "[ch]" the marker itself is dropped and what follows stays as text.
std::string lyric_line(std::string_view raw)
{
    std::string_view rest = lyrics::trim_end(raw);
    chordpro::LyricLine line;
    while (true) {
        const std::size_t open = rest.find(chord_open);
        line.text(rest.substr(0, open));
        if (open == std::string_view::npos)
            break;
        rest.remove_prefix(open + chord_open.size());
        const std::size_t close = rest.find(chord_close);
        if (close == std::string_view::npos) {
            line.text(rest);
            break;
        }
        if (const std::string chord = clean_chord(rest.substr(0, close)); !chord.empty())
            line.chord(chord);
        rest.remove_prefix(close + chord_close.size());
    }
    return line.line();
}

// CRLF and a lone CR both become LF; every [tab] and [/tab] marker is erased, and the search
// resumes at the erase point so adjacent markers are all found.
std::string normalised(std::string_view content)
{
    std::string out;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\r') {
            out += '\n';
            if (i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            out += content[i];
        }
    }
    for (const std::string_view marker : { "[tab]", "[/tab]" })
        for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at))
            out.erase(at, marker.size());
    return out;
}

// The views point into text. A final newline adds no empty line, blank lines between others give
// empty views, and empty text gives no lines.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

}

std::string to_chordpro(const UgTab& tab)
{
    // content must live through the loop because lines and each Lyric view into it.
    const std::string content = normalised(tab.content);
    const std::vector<std::string_view> lines = split_lines(content);
    std::string out;
    if (!lyrics::trim(tab.song_name).empty())
        out += fmt::format("{{title: {}}}\n", directive_value(tab.song_name));
    if (!lyrics::trim(tab.artist_name).empty())
        out += fmt::format("{{artist: {}}}\n", directive_value(tab.artist_name));

    // Holds the environment still open; a section closes only at the next label or at the end,
    // never at a blank line.
    std::optional<std::string_view> open_section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineKind kind = classify(lines[i]);
        if (std::holds_alternative<Empty>(kind)) {
            // Runs of blank input lines collapse into one empty output line.
            if (!(out.size() >= 2 && out.ends_with("\n\n")))
                out += '\n';
        } else if (const auto* label = std::get_if<Label>(&kind)) {
            if (open_section)
                out += fmt::format("{{end_of_{}}}\n", *open_section);
            open_section = section_kind(label->text);
            // Puts a blank line before each section start unless nothing has been written; a lone
            // leading newline gets a second one.
            if (!out.empty() && (out.size() == 1 || !out.ends_with("\n\n")))
                out += '\n';
            out += fmt::format("{{start_of_{}: {}}}\n", *open_section, directive_value(label->text));
        } else if (const auto* row = std::get_if<ChordRow>(&kind)) {
            // Merging needs the next line to be a Lyric without any [ch] marker, because a Lyric
            // with inline or unclosed markers keeps its own chords; ++i then consumes that lyric
            // line.
            const bool merges = i + 1 < lines.size() && std::holds_alternative<Lyric>(classify(lines[i + 1]))
                && lines[i + 1].find(chord_open) == std::string_view::npos;
            if (merges)
                out += merged_line(*row, lines[++i]);
            else
                out += chords_alone(*row);
            out += '\n';
        } else {
            out += lyric_line(std::get<Lyric>(kind).line);
            out += '\n';
        }
    }
    if (open_section)
        out += fmt::format("{{end_of_{}}}\n", *open_section);
    // Trailing blank lines are cut so exactly one newline ends the result.
    std::string result(lyrics::trim_end(out));
    result += '\n';
    return result;
}

}
