#pragma once

#include "diagnostics.hpp"

#include <expected>
#include <memory>
#include <string>

// The renderer's event loop until the window toolkit's loop takes its place:
// it sleeps until its next deadline or a wake, delivers every queued wake as
// its own event and asks its handler for the next deadline before it sleeps.
namespace kelvra::output {

// Wakes the loop from any thread; each call is delivered as one wake.
class EventLoopProxy {
public:
    explicit EventLoopProxy(std::shared_ptr<int> wake_fd) : wake_fd_(std::move(wake_fd)) { }
    void send_wake() const;

private:
    std::shared_ptr<int> wake_fd_;
};

class EventLoop;

class EventHandler {
public:
    virtual ~EventHandler() = default;
    // Once, when the loop starts running.
    virtual void resumed(EventLoop& loop) = 0;
    virtual void user_event(EventLoop& loop) = 0;
    // Before every sleep; returns the moment the loop must wake again.
    virtual Clock::time_point about_to_wait(EventLoop& loop) = 0;
    virtual void loop_exiting(EventLoop& loop) = 0;
};

class EventLoop {
public:
    // Only one loop may exist in a process.
    static std::expected<EventLoop, std::string> create();

    EventLoop(EventLoop&&) noexcept = default;
    ~EventLoop() = default;

    EventLoopProxy proxy() const { return EventLoopProxy(wake_fd_); }
    void exit() { exiting_ = true; }
    bool exiting() const { return exiting_; }

    std::expected<void, std::string> run(EventHandler& handler);

private:
    explicit EventLoop(std::shared_ptr<int> wake_fd) : wake_fd_(std::move(wake_fd)) { }

    std::shared_ptr<int> wake_fd_;
    bool exiting_ = false;
};

}
