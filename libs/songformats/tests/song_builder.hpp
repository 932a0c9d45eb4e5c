/*
 * Test helpers that build songs and flatten them to comparable text. `section` and `song_of`
 * assemble model songs with fresh ids, and `outline` prints them in arrangement order.
 */
#pragma once

#include "kelvra/model/song.hpp"

#include <string>
#include <vector>

namespace kelvra::songformats::testing {

using Kind = model::SectionKind::Case;

inline model::Section section(Kind kind, std::uint8_t number, std::string label, std::vector<std::string> lines,
    std::vector<std::vector<model::ChordAt>> chords = {})
{
    model::Section out;
    // Each call makes a fresh id, so two otherwise equal sections stay distinct.
    out.id = model::SectionId::generate();
    // Only Other keeps the label as its other-text. Other kinds get an empty string, which is why
    // their outlines show a space after the second slash.
    out.kind = model::SectionKind { kind, number, kind == Kind::Other ? label : std::string() };
    out.label = std::move(label);
    out.lines = std::move(lines);
    out.chords = std::move(chords);
    return out;
}

inline model::Song song_of(std::string title, std::vector<model::Section> sections)
{
    model::Song song = model::Song::create(model::SongMeta { std::move(title), {}, {}, {}, {}, {} });
    song.sections = std::move(sections);
    return song;
}

// The sections as "kind number label: lines" for comparing songs whose ids
// differ.
inline std::string outline(const model::Song& song)
{
    std::string out;
    for (const model::SectionId& id : song.effective_arrangement()) {
        for (const model::Section& s : song.sections) {
            // The first section with the id is printed, and the break moves on, so a repeated id
            // prints each time it is arranged.
            if (s.id != id)
                continue;
            out += std::to_string(static_cast<int>(s.kind.kind)) + "/" + std::to_string(s.kind.number) + "/"
                + s.kind.other + " " + s.label + ":";
            for (std::size_t i = 0; i < s.lines.size(); ++i) {
                out += " " + s.lines[i];
                // The chord list may be shorter than the lines, and lines without chords print
                // bare.
                if (i < s.chords.size())
                    for (const model::ChordAt& chord : s.chords[i])
                        out += "<" + chord.name + "@" + std::to_string(chord.offset) + ">";
            }
            out += "\n";
            break;
        }
    }
    return out;
}

}
