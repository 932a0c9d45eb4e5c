#pragma once

// A song of the shape most library songs have, for the benchmarks: full
// metadata and four verses of four lines with chords.

#include "kelvra/model/song.hpp"

#include <string>

namespace kelvra::bench {

inline model::Song sample_song(int number)
{
    model::Song song = model::Song::create({ "Song " + std::to_string(number), { "A. Writer", "B. Composer" },
                                             "© 2001 Music Ltd", std::to_string(100000 + number), "G", { "praise" } });
    for (int verse = 1; verse <= 4; ++verse) {
        model::Section section;
        section.id = model::SectionId::generate();
        section.kind = { model::SectionKind::Case::Verse, static_cast<std::uint8_t>(verse), {} };
        section.label = "Verse " + std::to_string(verse);
        for (int line = 0; line < 4; ++line)
            section.lines.push_back("These are the words of line " + std::to_string(line) + " sung with joy");
        section.chords = { { { 0, "G" }, { 12, "C" } }, { { 4, "D" } } };
        song.sections.push_back(std::move(section));
        song.arrangement.push_back(song.sections.back().id);
    }
    return song;
}

}
