#pragma once

#include "diagnostics.hpp"

#include <expected>
#include <memory>
#include <mutex>
#include <string>

class QGuiApplication;
class QObject;
class QTimer;

// The renderer's event loop on the window toolkit's own loop: every queued
// wake is delivered as its own event, the handler is asked for its next
// deadline before each sleep and the loop sleeps until then at the latest.
namespace kelvra::output {

// What the proxy posts wakes to; the receiver goes when the loop goes.
struct WakeTarget {
    std::mutex lock;
    QObject* receiver = nullptr;
    // A wake waits in the toolkit's queue, not yet delivered.
    bool pending = false;
};

// Wakes the loop from any thread. A call while a wake is still waiting to be
// delivered adds none: that wake's drain takes what this call announced, and
// a flood of inputs never floods the toolkit's queue, where windows' redraws
// would wait behind it.
class EventLoopProxy {
public:
    explicit EventLoopProxy(std::shared_ptr<WakeTarget> target) : target_(std::move(target)) { }
    void send_wake() const;

private:
    std::shared_ptr<WakeTarget> target_;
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
    // Makes the process's window application on the calling (main) thread.
    // Only one loop may exist in a process; without an X display (DISPLAY)
    // there is none.
    static std::expected<std::unique_ptr<EventLoop>, std::string> create();

    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    ~EventLoop();

    EventLoopProxy proxy() const { return EventLoopProxy(wake_target_); }
    void exit();
    bool exiting() const { return exiting_; }

    std::expected<void, std::string> run(EventHandler& handler);

private:
    class Receiver;

    EventLoop();
    void before_sleep();
    void deliver_wake();

    std::unique_ptr<QGuiApplication> application_;
    std::unique_ptr<Receiver> receiver_;
    std::unique_ptr<QTimer> deadline_;
    std::shared_ptr<WakeTarget> wake_target_;
    EventHandler* handler_ = nullptr;
    bool running_ = false;
    bool in_about_to_wait_ = false;
    bool exiting_ = false;
};

}
