#pragma once

// Where a "bible-index" thread leaves the search index it built. The search
// takes the index when it is there and otherwise builds its own at once, so
// the window's thread never waits on an index thread that others starve. The
// thread holds the slot only weakly: once the set drops a slot (its
// translation replaced, or the search built the index itself), a late index
// is thrown away on the thread that made it.

#include "kelvra/bible/search.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kelvra::appcore::bible {

class IndexSlot {
public:
    void put(kelvra::bible::SearchIndex index)
    {
        std::lock_guard guard(m_lock);
        m_index = std::move(index);
    }

    // The finished index, or none while its thread is still at work.
    std::optional<kelvra::bible::SearchIndex> take()
    {
        std::lock_guard guard(m_lock);
        return std::exchange(m_index, std::nullopt);
    }

private:
    std::mutex m_lock;
    std::optional<kelvra::bible::SearchIndex> m_index;
};

// From the index thread: the index goes into the slot if the set still holds it.
inline void offer(const std::weak_ptr<IndexSlot>& slot, kelvra::bible::SearchIndex index)
{
    if (const std::shared_ptr<IndexSlot> held = slot.lock())
        held->put(std::move(index));
}

}
