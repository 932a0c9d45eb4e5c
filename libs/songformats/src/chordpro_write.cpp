/*
 * Writes a Song as ChordPro that the reader reads back. Metadata goes out as directives, then each
 * section with a non-blank line is written as a start_of/end_of block, with chords placed inline
 * through place_chords and escaped by LyricLine. When is_plain allows, the arrangement is written
 * as sections in sung order with {chorus} repeats. Otherwise every written section goes out in
 * stored order, followed by an x_arrangement list of 1-based positions. Stage-only sections are
 * written as an x_stage_only list of the same positions.
 */
#include "kelvra/songformats/chordpro.hpp"

#include "chord_line.hpp"

#include "kelvra/lyrics/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace kelvra::songformats::chordpro {

using model::Section;
using model::SectionId;
using model::Song;

// Brackets and backslashes are always escaped. '#' and '{' are escaped only while the line holds
// white space alone, because the reader trims the line and would take it as a comment or a
// directive.
void LyricLine::text(std::string_view text)
{
    while (!text.empty()) {
        const lyrics::Decoded c = lyrics::decode_first(text);
        const bool markup = c.c == U'[' || c.c == U']' || c.c == U'\\';
        const bool opens_line = blank_ && (c.c == U'#' || c.c == U'{');
        if (markup || opens_line)
            line_ += '\\';
        line_.append(text.substr(0, c.length));
        if (!lyrics::is_white_space(c.c))
            blank_ = false;
        text.remove_prefix(c.length);
    }
}

// After a chord the line starts with '[', so a later '#' or '{' no longer needs escaping.
void LyricLine::chord(std::string_view name)
{
    line_ += '[';
    line_.append(name);
    line_ += ']';
    blank_ = false;
}

namespace {

// The reader splits lines at line feeds, so a value keeps to one line.
std::string directive_value(std::string_view value)
{
    // A CRLF pair becomes a single space, and a lone CR or LF becomes a space.
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            continue;
        out += value[i] == '\n' || value[i] == '\r' ? ' ' : value[i];
    }
    return out;
}

void directive(std::string& out, std::string_view name, std::string_view value)
{
    out += fmt::format("{{{}: {}}}\n", name, directive_value(value));
}

// Whether the reader keeps anything of the section: a line whose text is
// blank is dropped with its chords.
bool is_written(const Section& section)
{
    // Matches the reader, which drops blank lines and then sections with no lines; those sections
    // also take no position in the lists.
    return std::any_of(section.lines.begin(), section.lines.end(),
        [](const std::string& line) { return !lyrics::trim(line).empty(); });
}

std::string_view environment(const model::SectionKind& kind)
{
    using Kind = model::SectionKind::Case;
    // Other kinds go out as "part"; the reader recovers their kind from the label through header
    // detection.
    switch (kind.kind) {
    case Kind::Verse:
        return "verse";
    case Kind::Chorus:
        return "chorus";
    case Kind::Bridge:
        return "bridge";
    default:
        return "part";
    }
}

void write_section(std::string& out, const Section& section)
{
    const std::string_view name = environment(section.kind);
    // The label is always written; an empty label lets the reader generate "Verse 1" and the like.
    out += fmt::format("{{start_of_{}: {}}}\n", name, directive_value(section.label));
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
        // A line with no chord vector of its own is written without chords.
        const std::span<const model::ChordAt> chords = i < section.chords.size()
            ? std::span<const model::ChordAt>(section.chords[i])
            : std::span<const model::ChordAt>();
        LyricLine line;
        place_chords(section.lines[i], chords,
            [&](std::string_view text) { line.text(text); },
            [&](const model::ChordAt& chord) { line.chord(chord.name); });
        out += line.line();
        out += '\n';
    }
    out += fmt::format("{{end_of_{}}}\n", name);
}

