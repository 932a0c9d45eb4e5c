#pragma once

// "live-timers.json" in the machine's profile folder: the show's timers while
// any exist, so that a console that crashed mid-service finds them again,
// still counting. A clean quit removes the file.

#include "kelvra/appcore/core/core_error.hpp"
#include "kelvra/show/timers.hpp"

#include <expected>
#include <filesystem>
#include <optional>

namespace kelvra::appcore {

// The snapshot in the folder's "live-timers.json"; none for a missing,
// unreadable or broken file, or one of another schema. Nothing is logged.
std::optional<show::TimersSnapshot> load_live_timers(const std::filesystem::path& folder);

// Writes the snapshot as compact JSON through the atomic writer, creating
// the folder; a snapshot without timers removes the file instead.
std::expected<void, CoreError> save_live_timers(const std::filesystem::path& folder,
                                                const show::TimersSnapshot& snapshot);

// Deletes the file; a failure other than a missing file is logged.
void remove_live_timers(const std::filesystem::path& folder);

// Decides when the file is written: whenever the show's snapshot differs
// from the last one written or queued. A failed save does not count as
// written, so the next settle queues the snapshot again.
class LiveTimersSaves {
public:
    // `restored` is what the file held at start, if anything.
    explicit LiveTimersSaves(std::optional<show::TimersSnapshot> restored);

    // The snapshot to queue for saving, if one is due; it counts as queued.
    std::optional<show::TimersSnapshot> take_due(const show::TimersSnapshot& current);
    // What the save worker reported for a queued snapshot.
    void saved(const show::TimersSnapshot& snapshot);
    void failed(const show::TimersSnapshot& snapshot);

private:
    show::TimersSnapshot written_;
    std::optional<show::TimersSnapshot> queued_;
};

}
