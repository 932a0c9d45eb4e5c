/*
 * Coalesces wake-ups: only the raise that flips the flag from false to true calls the waiter, and
 * take lowers it for the next round.
 */
#include "runtime/signal.hpp"

namespace kelvra::console {

Signal::Signal() : shared_(std::make_shared<Shared>()) { }

void Signal::raise() const
{
    if (shared_->raised.exchange(true, std::memory_order_acq_rel))
        return; // a call is already queued
    std::shared_ptr<const std::function<void()>> waiter;
    {
        std::lock_guard guard(shared_->lock);
        waiter = shared_->waiter;
    }
    if (waiter && *waiter)
        (*waiter)();
}

void Signal::set_waiter(std::function<void()> waiter) const
{
    // The waiter is held by shared_ptr, so a raise on another thread keeps calling the copy it
    // took even while set_waiter replaces it.
    auto shared = std::make_shared<const std::function<void()>>(std::move(waiter));
    {
        std::lock_guard guard(shared_->lock);
        shared_->waiter = shared;
    }
    if (shared_->raised.load(std::memory_order_acquire) && *shared)
        (*shared)();
}

bool Signal::take() const
{
    return shared_->raised.exchange(false, std::memory_order_acq_rel);
}

}
