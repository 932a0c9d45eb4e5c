#pragma once

// Undo and redo for the canvas slide editor, on whole copies of the open
// presentation. Quick repeats of one kind of edit (typing into one box,
// nudging the same elements, notes, the title) fold into one step.

#include "kelvra/appcore/canvas/canvas_edit.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore::canvas_edit {

using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

struct Snapshot {
    model::Presentation presentation;
    Ids selection;
    std::size_t slide = 0;

    bool operator==(const Snapshot&) const = default;
};

inline constexpr std::size_t history_limit = 200;

// The key under which repeats of an edit fold together; none for edits that
// always make a step of their own.
std::optional<std::string> coalescing_key(const CanvasEdit& edit);

class History {
public:
    // Called after `apply` reported a change, with the state from before it.
    void record(Snapshot before, const CanvasEdit& edit, Instant now);

    // The state to restore, keeping `current` for redo; none when empty.
    std::optional<Snapshot> undo(Snapshot current);
    std::optional<Snapshot> redo(Snapshot current);

    // The next edit opens a new step whatever its kind.
    void seal() { last_key_.reset(); }

    const std::vector<Snapshot>& undo_entries() const { return undo_; }
    const std::vector<Snapshot>& redo_entries() const { return redo_; }

private:
    std::vector<Snapshot> undo_; // oldest first
    std::vector<Snapshot> redo_; // next to redo last
    std::optional<std::string> last_key_;
    Instant last_at_ {};
};

}
