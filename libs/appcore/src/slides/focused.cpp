/*
 * Keeps only the section ids that the song really has, and picks the arrangement to show. A
 * caller's override is used when at least one of its ids survives that filter; otherwise the
 * song's own arrangement is used.
 */
#include "kelvra/appcore/slides/focused.hpp"

#include <algorithm>

namespace kelvra::appcore {

std::vector<model::SectionId> known_sections(const model::Song& song, std::span<const model::SectionId> ids)
{
    std::vector<model::SectionId> kept;
    for (const model::SectionId& id : ids) {
        if (std::ranges::find(song.sections, id, &model::Section::id) != song.sections.end())
            kept.push_back(id);
    }
    return kept;
}

std::vector<model::SectionId> effective_arrangement(const model::Song& song,
                                                    const std::optional<std::vector<model::SectionId>>& override_)
{
    if (override_) {
        std::vector<model::SectionId> kept = known_sections(song, *override_);
        // An override in which every id names a removed section is treated as absent.
        if (!kept.empty())
            return kept;
    }
    return song.effective_arrangement();
}

}
