#pragma once

// The console's cross-thread wake-up. Background threads hand their results
// over channels and then raise a signal; the UI thread runs one task for it.
// A raise that finds the signal lowered makes the one queued call; further
// raises before the UI thread takes the signal count as one.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kelvra::console {

class Signal {
public:
    Signal();

    // Any thread, any number of times, also when nobody waits.
    void raise() const;
    // The UI thread's waiter: called (from the raising thread) when the
    // signal goes up; it must only queue a call onto the UI thread. A signal
    // already raised calls the new waiter at once. Replaces the old waiter.
    void set_waiter(std::function<void()> waiter) const;
    // Lowers the signal; true when it had been raised since the last take.
    bool take() const;

private:
    struct Shared {
        std::atomic<bool> raised { false };
        std::mutex lock;
        std::shared_ptr<const std::function<void()>> waiter;
    };
    std::shared_ptr<Shared> shared_;
};

}
