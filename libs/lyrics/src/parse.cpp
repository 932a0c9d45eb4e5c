#include "kelvra/lyrics/parse.hpp"

#include "kelvra/lyrics/clean.hpp"
#include "kelvra/lyrics/headers.hpp"
#include "kelvra/lyrics/normalize.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::lyrics {
namespace {

using Case = Line::Case;

// Counted in characters, not bytes; a longer first line is read as lyrics.
constexpr std::size_t max_title_chars = 60;

model::SectionKind unnamed_kind()
{
    // The kind of text that comes before any heading: Other, with number 0 and no name.
    return model::SectionKind { model::SectionKind::Case::Other, 0, {} };
}

bool is_blank(const Line& line)
{
    return line.kind == Case::Blank;
}

bool is_text(const Line& line)
{
    return line.kind == Case::Text;
}

std::vector<std::string> raw_lines(std::string_view text)
{
    // Each line of the normalised text becomes one entry, trimmed at both ends.
    const std::string normalized = normalize(text);
    std::vector<std::string> lines;
    std::string_view rest = normalized;
    while (true) {
        const std::size_t end = rest.find('\n');
        lines.emplace_back(trim(rest.substr(0, end)));
        if (end == std::string_view::npos)
            return lines;
        rest.remove_prefix(end + 1);
    }
}

std::vector<Line> classify(const std::vector<std::string>& raw)
{
    // Chord rows are dropped outright once the text shows it carries chords,
    // so that a row "C" is not read as a chorus heading.
    const bool chord_mode = std::any_of(raw.begin(), raw.end(), [](const std::string& line) {
        // A row such as "C" that is also a heading does not turn chord mode on; only a row made of
        // chords alone does.
        return is_chord_line(line) && !detect_header(line);
    });
    std::vector<Line> lines;
    for (const std::string& line : raw) {
        // Blank lines are kept as stanza separators, but a line emptied by stripping is dropped
        // below, so "x2" alone leaves no gap.
        if (line.empty()) {
            lines.push_back(Line::blank());
            continue;
        }
        // In chord mode "C" is dropped before heading detection; otherwise it reads as a chorus
        // heading.
        if (chord_mode && is_chord_line(line))
            continue;
        std::string stripped = strip_repeat_marker(line);
        if (stripped.empty())
            continue;
        if (std::optional<Header> header = detect_header(stripped)) {
            lines.push_back(Line::header(std::move(stripped), std::move(header->label), std::move(header->kind)));
            continue;
        }
        // A chord row that is not a heading never becomes lyrics, even outside chord mode.
        if (is_chord_line(stripped))
            continue;
        lines.push_back(Line::lyric(std::move(stripped)));
    }
    return lines;
}

// The start of the run of lines that satisfy `keep` and end at `end`.
template <typename Keep>
std::size_t run_start(const std::vector<Line>& lines, std::size_t end, Keep keep)
{
    // Only lines before end are tested, so the result is end when the line just before it fails
    // keep.
    std::size_t start = end;
    while (start > 0 && keep(lines[start - 1]))
        --start;
    return start;
}

bool is_footer_block_line(const Line& line)
{
    return is_footer_line(line.text) || is_footer_noise(line.text);
}

// Where the licensing footer starts, if the text ends with one.
std::optional<std::size_t> footer_start(const std::vector<Line>& lines)
{
    // The footer must lie in the last non-blank block; a text that ends in a heading has none.
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const Line& line) { return !is_blank(line); });
    if (last == lines.rend() || !is_text(*last))
        return std::nullopt;
    // Converts the reverse iterator into the forward index of that last line.
    const std::size_t end = static_cast<std::size_t>(lines.rend() - last) - 1;
    const std::size_t start = run_start(lines, end, is_text);

    // Lines of the last block that come before its first footer line stay lyrics, unless the rule
    // below pulls the start up.
    std::size_t first = start;
    while (first <= end && !is_footer_line(lines[first].text))
        ++first;
    if (first > end)
        return std::nullopt;
    // A single line above the first footer line (an author) joins it.
    if (start != 0 && is_blank(lines[start - 1]) && (first == start || first == start + 1))
        first = start;

    // Climbs over earlier blocks while every line in them is a footer or noise line, so a footer
    // split by blank lines is taken whole.
    while (true) {
        const std::size_t above = run_start(lines, first, is_blank);
        if (above == 0 || !is_text(lines[above - 1]))
            break;
        const std::size_t block_start = run_start(lines, above - 1, is_text);
        const bool all_footer = std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(block_start),
                                            lines.begin() + static_cast<std::ptrdiff_t>(above),
                                            is_footer_block_line);
        if (!all_footer)
            break;
        first = block_start;
    }
    return first;
}

