#pragma once

// The console's cross-thread wake-up: background threads raise it after
// handing a result over, and one task of the UI thread waits on it. Raisings
// before a wait completes count as one. Copies are the same signal.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace kelvra::app {

class Signal {
public:
    using Waker = std::function<void()>;

    Signal();

    // Any thread, any number of times, also when nobody waits.
    void raise() const;
    // True when the signal was raised since the last completed wait, which
    // this one consumes. Otherwise `waker` is kept and runs, on the raising
    // thread, at the next raise; the waiting task then waits again.
    bool wait(Waker waker) const;

private:
    struct Shared {
        std::mutex lock;
        Waker waiter;
        std::atomic<bool> raised { false };
    };
    std::shared_ptr<Shared> m_shared;
};

}
