/*
 * Sender and Receiver handles share one Shared block, guarded by one mutex and one condition
 * variable, and every change to the block notifies that variable. Each live Sender counts itself
 * in `senders`. A receive comes back empty only once the queue is drained and that count is zero,
 * so values sent before the last sender went are still delivered. Closing the Receiver clears the
 * queue and makes every later send return Closed. Working handles come only from make;
 * default-constructed ones hold no block.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// First-in, first-out channels between threads: many senders, one receiver,
// bounded or not. Each side learns when the other side has gone, and values
// queued before the last sender went are still received.
namespace kelvra::ipc {

enum class SendResult { Queued, Full, Closed };

template <typename T>
class Channel {
    // `capacity` unset means unbounded. `receiver` turns false for good once the Receiver closes.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        std::deque<T> values;
        std::optional<std::size_t> capacity;
        std::size_t senders = 0;
        bool receiver = true;
    };

public:
    class Receiver;

    class Sender {
    public:
        Sender() = default;
        Sender(const Sender& other) : shared_(other.shared_) { attach(); }
        // The move takes over the attachment without changing the count. The moved-from handle is
        // left null, so its destructor detaches nothing.
        Sender(Sender&& other) noexcept : shared_(std::move(other.shared_)) { }
        // The parameter is taken by value, so a copy is already attached before the old channel is
        // detached. This keeps self-assignment from ever letting the count reach zero.
        Sender& operator=(Sender other)
        {
            detach();
            shared_ = std::move(other.shared_);
            return *this;
        }
        ~Sender() { detach(); }

        // Never waits: a full or closed channel refuses the value, which then
        // stays with the caller.
        SendResult try_send(T&& value)
        {
            // A default or moved-from sender reports Closed.
            if (!shared_)
                return SendResult::Closed;
            std::lock_guard guard(shared_->lock);
            if (!shared_->receiver)
                return SendResult::Closed;
            // A capacity of 0 refuses every value here.
            if (shared_->capacity && shared_->values.size() >= *shared_->capacity)
                return SendResult::Full;
            shared_->values.push_back(std::move(value));
            // notify_all is used because the one condition variable wakes both a waiting receiver
            // and senders waiting for room.
            shared_->changed.notify_all();
            return SendResult::Queued;
        }

        // Waits while a bounded channel is full; refused only once the
        // receiver has gone.
        SendResult send(T&& value)
        {
            if (!shared_)
                return SendResult::Closed;
            std::unique_lock guard(shared_->lock);
            // The predicate is checked again under the lock after each wakeup, so a spurious
            // wakeup only waits again.
            shared_->changed.wait(guard, [&] {
                return !shared_->receiver || !shared_->capacity || shared_->values.size() < *shared_->capacity;
            });
            if (!shared_->receiver)
                return SendResult::Closed;
            shared_->values.push_back(std::move(value));
            shared_->changed.notify_all();
            return SendResult::Queued;
        }

        explicit operator bool() const { return shared_ != nullptr; }

    private:
        friend class Channel;
        explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { attach(); }

        void attach()
        {
            if (!shared_)
                return;
            std::lock_guard guard(shared_->lock);
            ++shared_->senders;
        }
        void detach()
        {
            if (!shared_)
                return;
            std::lock_guard guard(shared_->lock);
            // When the last sender goes, a receiver blocked in recv wakes and returns empty.
            if (--shared_->senders == 0)
                shared_->changed.notify_all();
            shared_.reset();
        }

        std::shared_ptr<Shared> shared_;
    };

    // What a receive found when it brought no value.
    enum class Empty { Waiting, Disconnected };

    class Receiver {
    public:
        Receiver() = default;
        Receiver(Receiver&&) noexcept = default;
        Receiver& operator=(Receiver&& other) noexcept
        {
            // Assigning closes the channel this receiver held first, which drops that channel's
            // queued values.
            close();
            shared_ = std::move(other.shared_);
            return *this;
        }
        ~Receiver() { close(); }

        std::optional<T> try_recv(Empty* why = nullptr)
        {
            // Needs a receiver from make: unlike Sender, this uses shared_ without a null check.
            std::unique_lock guard(shared_->lock);
            return take(guard, why);
        }

        // Waits for a value; none once every sender has gone and nothing is left.
        std::optional<T> recv()
        {
            std::unique_lock guard(shared_->lock);
            shared_->changed.wait(guard, [&] { return !shared_->values.empty() || shared_->senders == 0; });
            return take(guard, nullptr);
        }

        template <typename Clock, typename Duration>
        std::optional<T> recv_until(std::chrono::time_point<Clock, Duration> deadline, Empty* why = nullptr)
        {
            std::unique_lock guard(shared_->lock);
            // At the deadline this returns nullopt, and `why` reports Waiting while senders
            // remain.
            shared_->changed.wait_until(
                guard, deadline, [&] { return !shared_->values.empty() || shared_->senders == 0; });
            return take(guard, why);
        }

        explicit operator bool() const { return shared_ != nullptr; }

    private:
        friend class Channel;
        explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { }

        // The lock argument is unused; it only makes the caller prove it holds the lock. The
        // notify after the pop wakes senders waiting for room.
        std::optional<T> take(std::unique_lock<std::mutex>&, Empty* why)
        {
            if (shared_->values.empty()) {
                if (why)
                    *why = shared_->senders == 0 ? Empty::Disconnected : Empty::Waiting;
                return std::nullopt;
            }
            T value = std::move(shared_->values.front());
            shared_->values.pop_front();
            shared_->changed.notify_all();
            return value;
        }

        void close()
        {
            if (!shared_)
                return;
            std::lock_guard guard(shared_->lock);
            // Waiting senders see this and return Closed. The queued values are destroyed with the
            // clear.
            shared_->receiver = false;
            shared_->values.clear();
            shared_->changed.notify_all();
            shared_.reset();
        }

        std::shared_ptr<Shared> shared_;
    };

    // A channel that holds at most `capacity` values, or any number without one.
    static std::pair<Sender, Receiver> make(std::optional<std::size_t> capacity = std::nullopt)
    {
        auto shared = std::make_shared<Shared>();
        shared->capacity = capacity;
        // Both handles share the new block. Sender's private constructor attaches, so the channel
        // starts with one sender.
        return { Sender(shared), Receiver(shared) };
    }
};

}