void split_authors(std::string_view text, std::vector<std::string>& authors)
{
    // Authors are separated by "|"; "A | B |" gives A and B, since empty pieces are skipped.
    while (true) {
        const std::size_t bar = text.find('|');
        const std::string_view piece = trim(text.substr(0, bar));
        if (!piece.empty())
            authors.emplace_back(piece);
        if (bar == std::string_view::npos)
            return;
        text.remove_prefix(bar + 1);
    }
}

void take_footer(std::vector<Line>& lines, ParsedSong& song)
{
    const std::optional<std::size_t> start = footer_start(lines);
    if (!start)
        return;
    std::vector<std::string> copyrights;
    for (std::size_t index = *start; index < lines.size(); ++index) {
        if (is_blank(lines[index]))
            continue;
        const std::string& text = lines[index].text;
        if (text.starts_with("\u00A9") || to_lower(text).starts_with("copyright")) {
            copyrights.push_back(text);
        } else if (is_footer_line(text)) {
            // Only the first number found is kept. A footer line without one leaves the field
            // unset, so a later line can still fill it.
            if (!song.ccli_number)
                song.ccli_number = find_ccli_number(text);
        } else if (!is_footer_noise(text)) {
            // Any other footer line that is not noise is read as a list of authors.
            split_authors(text, song.authors);
        }
    }
    // The footer, blank lines included, is removed before title and sections are looked for.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*start), lines.end());
    if (copyrights.empty())
        return;
    std::string joined = copyrights.front();
    for (std::size_t index = 1; index < copyrights.size(); ++index)
        joined += "; " + copyrights[index];
    song.copyright = std::move(joined);
}

std::size_t block_count(std::span<const Line> lines)
{
    std::size_t count = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // A block starts at each non-blank line that opens the span or follows a blank.
        if (!is_blank(lines[index]) && (index == 0 || is_blank(lines[index - 1])))
            ++count;
    }
    return count;
}

// Whether the text stands elsewhere as a one-line stanza.
bool stands_alone_later(const std::vector<Line>& lines, std::size_t after, const std::string& text)
{
    // Inner lines need blank lines on both sides; the last line has no line after it and is
    // checked separately below.
    for (std::size_t index = after + 1; index + 1 < lines.size(); ++index) {
        if (is_text(lines[index]) && lines[index].text == text && is_blank(lines[index - 1])
            && is_blank(lines[index + 1]))
            return true;
    }
    // The caller has checked that at + 1 < size, so lines holds at least two entries and last
    // cannot underflow.
    const std::size_t last = lines.size() - 1;
    // last > after + 1 keeps the match beyond the blank line that follows the candidate.
    return last > after + 1 && is_text(lines[last]) && lines[last].text == text && is_blank(lines[last - 1]);
}

void take_title(std::vector<Line>& lines, ParsedSong& song)
{
    const auto candidate = std::find_if(lines.begin(), lines.end(), [](const Line& line) { return !is_blank(line); });
    if (candidate == lines.end() || !is_text(*candidate))
        return;
    const std::size_t at = static_cast<std::size_t>(candidate - lines.begin());
    // The candidate must be short and be followed directly by a blank line.
    if (char_count(candidate->text) > max_title_chars || at + 1 >= lines.size() || !is_blank(lines[at + 1]))
        return;
    const std::span<const Line> after = std::span<const Line>(lines).subspan(at + 1);
    // What follows must itself look like lyrics, headed or with at least two stanzas; a first line
    // above a single stanza stays lyrics.
    if (!is_headed(after) && block_count(after) < 2)
        return;
    // A line that recurs later as a one-line stanza of its own is lyrics, not a title.
    if (stands_alone_later(lines, at, candidate->text))
        return;
    song.title = candidate->text;
    // The blank line after the title stays and only separates.
    lines.erase(candidate);
}

// Collects the lines of the section in progress and hands finished ones to song.add. finish must
// run at each heading and once at the end, or the last section is lost.
struct SectionBuilder {
    ParsedSong& song;
    ParsedSection current { {}, {}, unnamed_kind() };
    bool opened_by_header = false;

    void finish()
    {
        if (!current.lines.empty()) {
            song.add(std::move(current));
        } else if (opened_by_header) {
            // A heading without lines repeats the latest section of its kind.
            for (std::size_t index = song.sections.size(); index > 0; --index) {
                // Kinds compare whole, number included: an empty "Verse 2" heading repeats only a
                // verse 2, and one without a match adds nothing.
                if (song.sections[index - 1].kind == current.kind) {
                    song.arrangement.push_back(index - 1);
                    break;
                }
            }
        }
        // The next lines, until a heading, belong to an unnamed section again.
        current = ParsedSection { {}, {}, unnamed_kind() };
        opened_by_header = false;
    }
};

