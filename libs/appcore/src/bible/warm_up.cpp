// Search indexes built ahead of the first search, one "bible-index" thread
// per translation, each handing its index over only when a search asks.

#include "kelvra/appcore/bible/bibles.hpp"

#include "bible/index_handover.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/thread_name.hpp"

namespace kelvra::appcore::bible {

void Bibles::set_thread_start(ThreadStart start)
{
    m_thread_start = std::move(start);
}

void Bibles::warm_up()
{
    m_warm = true;
    std::vector<std::string> ids;
    for (const Translation& translation : m_installed)
        ids.push_back(translation.id);
    for (const std::string& id : ids) {
        if (m_indexes.contains(id) || m_pending.contains(id))
            continue;
        if (const Translation* translation = get(id))
            build_index_in_background(*translation);
    }
}

void Bibles::build_index_in_background(const Translation& translation)
{
    auto [sender, receiver] = index_handover();
    auto job = [copy = translation, sender = std::make_shared<IndexSender>(std::move(sender))] {
        base::lower_thread_priority();
        // A refused hand-over only means the index is no longer wanted; a
        // build that fails leaves the search to build the index itself.
        try {
            (void)sender->send(kelvra::bible::SearchIndex::build(copy));
        } catch (const std::exception&) {
        }
    };
    const std::expected<void, std::string> started = m_thread_start(std::move(job));
    if (!started) {
        base::log("[bible] cannot index {} in the background: {}", translation.id, started.error());
        return;
    }
    m_pending.emplace(translation.id, std::move(receiver));
}

const kelvra::bible::SearchIndex& Bibles::index_for(const Translation& translation)
{
    if (const auto ready = m_indexes.find(translation.id); ready != m_indexes.end())
        return ready->second;
    if (auto waiting = m_pending.extract(translation.id)) {
        if (std::optional<kelvra::bible::SearchIndex> index = waiting.mapped()->recv())
            m_indexes.insert_or_assign(translation.id, std::move(*index));
    }
    auto ready = m_indexes.find(translation.id);
    if (ready == m_indexes.end())
        ready = m_indexes.emplace(translation.id, kelvra::bible::SearchIndex::build(translation)).first;
    return ready->second;
}

}
