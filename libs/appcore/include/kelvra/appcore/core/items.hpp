#pragma once

// The in-memory store of one kind of library item, in listing order, with a
// change counter and an id index that is built on the first lookup after a
// change. Two items with the same id: lookups find the first.

#include "kelvra/model/ids.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kelvra::appcore {

// Where each id stands in a list of records, first of a kind winning.
using IdIndex = std::unordered_map<model::ItemId, std::size_t>;

// The place of `id` among `records` (each with an `id`), building `index`
// when it is empty: a change to `records` must empty it.
template <typename Record>
std::optional<std::size_t> index_position(
    std::optional<IdIndex>& index, const std::vector<Record>& records, const model::ItemId& id)
{
    if (!index) {
        index.emplace();
        index->reserve(records.size());
        for (std::size_t at = 0; at < records.size(); ++at)
            index->try_emplace(records[at].id, at);
    }
    const auto found = index->find(id);
    if (found == index->end())
        return std::nullopt;
    return found->second;
}

template <typename T>
class Items {
public:
    Items() = default;
    explicit Items(std::vector<T> items) : items_(std::move(items)) { }

    const std::vector<T>& list() const { return items_; }
    std::uint64_t version() const { return version_; }

    const T* get(const model::ItemId& id) const
    {
        const std::optional<std::size_t> at = position(id);
        return at ? &items_[*at] : nullptr;
    }
    bool contains(const model::ItemId& id) const { return position(id).has_value(); }

    // The stored item for changing; counts as a change even when the caller
    // then changes nothing.
    T* get_mut(const model::ItemId& id)
    {
        const std::optional<std::size_t> at = position(id);
        if (!at)
            return nullptr;
        changing();
        return &items_[*at];
    }

    void push(T item)
    {
        changing();
        items_.push_back(std::move(item));
    }

    std::vector<T>& iter_mut()
    {
        changing();
        return items_;
    }

private:
    void changing()
    {
        ++version_;
        index_.reset();
    }

    std::optional<std::size_t> position(const model::ItemId& id) const { return index_position(index_, items_, id); }

    std::vector<T> items_;
    std::uint64_t version_ = 0;
    mutable std::optional<IdIndex> index_;
};

}
