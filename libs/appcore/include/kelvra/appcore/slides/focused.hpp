#pragma once

// What the focused item's slide grid is built from: the song with the
// arrangement and theme its running-order entry gives it, and one jump chip
// per arrangement entry.

#include "kelvra/model/ids.hpp"
#include "kelvra/model/song.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvra::appcore {

struct FocusedSong {
    const model::Song* song = nullptr; // in the core's song store
    std::vector<model::SectionId> arrangement;
    model::ItemId theme;
};

struct JumpChip {
    std::string label;
    std::size_t first_slide = 0;
    bool chorus = false;

    friend bool operator==(const JumpChip&, const JumpChip&) = default;
};

// The ids that name a section of the song, in order, repeats kept.
std::vector<model::SectionId> known_sections(const model::Song& song, std::span<const model::SectionId> ids);

// The override's section ids that name a section of the song, in the
// override's order, when at least one does; otherwise the song's own.
std::vector<model::SectionId> effective_arrangement(const model::Song& song,
                                                    const std::optional<std::vector<model::SectionId>>& override_);

}
