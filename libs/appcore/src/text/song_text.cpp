/*
 * Converts a song to editable text and back. apply_text parses the text into fresh sections and
 * carries ids and chords over from a base song. Sections are matched by label and then by
 * position, and lines by exact text. The base arrangement is kept when the text lists the sections
 * only in their own order; any other listed order replaces it.
 */
#include "kelvra/appcore/text/song_text.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/lines.hpp"
#include "kelvra/lyrics/parse.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace kelvra::appcore {
namespace {

// For each new section, the index of the base section whose id it takes.
std::vector<std::optional<std::size_t>> matched_sections(const std::vector<model::Section>& fresh,
                                                         const std::vector<model::Section>& old)
{
    // Two passes. First, each new section takes the first untaken old section with the same label.
    // Then each unmatched section takes the old section at its own index if that one is still
    // free. Example: old [Verse, Chorus], new [Bridge, Chorus] matches Chorus to 1 by label, then
    // Bridge to 0 by position.
    std::vector<std::optional<std::size_t>> matched(fresh.size());
    std::vector<bool> taken(old.size(), false);
    for (std::size_t at = 0; at < fresh.size(); ++at) {
        for (std::size_t from = 0; from < old.size(); ++from) {
            if (!taken[from] && old[from].label == fresh[at].label) {
                matched[at] = from;
                taken[from] = true;
                break;
            }
        }
    }
    for (std::size_t at = 0; at < fresh.size(); ++at) {
        if (!matched[at] && at < old.size() && !taken[at]) {
            matched[at] = at;
            taken[at] = true;
        }
    }
    return matched;
}

// Chords of unchanged lines: the line at the same place first, else the
// first other line with the same text; each old line gives its chords once.
std::vector<std::vector<model::ChordAt>> carried_chords(const model::Section& fresh, const model::Section& old)
{
    std::vector<std::vector<model::ChordAt>> chords(fresh.lines.size());
    std::vector<bool> taken(old.lines.size(), false);
    // The old line is marked taken even when the old section has fewer chord rows than lines; in
    // that case the result is empty.
    const auto chords_of = [&](std::size_t line) {
        taken[line] = true;
        return line < old.chords.size() ? old.chords[line] : std::vector<model::ChordAt> {};
    };
    for (std::size_t at = 0; at < fresh.lines.size(); ++at) {
        if (at < old.lines.size() && !taken[at] && old.lines[at] == fresh.lines[at]) {
            chords[at] = chords_of(at);
            continue;
        }
        for (std::size_t from = 0; from < old.lines.size(); ++from) {
            if (!taken[from] && old.lines[from] == fresh.lines[at]) {
                chords[at] = chords_of(from);
                break;
            }
        }
    }
    return chords;
}

std::vector<model::SectionId> kept_arrangement(const model::Song& base, const std::vector<model::Section>& sections)
{
    // An empty base arrangement stays empty.
    if (base.arrangement.empty())
        return {};
    std::vector<model::SectionId> kept;
    // Base order is kept for ids still present, then sections not in the base are appended in
    // section order.
    for (const model::SectionId& id : base.arrangement) {
        if (std::ranges::find(sections, id, &model::Section::id) != sections.end())
            kept.push_back(id);
    }
    for (const model::Section& section : sections) {
        const bool known = std::any_of(base.sections.begin(), base.sections.end(),
                                       [&](const model::Section& old) { return old.id == section.id; });
        if (!known)
            kept.push_back(section.id);
    }
    return kept;
}

}

std::string song_to_text(const model::Song& song)
{
    std::string text;
    for (const model::Section& section : song.sections) {
        if (!text.empty())
            text += "\n\n";
        // Unlabelled sections get no [label] line; sections are separated by one blank line.
        if (!section.label.empty())
            text += "[" + section.label + "]\n";
        text += base::join_lines(section.lines);
    }
    return text;
}

void apply_text(model::Song& song, std::string_view text, const model::Song& base)
{
    const lyrics::ParsedSong parsed = lyrics::parse_with(text, false);
    model::Song fresh = parsed.into_song(song.meta.title);

    const std::vector<std::optional<std::size_t>> matched = matched_sections(fresh.sections, base.sections);
    for (std::size_t at = 0; at < fresh.sections.size(); ++at) {
        model::Section& section = fresh.sections[at];
        if (matched[at]) {
            const model::Section& old = base.sections[*matched[at]];
            section.id = old.id;
            section.chords = carried_chords(section, old);
        } else {
            // Unmatched sections get one empty chord list per line.
            section.chords.assign(section.lines.size(), {});
        }
    }

    std::vector<model::SectionId> listed;
    for (const std::size_t index : parsed.arrangement) {
        if (index < fresh.sections.size())
            listed.push_back(fresh.sections[index].id);
    }
    std::vector<model::SectionId> stored;
    for (const model::Section& section : fresh.sections)
        stored.push_back(section.id);
    // A listed order equal to the sections' own order keeps the base arrangement, trimmed and
    // extended by kept_arrangement. Any other list is used as it stands.
    song.arrangement = listed == stored ? kept_arrangement(base, fresh.sections) : listed;
    song.sections = std::move(fresh.sections);
    if (parsed.copyright)
        song.meta.copyright = parsed.copyright;
    if (parsed.ccli_number)
        song.meta.ccli_number = parsed.ccli_number;
}

void apply_text(model::Song& song, std::string_view text)
{
    // Copied first so the base stays intact while song is rewritten.
    const model::Song base = song;
    apply_text(song, text, base);
}

show::SlideContent look_sample()
{
    show::SlideContent slide;
    const i18n::Lang lang = i18n::current_language();
    slide.lines = { std::string(i18n::t_in(lang, "setup.theme.sample_1")),
                    std::string(i18n::t_in(lang, "setup.theme.sample_2")) };
    return slide;
}

}
