/*
 * Runs one import at a time on a background thread and hands its outcome back to the UI thread.
 * `start` opens the library, builds the import context with a cancel flag and a progress callback,
 * and launches `run_import_thread`. Progress reports land in a locked shared checklist, and the
 * thread sends the imported files over a one-shot channel before closing it and waking the UI.
 * `pump` copies the checklist while the channel stays open; once the channel yields files or
 * closes, `finish` adds them to the core, may add them to the service, and records a
 * `FinishedImport`.
 */
#include "runtime/imports.hpp"

#include "kelvra/base/log.hpp"

#include <exception>

namespace kelvra::console {

namespace {

using Channel = ipc::Channel<ImportFiles>;

// Applies each report to the shared checklist and wakes the UI thread.
appcore::ProgressCallback progress_callback(std::shared_ptr<SharedSteps> shared, Signal wake)
{
    // The wake is raised after the lock is released. Once an apply throws, the checklist is marked
    // broken, and every later report is ignored.
    return [shared = std::move(shared), wake = std::move(wake)](const appcore::ImportProgress& progress) {
        {
            const std::lock_guard guard(shared->lock);
            if (!shared->broken) {
                try {
                    shared->steps.apply(progress);
                } catch (...) {
                    shared->broken = true;
                }
            }
        }
        wake.raise();
    };
}

// The checklist as it stands; an empty one when a report broke it.
std::optional<appcore::ImportSteps> copy_steps(SharedSteps& shared)
{
    const std::lock_guard guard(shared.lock);
    // A broken checklist gives none, so pump reports no progress change for it.
    if (shared.broken)
        return std::nullopt;
    return shared.steps;
}

}

void run_import_thread(Channel::Sender sender, const appcore::ImportContext& context, const appcore::ImportJob& job,
    const Signal& wake)
{
    try {
        // Any exception ends the thread with only a log line; the sender then closes without
        // sending, so pump sees the channel closed and finishes with an empty file list.
        ImportFiles files = appcore::run_import(job, context);
        // A receiver that has gone drops the list.
        (void)sender.try_send(std::move(files));
    } catch (const std::exception& error) {
        base::log("[import] the import stopped: {}", error.what());
    } catch (...) {
        base::log("[import] the import stopped");
    }
    // Closing the channel before waking, so the pass that wakes sees the end.
    sender = Channel::Sender {};
    wake.raise();
}

// Without a given starter, threads start through the member thread set under the name "import".
Imports::Imports(ImportThreadStart start) : start_(start ? std::move(start) : threads_.starter("import")) { }

Imports::~Imports()
{
    // Only asks the import to stop; the context holds the same flag, so the running thread can see
    // it.
    if (running_)
        running_->cancel->store(true);
    // threads_ goes last of the members and waits for the import to stop.
}

bool Imports::start(appcore::ImportJob job, const std::filesystem::path& library, const Signal& wake)
{
    // Only one import runs at a time; a second start returns false and changes nothing.
    if (running_)
        return false;
    auto [sender, receiver] = Channel::make();
    RunningImport running;
    running.result = std::move(receiver);
    running.progress = std::make_shared<SharedSteps>();
    running.cancel = std::make_shared<std::atomic<bool>>(false);
    // The previous finished summary is dropped as soon as a new import is accepted.
    finished_.reset();

    std::expected<model::Library, model::StoreError> opened = model::Library::open(library);
    // A library that cannot be opened still records the import as running and returns true. The
    // local sender is destroyed on return, so the next pump finds the channel closed and finishes
    // with no files.
    if (!opened) {
        base::log("[import] cannot start: {}", model::to_string(opened.error()));
        running_ = std::move(running);
        return true;
    }
    appcore::ImportContext context = appcore::ImportContext::create(std::move(*opened));
    context.cancel = running.cancel;
    context.progress = std::make_shared<const appcore::ProgressCallback>(progress_callback(running.progress, wake));
    running_ = std::move(running);

    const std::expected<void, std::string> started = start_(
        [sender = std::move(sender), context = std::move(context), job = std::move(job), wake]() mutable {
            run_import_thread(std::move(sender), context, job, wake);
        });
    // True is returned even when the thread did not start, since running_ is already set.
    if (!started)
        base::log("[import] cannot start: {}", started.error());
    return true;
}

bool Imports::pump(const Host& host)
{
    if (!running_)
        return false;
    Channel::Empty why = Channel::Empty::Waiting;
    std::optional<ImportFiles> files = running_->result.try_recv(&why);
    // While the channel is open and empty, a change is reported only when the copied checklist
    // differs from the one last kept; for example, two pumps between reports return true and then
    // false.
    if (!files && why == Channel::Empty::Waiting) {
        std::optional<appcore::ImportSteps> copy = copy_steps(*running_->progress);
        if (!copy || *copy == running_->steps)
            return false;
        running_->steps = std::move(*copy);
        return true;
    }
    // Files and a closed channel both end the import; running_ is cleared first, and a closed
    // channel finishes with an empty list.
    RunningImport running = std::move(*running_);
    running_.reset();
    finish(std::move(running), files ? std::move(*files) : ImportFiles {}, host);
    return true;
}

void Imports::finish(RunningImport running, ImportFiles files, const Host& host)
{
    // The cancel flag is read once, so the service step, the log, the offer and the outcome all
    // agree.
    const bool cancelled = running.cancel->load();
    appcore::ImportSteps steps = copy_steps(*running.progress).value_or(appcore::ImportSteps {});
    steps.finished = true;
    if (steps.deck)
        steps.deck->finished = true;
    // Images are committed under the library's media folder before the files are added to the
    // core.
    steps.commit_images(files, host.core.library_dir / "media");

    auto [effects, summary] = host.core.add_imported(std::move(files), host.now());
    host.apply(std::move(effects));
    summary.cancelled = cancelled;
    if (!summary.decks.empty())
        clear_caches_ = true;
    base::log("[import] {} imported, {} failed{}", summary.imported(), summary.failed.size(),
        cancelled ? ", cancelled" : "");

    // With add to service and no cancel, each added item goes out as an AddToService command. A
    // clean run then keeps no finished summary; a run with failures keeps one, with its new items
    // cleared.
    if (running.add_to_service && !cancelled) {
        for (const model::ItemId& id : summary.added)
            host.apply(host.core.dispatch(appcore::command::AddToService { id }, host.now()));
        if (summary.failed.empty())
            return;
    }
    FinishedImport finished;
    // Offering the single item needs exactly one new item from one import, no cancel and no
    // failures, and neither a reimport nor an add to service; for example, two imported files give
    // no offer.
    finished.offer = summary.added.size() == 1 && summary.imported() == 1 && !cancelled && !running.reimport
        && !running.add_to_service && summary.failed.empty();
    if (finished.offer)
        finished.offered = summary.added.front();
    finished.outcome = appcore::import_outcome(summary, cancelled);
    if (running.add_to_service)
        finished.outcome.new_items.clear();
    finished.summary = std::move(summary);
    finished.steps = std::move(steps);
    finished_ = std::move(finished);
}

}
