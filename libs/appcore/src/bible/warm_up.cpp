// The search index of the translation in use, built on a "bible-index"
// thread ahead of the first search. Other translations are indexed by their
// first search: each index holds a few megabytes, and most services use one
// translation.

#include "kelvra/appcore/bible/bibles.hpp"

#include "bible/index_handover.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/thread_name.hpp"

namespace kelvra::appcore::bible {

void Bibles::set_thread_start(ThreadStart start)
{
    m_thread_start = std::move(start);
}

void Bibles::warm_up(std::optional<std::string> selected)
{
    m_warm = true;
    m_warm_selected = std::move(selected);
    warm_in_use();
}

void Bibles::warm_in_use()
{
    const Translation* in_use = active(m_warm_selected);
    // A remote translation's typeahead reads references only.
    if (!in_use || is_remote(in_use->id) || m_indexes.contains(in_use->id) || m_pending.contains(in_use->id))
        return;
    build_index_in_background(*in_use);
}

void Bibles::build_index_in_background(const Translation& translation)
{
    auto slot = std::make_shared<IndexSlot>();
    auto job = [copy = translation, slot = std::weak_ptr(slot)] {
        // The search never waits for this thread, so it may give way to the
        // window and the renderer.
        base::lower_thread_priority();
        // A build that fails leaves the search to build the index itself.
        try {
            offer(slot, kelvra::bible::SearchIndex::build(copy));
        } catch (const std::exception&) {
        }
    };
    const std::expected<void, std::string> started = m_thread_start(std::move(job));
    if (!started) {
        base::log("[bible] cannot index {} in the background: {}", translation.id, started.error());
        return;
    }
    m_pending.emplace(translation.id, std::move(slot));
}

const kelvra::bible::SearchIndex& Bibles::index_for(const Translation& translation)
{
    if (const auto ready = m_indexes.find(translation.id); ready != m_indexes.end())
        return ready->second;
    // An index thread still at work is left to finish for nothing: on a
    // busy machine it may not run for seconds.
    if (auto pending = m_pending.extract(translation.id)) {
        if (std::optional<kelvra::bible::SearchIndex> index = pending.mapped()->take())
            return m_indexes.insert_or_assign(translation.id, std::move(*index)).first->second;
    }
    return m_indexes.emplace(translation.id, kelvra::bible::SearchIndex::build(translation)).first->second;
}

}
