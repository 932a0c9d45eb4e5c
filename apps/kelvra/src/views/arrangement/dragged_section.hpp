#pragma once

// A section chip being dragged: a chip of an arrangement row moved from its
// place, or a section of the palette being added, and the rule that turns a
// drop into the new order.

#include "kelvra/model/ids.hpp"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::views::arrangement {

struct Moved {
    std::size_t from = 0;
    bool operator==(const Moved&) const = default;
};
struct Added {
    model::SectionId section;
    bool operator==(const Added&) const = default;
};

struct DraggedSection {
    std::string label;
    std::variant<Moved, Added> origin;

    bool operator==(const DraggedSection&) const = default;
};

// The order after dropping `dragged` on position `to` (a chip's position, or
// the number of chips for the row's free space): an added section goes
// before the chip dropped on, a moved chip ends up before it; a move from a
// place the order no longer has changes nothing.
std::vector<model::SectionId> apply_drop(const std::vector<model::SectionId>& order, const DraggedSection& dragged,
    std::size_t to);

// The order without position `at`.
std::vector<model::SectionId> removed(std::vector<model::SectionId> order, std::size_t at);

}
