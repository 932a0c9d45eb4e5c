/*
 * Runs named threads and tracks how many are still running through a counter and condition
 * variable held in shared_ptr-owned state. That state is shared with every thread, so a thread
 * detached after the group is gone can still update it safely. Each thread also owns a done flag,
 * guarded by the same lock, which lets ended threads be joined early. The destructor waits up to
 * the grace period, joins the ended threads and detaches the rest.
 */
#include "kelvra/base/thread_group.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/thread_name.hpp"

#include <exception>
#include <system_error>

namespace kelvra::base {

ThreadGroup::ThreadGroup(std::chrono::milliseconds grace) : grace_(grace), shared_(std::make_shared<Shared>()) { }

// Waits first, so threads that finish within the grace period are joined instead of detached.
ThreadGroup::~ThreadGroup()
{
    wait(grace_);
    for (Started& started : threads_) {
        if (ended(started)) {
            started.thread.join();
        } else {
            // It holds only what it owns and the shared counter; joining
            // would hold up the owner for as long as it blocks.
            base::log("[threads] a thread is still running after {} ms: left to finish", grace_.count());
            started.thread.detach();
        }
    }
}

// The count is raised before the thread exists, so wait() cannot see zero between the thread's
// creation and its registration. If std::thread cannot start, the catch undoes the increment. An
// exception thrown by body is logged and ends only that thread.
std::expected<void, std::string> ThreadGroup::start(std::string name, std::function<void()> body)
{
    join_ended();
    auto done = std::make_shared<bool>(false);
    {
        const std::lock_guard guard(shared_->lock);
        ++shared_->running;
    }
    try {
        std::thread thread([shared = shared_, done, name = std::move(name), body = std::move(body)] {
            set_thread_name(name);
            try {
                body();
            } catch (const std::exception& error) {
                base::log("[threads] {} stopped: {}", name, error.what());
            } catch (...) {
                base::log("[threads] {} stopped", name);
            }
            // Setting done and lowering the count under one lock keeps ended() and running()
            // consistent with each other.
            const std::lock_guard guard(shared->lock);
            *done = true;
            --shared->running;
            shared->ended.notify_all();
        });
        threads_.push_back({ std::move(thread), std::move(done) });
        return {};
    } catch (const std::system_error& error) {
        const std::lock_guard guard(shared_->lock);
        --shared_->running;
        return std::unexpected(std::string(error.what()));
    }
}

// The returned callable holds this group by pointer, so it must not be called after the group is
// destroyed.
ThreadStart ThreadGroup::starter(std::string name)
{
    return [this, name = std::move(name)](std::function<void()> body) { return start(name, std::move(body)); };
}

// Returns true if every thread ended within the limit, and false on timeout. Threads are not
// joined here.
bool ThreadGroup::wait(std::chrono::milliseconds limit)
{
    std::unique_lock guard(shared_->lock);
    return shared_->ended.wait_for(guard, limit, [this] { return shared_->running == 0; });
}

std::size_t ThreadGroup::running() const
{
    const std::lock_guard guard(shared_->lock);
    return shared_->running;
}

bool ThreadGroup::ended(const Started& started) const
{
    const std::lock_guard guard(shared_->lock);
    return *started.done;
}

// Joins the threads that have ended, so a long-lived owner keeps no list of the dead.
void ThreadGroup::join_ended()
{
    for (auto it = threads_.begin(); it != threads_.end();) {
        if (ended(*it)) {
            it->thread.join();
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
}

}
