#pragma once

// The save worker: one "kelvra-save" thread writes every save job in the
// order the UI thread sent it and sends each outcome back, raising the wake
// signal after each. The UI thread never waits for the disk, except at quit
// for a bounded time.

#include "kelvra/appcore/saving/save_ops.hpp"
#include "kelvra/ipc/channel.hpp"
#include "kelvra/model/store.hpp"
#include "runtime/signal.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kelvra::console {

class Saver {
public:
    // Runs one job; the real one is appcore's `apply`.
    using Write = std::function<appcore::SaveOutcome(const model::Library&, appcore::SaveOp)>;

    static Saver start(model::Library library, Signal signal, Write write = appcore::apply);

    Saver(Saver&&) noexcept = default;
    // A worker still running on the left side is let go as the destructor does.
    Saver& operator=(Saver&& other) noexcept;
    ~Saver();

    enum class Sent {
        Queued,
        Finished,   // `finish` ran: dropped without a word
        WorkerGone, // the thread has ended: the job cannot be written
    };
    // Never waits.
    Sent send(appcore::SaveOp op);
    // Every outcome that has arrived, oldest first, without waiting.
    std::vector<appcore::SaveOutcome> drain();
    // Closes the job channel and waits up to `limit` for the worker to write
    // what it was given; after that the thread is let go.
    void finish(std::chrono::nanoseconds limit);

private:
    Saver() = default;

    ipc::Channel<appcore::SaveOutcome>::Receiver outcomes_;
    std::optional<ipc::Channel<appcore::SaveOp>::Sender> ops_;
    std::optional<std::thread> worker_;
    std::shared_ptr<std::atomic<bool>> worker_done_;
};

// The item file a job writes, for the jobs that have one.
std::optional<appcore::SaveKey> key_of(const appcore::SaveOp& op);

// The outcome that stands for a job that never reached the disk.
appcore::SaveOutcome not_written(const appcore::SaveOp& op, std::string reason);

}
