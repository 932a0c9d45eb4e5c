/*
 * A one-slot wake-up whose copies share one `Shared` state. `raise` sets the flag, then takes any
 * stored waker under the lock and calls it after the lock is released. `wait` either consumes the
 * flag or stores its waker, then checks the flag again.
 */
#include "signal.hpp"

namespace kelvra::app {

Signal::Signal()
    : m_shared(std::make_shared<Shared>())
{
}

void Signal::raise() const
{
    m_shared->raised.store(true, std::memory_order_release);
    Waker waker;
    {
        std::lock_guard guard(m_shared->lock);
        waker = std::exchange(m_shared->waiter, nullptr);
    }
    // The waker is called outside the lock, so it may call `wait` again without deadlocking on
    // `lock`.
    if (waker)
        waker();
}

bool Signal::wait(Waker waker) const
{
    if (m_shared->raised.exchange(false, std::memory_order_acq_rel))
        return true;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->waiter = std::move(waker);
    }
    // A raise between the first look and storing the waker is not lost.
    if (!m_shared->raised.exchange(false, std::memory_order_acq_rel))
        return false;
    std::lock_guard guard(m_shared->lock);
    m_shared->waiter = nullptr;
    return true;
}

}
