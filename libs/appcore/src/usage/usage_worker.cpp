/*
 * Runs usage recording on a detached background thread that is fed through a job channel.
 * UsageWorker queues record jobs without waiting for them, and collects the recorder's error texts
 * from a second channel. Jobs are handled in queue order, so a flush job is answered only after
 * every job queued before it; flush waits for that answer up to a time limit. Once the thread
 * cannot start or has ended, jobs are no longer queued and record_live reports that the worker
 * stopped.
 */
#include "kelvra/appcore/usage/recorder.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/base/thread_name.hpp"

#include <exception>
#include <thread>

namespace kelvra::appcore {

namespace {

void handle(UsageRecorder& writer, RecordJob& job, ipc::Channel<std::string>::Sender& errors)
{
    auto recorded = writer.record_live(job.song, job.service, job.now);
    if (recorded)
        return;
    base::log("[ccli] could not log {}: {}", job.song.meta.title, recorded.error());
    errors.try_send(std::move(recorded.error()));
}

void run_worker(std::unique_ptr<UsageRecorder> writer, ipc::Channel<Job>::Receiver jobs,
                ipc::Channel<std::string>::Sender errors)
{
    base::set_thread_name("ccli-usage");
    // The thread is never joined: what would end it unexpectedly is caught
    // here, and the closed channel tells the core that recording stopped.
    try {
        // An empty result from recv ends the loop and, with it, the thread.
        while (std::optional<Job> job = jobs.recv()) {
            std::visit(base::overloaded {
                           [&](RecordJob& record) { handle(*writer, record, errors); },
                           [](FlushJob& flush) { flush.done.try_send(std::monostate {}); },
                       },
                       *job);
        }
    } catch (const std::exception& error) {
        base::log("[ccli] the usage worker stopped: {}", error.what());
    }
}

}

UsageWorker::UsageWorker(ipc::Channel<Job>::Sender jobs, ipc::Channel<std::string>::Receiver errors,
                         std::chrono::milliseconds flush_limit)
    : jobs_(std::move(jobs))
    , errors_(std::move(errors))
    , flush_limit_(flush_limit)
{
}

UsageWorker UsageWorker::spawn(FileUsage writer)
{
    // This overload moves the recorder to the heap and uses the default flush limit.
    return spawn(std::make_unique<FileUsage>(std::move(writer)));
}

UsageWorker UsageWorker::spawn(std::unique_ptr<UsageRecorder> writer, std::chrono::milliseconds flush_limit)
{
    auto [job_sender, job_receiver] = ipc::Channel<Job>::make();
    auto [error_sender, error_receiver] = ipc::Channel<std::string>::make();
    try {
        std::thread(run_worker, std::move(writer), std::move(job_receiver), std::move(error_sender)).detach();
    } catch (const std::system_error& error) {
        // The job receiver went with the failed thread, so every display
        // reports that the log has stopped.
        base::log("[ccli] cannot start the usage worker: {}", error.what());
    }
    return UsageWorker(std::move(job_sender), std::move(error_receiver), flush_limit);
}

std::expected<void, std::string> UsageWorker::record_live(const model::Song& song,
                                                          const std::optional<usage::ServiceRef>& service,
                                                          const show::Now& now)
{
    // Any result other than Queued is reported as the worker having stopped; the error channel is
    // not read here.
    if (jobs_.try_send(RecordJob { song, service, now }) != ipc::SendResult::Queued)
        return std::unexpected(std::string(i18n::t_in(i18n::current_language(), "ccli.worker_stopped")));
    return {};
}

std::vector<std::string> UsageWorker::take_errors()
{
    std::vector<std::string> texts;
    // Takes only the errors that have already arrived and does not wait for the worker.
    while (std::optional<std::string> text = errors_.try_recv())
        texts.push_back(std::move(*text));
    return texts;
}

void UsageWorker::flush()
{
    auto [done_sender, done_receiver] = ipc::Channel<std::monostate>::make();
    if (jobs_.try_send(FlushJob { std::move(done_sender) }) != ipc::SendResult::Queued)
        return;
    // flush returns the same way whether the answer came in time or the limit passed.
    done_receiver.recv_until(std::chrono::steady_clock::now() + flush_limit_);
}

}
