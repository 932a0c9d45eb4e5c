/*
 * Offers a uniform way to reach the item and the notes of a running-order entry, whichever
 * alternative of its value variant it holds. Each alternative is recognised by the members it has,
 * so a new entry type is picked up by having an item, ranges or notes member.
 */
#pragma once

// The item and the notes of a running-order entry: headings have neither,
// a passage is the item of its passage id.

#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/model/service.hpp"

#include <optional>
#include <variant>

namespace kelvra::appcore {

inline std::optional<model::ItemId> entry_item(const model::ServiceEntry& entry)
{
    return std::visit(
        [](const auto& value) -> std::optional<model::ItemId> {
            // Entries that store an item id return it directly. Scripture entries have ranges
            // instead, so their item is derived from the translation and the passage.
            if constexpr (requires { value.item; })
                return value.item;
            else if constexpr (requires { value.ranges; })
                return bible::passage_item(value.translation, bible::from_model(value.ranges));
            else
                return std::nullopt;
        },
        entry.value);
}

// The returned pointer points into entry.value. It becomes stale if the entry is destroyed or its
// variant alternative is replaced.
inline model::EntryNotes* entry_notes_of(model::ServiceEntry& entry)
{
    return std::visit(
        [](auto& value) -> model::EntryNotes* {
            if constexpr (requires { value.notes; })
                return &value.notes;
            else
                return nullptr;
        },
        entry.value);
}

inline const model::EntryNotes* entry_notes_of(const model::ServiceEntry& entry)
{
    // Reuses the mutable overload and hands the result back as a pointer to const.
    return entry_notes_of(const_cast<model::ServiceEntry&>(entry));
}

}
