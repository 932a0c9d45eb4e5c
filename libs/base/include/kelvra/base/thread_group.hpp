#pragma once

// Threads started on behalf of one owner. When the owner goes, it waits for
// them, so none is still running while the program tears down what they use;
// a thread still blocked after the grace period (a slow network request) is
// left to finish on its own and said so.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvra::base {

// Starts a body on a thread of its own; the system's reason when it cannot.
using ThreadStart = std::function<std::expected<void, std::string>(std::function<void()> body)>;

class ThreadGroup {
public:
    explicit ThreadGroup(std::chrono::milliseconds grace = std::chrono::seconds(5));
    ~ThreadGroup();
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    // Runs `body` on a thread of that name. An exception leaving the body is
    // logged under the thread's name.
    std::expected<void, std::string> start(std::string name, std::function<void()> body);
    // A starter of threads of this group under one name; it must not outlive the group.
    ThreadStart starter(std::string name);

    // Waits until no thread of the group runs or the limit passes; true when none runs.
    bool wait(std::chrono::milliseconds limit);
    std::size_t running() const;

private:
    struct Shared {
        mutable std::mutex lock;
        std::condition_variable ended;
        std::size_t running = 0;
    };
    struct Started {
        std::thread thread;
        std::shared_ptr<bool> done; // written under Shared::lock
    };

    bool ended(const Started& started) const;
    void join_ended();

    std::chrono::milliseconds grace_;
    std::shared_ptr<Shared> shared_;
    std::vector<Started> threads_;
};

}
