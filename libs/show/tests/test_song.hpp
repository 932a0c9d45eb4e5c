#pragma once

// Small songs for the show's tests: each section given by its label and
// lines, played in stored order unless an arrangement is given.

#include "kelvra/model/song.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kelvra::show::testing {

struct SectionSpec {
    std::string label;
    std::vector<std::string> lines;
};

inline model::Song make_song(std::string title, std::vector<SectionSpec> sections)
{
    model::SongMeta meta;
    meta.title = std::move(title);
    model::Song song = model::Song::create(std::move(meta));
    for (SectionSpec& spec : sections) {
        model::Section section;
        section.id = model::SectionId::generate();
        section.label = std::move(spec.label);
        section.lines = std::move(spec.lines);
        song.arrangement.push_back(section.id);
        song.sections.push_back(std::move(section));
    }
    return song;
}

inline std::vector<model::SectionId> ids_of(const model::Song& song, std::vector<std::size_t> order)
{
    std::vector<model::SectionId> ids;
    for (const std::size_t index : order)
        ids.push_back(song.sections[index].id);
    return ids;
}

}