void sections_from_headers(const std::vector<Line>& lines, ParsedSong& song)
{
    SectionBuilder builder { song };
    bool blank_seen = false;
    for (const Line& line : lines) {
        switch (line.kind) {
        case Case::Blank:
            blank_seen = true;
            break;
        case Case::Text:
            // A blank line followed by more text splits a section. In "Chorus, A, blank, B", B
            // becomes an unnamed section of its own.
            if (blank_seen && !builder.current.lines.empty())
                builder.finish();
            builder.current.lines.push_back(line.text);
            blank_seen = false;
            break;
        case Case::Header:
            builder.finish();
            // The heading line itself never becomes a lyric line.
            builder.current = ParsedSection { line.label, {}, line.section };
            builder.opened_by_header = true;
            blank_seen = false;
            break;
        }
    }
    builder.finish();
}

void sections_from_stanzas(const std::vector<Line>& lines, ParsedSong& song)
{
    std::vector<std::vector<std::string>> stanzas;
    bool in_stanza = false;
    for (const Line& line : lines) {
        if (is_blank(line)) {
            in_stanza = false;
            continue;
        }
        if (!in_stanza)
            stanzas.emplace_back();
        stanzas.back().push_back(line.text);
        in_stanza = true;
    }

    std::uint8_t counter = 0;
    for (std::vector<std::string>& stanza : stanzas) {
        // Lines alone are compared, not kinds, so a stanza repeating any earlier one reuses that
        // section.
        const auto same = std::find_if(song.sections.begin(), song.sections.end(),
                                       [&](const ParsedSection& section) { return section.lines == stanza; });
        if (same != song.sections.end()) {
            song.arrangement.push_back(static_cast<std::size_t>(same - song.sections.begin()));
            continue;
        }
        // The counter stops at 255 instead of wrapping, so every new stanza past the 255th is
        // labelled "Verse 255".
        if (counter < 255)
            ++counter;
        song.add(ParsedSection { "Verse " + std::to_string(counter), std::move(stanza),
                                 model::SectionKind { model::SectionKind::Case::Verse, counter, {} } });
    }
}

}

bool is_headed(std::span<const Line> lines)
{
    std::size_t count = 0;
    std::size_t position = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (lines[index].kind == Case::Header) {
            ++count;
            position = index;
        }
    }
    // No heading gives false, and two or more give true without further checks.
    if (count != 1)
        return count > 1;
    // A single heading counts only if it opens a stanza, at the start or after a blank, and is
    // followed directly by lyrics.
    const bool opens = position == 0 || is_blank(lines[position - 1]);
    return opens && position + 1 < lines.size() && is_text(lines[position + 1]);
}

void ParsedSong::add(ParsedSection section)
{
    // Kind and lines must both match, so the same lines under Verse 1 and Verse 2 stay separate
    // sections.
    const auto same = std::find_if(sections.begin(), sections.end(), [&](const ParsedSection& existing) {
        return existing.kind == section.kind && existing.lines == section.lines;
    });
    if (same != sections.end()) {
        arrangement.push_back(static_cast<std::size_t>(same - sections.begin()));
        return;
    }
    sections.push_back(std::move(section));
    arrangement.push_back(sections.size() - 1);
}

model::Song ParsedSong::into_song(std::string song_title) const
{
    model::SongMeta meta;
    meta.title = std::move(song_title);
    meta.authors = authors;
    meta.copyright = copyright;
    meta.ccli_number = ccli_number;
    // The title comes from the argument; the parsed title is ignored.
    model::Song song = model::Song::create(std::move(meta));
    for (const ParsedSection& parsed : sections) {
        model::Section section;
        // Ids are generated on each call, so two calls on the same ParsedSong give different ids.
        section.id = model::SectionId::generate();
        section.kind = parsed.kind;
        section.label = parsed.label;
        section.lines = parsed.lines;
        song.sections.push_back(std::move(section));
    }
    for (const std::size_t index : arrangement) {
        // An index past the sections is skipped instead of adding an id.
        if (index < song.sections.size())
            song.arrangement.push_back(song.sections[index].id);
    }
    return song;
}

ParsedSong parse_with(std::string_view text, bool detect_title)
{
    ParsedSong song;
    std::vector<Line> lines = classify(raw_lines(text));
    // The footer goes first, so footer blocks cannot count towards the two stanzas a title needs.
    take_footer(lines, song);
    if (detect_title)
        take_title(lines, song);
    // Without enough headings, blank-line stanzas become numbered verses.
    if (is_headed(lines))
        sections_from_headers(lines, song);
    else
        sections_from_stanzas(lines, song);
    return song;
}

}
