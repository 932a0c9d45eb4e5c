/*
 * Turns a drop on an arrangement row into a new order, and removes one position from an order;
 * each function returns a new vector and leaves the order passed in untouched.
 */
#include "views/arrangement/dragged_section.hpp"

#include <algorithm>

namespace kelvra::views::arrangement {

std::vector<model::SectionId> apply_drop(const std::vector<model::SectionId>& order, const DraggedSection& dragged,
    std::size_t to)
{
    const std::size_t n = order.size();
    // Positions past the end are clamped to the end, so dropping in the row's free space (`to`
    // equal to the count) appends.
    const std::size_t at = std::min(to, n);
    std::vector<model::SectionId> result = order;
    if (const Added* added = std::get_if<Added>(&dragged.origin)) {
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), added->section);
        return result;
    }
    const std::size_t from = std::get<Moved>(dragged.origin).from;
    if (from >= n)
        return result;
    const model::SectionId id = result[from];
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(from));
    // Erasing a chip that sat before the target shifts the target left by one. For example, moving
    // A from 0 onto C at 2 in A B C leaves B C, place becomes 1, and the result is B A C.
    const std::size_t place = from < to ? at - 1 : at;
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(std::min(place, result.size())), id);
    return result;
}

// An out-of-range `at` returns the order unchanged.
std::vector<model::SectionId> removed(std::vector<model::SectionId> order, std::size_t at)
{
    if (at < order.size())
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
    return order;
}

}
