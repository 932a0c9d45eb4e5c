#pragma once

// Importing files without blocking the window: one "import" thread per
// import runs the import pipeline, reports progress into a checklist shared
// behind a lock and sends its one list of results over a channel; each pump
// pass copies the checklist and, once the list is there, hands the files to
// the core and keeps what the result page shows.

#include "kelvra/appcore/core/app_core.hpp"
#include "kelvra/appcore/import/file_import.hpp"
#include "kelvra/appcore/import/import_steps.hpp"
#include "kelvra/base/thread_group.hpp"
#include "kelvra/ipc/channel.hpp"
#include "runtime/signal.hpp"

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::console {

using ImportFiles = std::vector<appcore::FileImport>;

// Starts a thread running the body; the error text when none could start.
using ImportThreadStart = base::ThreadStart;

// The checklist that the import thread's progress reports fill.
struct SharedSteps {
    std::mutex lock;
    appcore::ImportSteps steps;
    // A report failed part-way: the checklist may be half changed, so it is
    // no longer read or written.
    bool broken = false;
};

// The import under way.
struct RunningImport {
    appcore::ImportSteps steps; // the copy the import sheet draws
    ipc::Channel<ImportFiles>::Receiver result;
    std::shared_ptr<SharedSteps> progress;
    std::shared_ptr<std::atomic<bool>> cancel;
    bool reimport = false;
    bool add_to_service = false;
};

// What the import sheet shows after an import.
struct FinishedImport {
    appcore::ImportSummary summary;
    appcore::ImportSteps steps;
    appcore::ImportOutcome outcome;
    bool offer = false; // the single item is offered for the running order
    std::optional<model::ItemId> offered;
};

// The imports of the console: at most one running, and the last finished one.
class Imports {
public:
    // Without a starter, imports run on "import" threads of its own, which
    // are told to stop and waited for when it goes.
    explicit Imports(ImportThreadStart start = {});
    ~Imports();
    Imports(const Imports&) = delete;
    Imports& operator=(const Imports&) = delete;

    // Starts the job on its own thread; false (and nothing started) while an
    // import runs. A thread that cannot start is logged, and the import ends
    // with no files at the next pass.
    bool start(appcore::ImportJob job, const std::filesystem::path& library, const Signal& wake);

    // What finishing an import does to the rest of the console.
    struct Host {
        appcore::AppCore& core;
        std::function<show::Now()> now;
        std::function<void(appcore::Effects)> apply;
    };
    // One pump pass; true when what the window shows of the import changed.
    bool pump(const Host& host);

    const std::optional<RunningImport>& running() const { return running_; }
    std::optional<RunningImport>& running() { return running_; }
    const std::optional<FinishedImport>& finished() const { return finished_; }
    std::optional<FinishedImport> take_finished() { return std::exchange(finished_, std::nullopt); }
    // An import brought decks: thumbnails and slide pictures are made again.
    bool take_clear_caches() { return std::exchange(clear_caches_, false); }

private:
    void finish(RunningImport running, ImportFiles files, const Host& host);

    base::ThreadGroup threads_;
    ImportThreadStart start_;
    std::optional<RunningImport> running_;
    std::optional<FinishedImport> finished_;
    bool clear_caches_ = false;
};

// The import thread's body: runs the job, sends the list and wakes the UI
// thread. A failure of the run is logged and the list is not sent.
void run_import_thread(ipc::Channel<ImportFiles>::Sender sender, const appcore::ImportContext& context,
    const appcore::ImportJob& job, const Signal& wake);

}
