#pragma once

// Waiting without blocking: the notes' debounce asks for a call after a
// while. The window's timers serve the program; tests pass their own and
// fire them by hand.

#include <chrono>
#include <functional>
#include <memory>

namespace kelvra::views::builder {

// A call waiting on a timer; dropping it cancels the call.
class Waiting {
public:
    virtual ~Waiting() = default;
};

class Timers {
public:
    virtual ~Timers() = default;
    virtual std::unique_ptr<Waiting> after(std::chrono::milliseconds wait, std::function<void()> call) = 0;
};

// The event loop's single-shot timers.
class QtTimers final : public Timers {
public:
    std::unique_ptr<Waiting> after(std::chrono::milliseconds wait, std::function<void()> call) override;
};

}
