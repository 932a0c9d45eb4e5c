#pragma once

// What a drop on the sidebar's running order sends. Free of Qt: the
// widgets only find the payload and the target.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/model/ids.hpp"

#include <cstddef>
#include <optional>

namespace kelvra::views::sidebar {

// An entry dragged out of a running order: its position when the drag began.
struct EntryDrop {
    std::size_t from = 0;
};

// A library item dragged out of the library list.
struct ItemDrop {
    model::ItemId item;
};

// Where it is dropped: the row at `row`, or the end zone below the last row
// when `row` is empty. `entries` is the running order's length.
struct DropTarget {
    std::optional<std::size_t> row;
    std::size_t entries = 0;
};

// The moved entry lands just before the row it is dropped on, or last on
// the end zone; nothing is sent when it would not move.
std::optional<appcore::Command> drop_command(const EntryDrop& entry, const DropTarget& target);
// The item is inserted at the row, or added at the service's insert point.
appcore::Command drop_command(const ItemDrop& item, const DropTarget& target);

}