std::string join_numbers(const std::vector<std::size_t>& numbers)
{
    std::string out;
    for (const std::size_t number : numbers) {
        if (!out.empty())
            out += ", ";
        out += std::to_string(number);
    }
    return out;
}

// The arrangement can be written as the sections in order with chorus
// repeats when every section comes first in stored order and only choruses
// come again, and no two choruses share a label.
bool is_plain(const std::vector<std::size_t>& positions, const std::vector<const Section*>& written)
{
    // Positions [0, 1, 0, 2], where section 0 is a chorus, pass. Positions [1, 0] fail because 1
    // runs ahead of the next new section.
    std::size_t next_new = 0;
    for (const std::size_t position : positions) {
        if (position == next_new)
            ++next_new;
        else if (position > next_new || written[position]->kind.kind != model::SectionKind::Case::Chorus)
            return false;
    }
    // Every written section must appear, since a section left out of the sung order could not be
    // written in it.
    if (next_new != written.size())
        return false;
    // The reader finds a repeat by label, so two choruses sharing a label would make it repeat the
    // wrong one.
    for (std::size_t i = 0; i < written.size(); ++i)
        for (std::size_t j = i + 1; j < written.size(); ++j)
            if (written[i]->kind.kind == model::SectionKind::Case::Chorus
                && written[j]->kind.kind == model::SectionKind::Case::Chorus
                && written[i]->label == written[j]->label)
                return false;
    return true;
}

// The place among the written sections of the first section with the id.
std::optional<std::size_t> written_index(const std::vector<const Section*>& written, const Song& song, const SectionId& id)
{
    // A section that is not written yields none, so its arrangement and stage-only entries are
    // dropped.
    const auto section = std::find_if(song.sections.begin(), song.sections.end(),
        [&](const Section& s) { return s.id == id; });
    if (section == song.sections.end())
        return std::nullopt;
    const auto at = std::find(written.begin(), written.end(), &*section);
    if (at == written.end())
        return std::nullopt;
    return static_cast<std::size_t>(at - written.begin());
}

}

std::string write(const Song& song)
{
    std::string out;
    const model::SongMeta& meta = song.meta;
    directive(out, "title", meta.title);
    for (const std::string& author : meta.authors)
        directive(out, "artist", author);
    if (meta.copyright)
        directive(out, "copyright", *meta.copyright);
    if (meta.ccli_number)
        directive(out, "ccli", *meta.ccli_number);
    if (meta.key)
        directive(out, "key", *meta.key);
    for (const std::string& tag : meta.tags)
        directive(out, "x_tag", tag);
    directive(out, "x_lines_per_slide", std::to_string(song.lines_per_slide));

    std::vector<const Section*> written;
    for (const Section& section : song.sections)
        if (is_written(section))
            written.push_back(&section);
    std::vector<std::size_t> positions;
    for (const SectionId& id : song.effective_arrangement())
        if (const auto index = written_index(written, song, id))
            positions.push_back(*index);

    if (is_plain(positions, written)) {
        std::size_t next_new = 0;
        for (const std::size_t position : positions) {
            out += '\n';
            if (position == next_new) {
                write_section(out, *written[position]);
                ++next_new;
            } else {
                // The reader matches this label against its closed choruses.
                directive(out, "chorus", written[position]->label);
            }
        }
    } else {
        for (const Section* section : written) {
            out += '\n';
            write_section(out, *section);
        }
        std::vector<std::size_t> numbers;
        // The reader's lists count from 1.
        for (const std::size_t position : positions)
            numbers.push_back(position + 1);
        out += '\n';
        directive(out, "x_arrangement", join_numbers(numbers));
    }

    std::vector<std::size_t> stage_only;
    for (const SectionId& id : song.stage_only)
        if (const auto index = written_index(written, song, id))
            stage_only.push_back(*index + 1);
    if (!stage_only.empty()) {
        out += '\n';
        directive(out, "x_stage_only", join_numbers(stage_only));
    }
    return out;
}

}
