/*
 * Runs save jobs on one background thread. start wires a job channel and an outcome channel to a
 * thread running run_worker; send queues jobs without waiting; drain collects outcomes on the UI
 * thread; finish closes the job channel and waits a bounded time. worker_done_ is shared with the
 * thread and set after run_worker returns, so send can report a dead worker and finish can tell
 * whether join would block.
 */
#include "runtime/saver.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/base/thread_name.hpp"

#include <exception>
#include <system_error>

namespace kelvra::console {

using appcore::SaveKey;
using appcore::SaveOp;
using appcore::SaveOutcome;

namespace {

void run_worker(ipc::Channel<SaveOp>::Receiver ops, model::Library library,
    ipc::Channel<SaveOutcome>::Sender outcomes, Signal signal, Saver::Write write)
{
    base::set_thread_name("kelvra-save");
    // Each job yields exactly one outcome, because a thrown exception is turned into one by
    // not_written; the loop runs until recv gives no job.
    while (std::optional<SaveOp> op = ops.recv()) {
        SaveOutcome outcome;
        try {
            outcome = write(library, *op);
        } catch (const std::exception& error) {
            // One job that throws fails alone; the worker goes on.
            outcome = not_written(*op, error.what());
        }
        if (const auto* failed = std::get_if<SaveOutcome::Failed>(&outcome.result))
            base::log("[save] failed: {}", failed->reason);
        // A Closed result stops the worker and leaves any queued jobs unwritten; the signal is
        // raised only after an outcome has been handed over.
        if (outcomes.try_send(std::move(outcome)) == ipc::SendResult::Closed)
            return;
        signal.raise();
    }
}

}

// Jobs without an item file, such as live timers, reach the generic lambda and give none.
std::optional<SaveKey> key_of(const SaveOp& op)
{
    return std::visit(base::overloaded {
                          [](const SaveOp::Song& job) { return std::optional(SaveKey { SaveKey::Kind::Song, job.song.id }); },
                          [](const SaveOp::Service& job) {
                              return std::optional(SaveKey { SaveKey::Kind::Service, job.service.id });
                          },
                          [](const SaveOp::Presentation& job) {
                              return std::optional(SaveKey { SaveKey::Kind::Presentation, job.presentation.id });
                          },
                          [](const SaveOp::Deck& job) { return std::optional(SaveKey { SaveKey::Kind::Deck, job.deck.id }); },
                          [](const auto&) { return std::optional<SaveKey>(); },
                      },
                      op.job);
}

SaveOutcome not_written(const SaveOp& op, std::string reason)
{
    // Timer snapshots are not reported as failures: they come back as a Timers outcome carrying
    // false. Every other job becomes Failed, with its file key if it has one.
    if (const auto* timers = std::get_if<SaveOp::LiveTimers>(&op.job))
        return SaveOutcome { SaveOutcome::Timers { timers->snapshot, false } };
    return SaveOutcome { SaveOutcome::Failed { key_of(op), std::move(reason) } };
}

Saver Saver::start(model::Library library, Signal signal, Write write)
{
    auto [ops_tx, ops_rx] = ipc::Channel<SaveOp>::make();
    auto [outcomes_tx, outcomes_rx] = ipc::Channel<SaveOutcome>::make();
    Saver saver;
    saver.outcomes_ = std::move(outcomes_rx);
    saver.ops_ = std::move(ops_tx);
    saver.worker_done_ = std::make_shared<std::atomic<bool>>(false);
    // When the thread cannot start, the saver is still returned without a worker, and every send
    // then reports WorkerGone.
    try {
        saver.worker_ = std::thread(
            [ops = std::move(ops_rx), library = std::move(library), outcomes = std::move(outcomes_tx),
                signal = std::move(signal), write = std::move(write), done = saver.worker_done_]() mutable {
                run_worker(std::move(ops), std::move(library), std::move(outcomes), std::move(signal), std::move(write));
                done->store(true);
            });
    } catch (const std::system_error& error) {
        base::log("[save] could not start worker: {}", error.what());
    }
    return saver;
}

Saver::~Saver()
{
    // A saver that was never finished lets its thread end on its own once
    // the job channel closes.
    ops_.reset();
    // Detaching keeps destruction from waiting on the disk; the lambda gave the thread its own
    // library, channels and done flag.
    if (worker_ && worker_->joinable())
        worker_->detach();
}

Saver& Saver::operator=(Saver&& other) noexcept
{
    if (this == &other)
        return *this;
    ops_.reset();
    if (worker_ && worker_->joinable())
        worker_->detach();
    outcomes_ = std::move(other.outcomes_);
    ops_ = std::move(other.ops_);
    worker_ = std::move(other.worker_);
    worker_done_ = std::move(other.worker_done_);
    return *this;
}

Saver::Sent Saver::send(SaveOp op)
{
    if (!ops_)
        return Sent::Finished;
    // The done flag catches a worker that has already returned. A send that races with its exit
    // can still fail at try_send, and any result other than Queued also reports WorkerGone.
    if (!worker_ || worker_done_->load())
        return Sent::WorkerGone;
    return ops_->try_send(std::move(op)) == ipc::SendResult::Queued ? Sent::Queued : Sent::WorkerGone;
}

std::vector<SaveOutcome> Saver::drain()
{
    std::vector<SaveOutcome> out;
    if (!outcomes_)
        return out;
    while (std::optional<SaveOutcome> outcome = outcomes_.try_recv())
        out.push_back(std::move(*outcome));
    return out;
}

void Saver::finish(std::chrono::nanoseconds limit)
{
    ops_.reset();
    if (!worker_)
        return;
    std::thread worker = std::move(*worker_);
    worker_.reset();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // std::thread has no timed join, so the done flag is polled every 10 ms; a 3-second limit
    // allows about 300 checks.
    while (!worker_done_->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (worker_done_->load()) {
        worker.join();
        return;
    }
    base::log("[save] still writing at quit; giving up after {}", base::debug_duration(limit));
    worker.detach();
}

}
