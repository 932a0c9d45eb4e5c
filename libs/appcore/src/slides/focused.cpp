#include "kelvra/appcore/slides/focused.hpp"

#include <algorithm>

namespace kelvra::appcore {

std::vector<model::SectionId> effective_arrangement(const model::Song& song,
                                                    const std::optional<std::vector<model::SectionId>>& override_)
{
    if (override_) {
        std::vector<model::SectionId> kept;
        for (const model::SectionId& id : *override_) {
            const bool exists = std::any_of(song.sections.begin(), song.sections.end(),
                                            [&](const model::Section& section) { return section.id == id; });
            if (exists)
                kept.push_back(id);
        }
        if (!kept.empty())
            return kept;
    }
    return song.effective_arrangement();
}

}
