#pragma once

// The hand-over of one finished search index from its "bible-index" thread:
// the sender waits until the UI thread takes the index, or until the UI
// thread drops its end, in which case the index is thrown away. Neither side
// keeps the index queued, so a finished index costs the UI thread nothing
// until a search needs it.

#include "kelvra/bible/search.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kelvra::appcore::bible {

namespace handover {

struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<kelvra::bible::SearchIndex> offered;
    bool taken = false;
    bool sender = true;
    bool receiver = true;
};

}

class IndexSender {
public:
    explicit IndexSender(std::shared_ptr<handover::Shared> shared) : m_shared(std::move(shared)) { }
    IndexSender(IndexSender&& other) noexcept = default;
    IndexSender(const IndexSender&) = delete;
    IndexSender& operator=(const IndexSender&) = delete;
    ~IndexSender()
    {
        if (!m_shared)
            return;
        std::lock_guard guard(m_shared->lock);
        m_shared->sender = false;
        m_shared->changed.notify_all();
    }

    // Waits until the index is taken (true) or refused (false).
    bool send(kelvra::bible::SearchIndex index)
    {
        std::unique_lock guard(m_shared->lock);
        if (!m_shared->receiver)
            return false;
        m_shared->offered = std::move(index);
        m_shared->changed.notify_all();
        m_shared->changed.wait(guard, [&] { return m_shared->taken || !m_shared->receiver; });
        m_shared->offered.reset();
        return m_shared->taken;
    }

private:
    std::shared_ptr<handover::Shared> m_shared;
};

class IndexReceiver {
public:
    explicit IndexReceiver(std::shared_ptr<handover::Shared> shared) : m_shared(std::move(shared)) { }
    IndexReceiver(const IndexReceiver&) = delete;
    IndexReceiver& operator=(const IndexReceiver&) = delete;
    ~IndexReceiver()
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->receiver = false;
        m_shared->changed.notify_all();
    }

    // Waits for the index; none when the sender went without one.
    std::optional<kelvra::bible::SearchIndex> recv()
    {
        std::unique_lock guard(m_shared->lock);
        m_shared->changed.wait(guard, [&] { return m_shared->offered.has_value() || !m_shared->sender; });
        if (!m_shared->offered)
            return std::nullopt;
        std::optional<kelvra::bible::SearchIndex> index = std::move(m_shared->offered);
        m_shared->offered.reset();
        m_shared->taken = true;
        m_shared->changed.notify_all();
        return index;
    }

private:
    std::shared_ptr<handover::Shared> m_shared;
};

inline std::pair<IndexSender, std::unique_ptr<IndexReceiver>> index_handover()
{
    auto shared = std::make_shared<handover::Shared>();
    return { IndexSender(shared), std::make_unique<IndexReceiver>(shared) };
}

}
