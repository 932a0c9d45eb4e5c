/*
 * Keeps undo and redo stacks of snapshots, folding quick repeats of the same edit into one undo
 * step. record is given the state from before an edit. undo and redo each take the current state,
 * push it onto the opposite stack and return the snapshot to restore.
 */
#include "kelvra/appcore/canvas/canvas_history.hpp"

#include <fmt/format.h>

namespace kelvra::appcore::canvas_edit {

namespace {

constexpr std::chrono::milliseconds coalescing_window {1000};

}

// Edits with no key are never folded. Nudges fold only for the same slide and the same id list,
// and text edits only for the same element.
std::optional<std::string> coalescing_key(const CanvasEdit& edit)
{
    if (std::holds_alternative<SetTitle>(edit))
        return "title";
    if (const auto* notes = std::get_if<SetNotes>(&edit))
        return fmt::format("notes:{}", notes->slide);
    if (const auto* nudge = std::get_if<Nudge>(&edit))
        return fmt::format("nudge:{}:{}", nudge->slide, debug_string(nudge->ids));
    if (const auto* text = std::get_if<SetText>(&edit))
        return fmt::format("text:{}:{}", text->slide, model::to_string(text->id));
    return std::nullopt;
}

void History::record(Snapshot before, const CanvasEdit& edit, Instant now)
{
    redo_.clear();
    auto key = coalescing_key(edit);
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_at_);
    // last_at_ moves with every edit, so the one-second window slides. A run of keystrokes each
    // under a second apart keeps only the snapshot from before the first one.
    const bool coalesces = key && last_key_ && *key == *last_key_ && since <= coalescing_window;
    last_key_ = std::move(key);
    last_at_ = now;
    if (coalesces)
        return;
    // When the stack is full, the oldest entries go so that after the push it holds exactly
    // history_limit entries.
    if (undo_.size() >= history_limit)
        undo_.erase(undo_.begin(), undo_.end() - static_cast<std::ptrdiff_t>(history_limit - 1));
    undo_.push_back(std::move(before));
}

std::optional<Snapshot> History::undo(Snapshot current)
{
    if (undo_.empty())
        return std::nullopt;
    auto entry = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    // The key is forgotten so the next edit after an undo or redo starts its own step instead of
    // folding into an older run.
    last_key_.reset();
    return entry;
}

std::optional<Snapshot> History::redo(Snapshot current)
{
    if (redo_.empty())
        return std::nullopt;
    auto entry = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    last_key_.reset();
    return entry;
}

}
