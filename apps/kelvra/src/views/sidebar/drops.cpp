/*
 * Turns a drop into a core command: a reorder for a dragged entry, and an insert or an append for
 * a library item.
 */
#include "views/sidebar/drops.hpp"

#include <algorithm>

namespace kelvra::views::sidebar {

std::optional<appcore::Command> drop_command(const EntryDrop& entry, const DropTarget& target)
{
    const std::size_t n = target.entries;
    // Also covers an empty order (n = 0), so `n - 1` never wraps. Example: n = 5, from = 1, row =
    // 3 gives to = 3, then 2, so the entry moves from 1 to 2.
    if (entry.from >= n)
        return std::nullopt;
    std::size_t to = n - 1;
    if (target.row) {
        to = std::min(*target.row, n);
        if (entry.from < to)
            --to;
    }
    if (to == entry.from)
        return std::nullopt;
    return appcore::command::MoveEntry { entry.from, to };
}

appcore::Command drop_command(const ItemDrop& item, const DropTarget& target)
{
    if (target.row)
        return appcore::command::InsertEntry { item.item, *target.row };
    return appcore::command::AddToService { item.item };
}

}
