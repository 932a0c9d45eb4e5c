// The presentation open on the canvas: its snapshot, edits and undo.

#include "kelvra/appcore/core/app_core.hpp"

#include <algorithm>

namespace kelvra::appcore {

// Returns nothing when no canvas is open or its presentation is no longer in the store; otherwise
// bundles the presentation with the session's selection and slide.
std::optional<canvas_edit::Snapshot> AppCore::canvas_snapshot() const
{
    if (!canvas_session)
        return std::nullopt;
    const model::Presentation* presentation = presentations.get(canvas_session->presentation);
    if (!presentation)
        return std::nullopt;
    return canvas_edit::Snapshot { *presentation, canvas_session->selection, canvas_session->slide };
}

void AppCore::canvas_edit(const canvas_edit::CanvasEdit& edit, const show::Now& now)
{
    // The snapshot taken before the edit becomes the undo record, and its presence also proves
    // that the session and presentation exist, which the lines below rely on.
    std::optional<canvas_edit::Snapshot> before = canvas_snapshot();
    if (!before)
        return;
    const model::ItemId id = canvas_session->presentation;
    model::Presentation* presentation = presentations.get_mut(id);
    const canvas_edit::EditOutcome outcome = canvas_edit::apply(*presentation, edit);
    // An edit that changes nothing leaves no history entry, no autosave mark and no refocus.
    if (!outcome.changed)
        return;
    canvas_session->history.record(std::move(*before), edit, now.instant);
    if (outcome.slide)
        canvas_session->slide = *outcome.slide;
    // Clamps the slide to the last one after the edit, since slides may have been removed: with 3
    // slides and slide 5 the result is 2; with no slides it is 0.
    const std::size_t last = presentation->slides.empty() ? 0 : presentation->slides.size() - 1;
    canvas_session->slide = std::min(canvas_session->slide, last);
    if (outcome.selection)
        canvas_session->selection = *outcome.selection;
    // The set is only marked for autosave at this instant, not written at once.
    autosave.pending[SaveKey { SaveKey::Kind::Presentation, id }] = now.instant;
    // Refocus only when the focused item is the edited set.
    if (focus && focus->item == id)
        refocus();
}

void AppCore::canvas_history(bool undo, const show::Now& now)
{
    std::optional<canvas_edit::Snapshot> current = canvas_snapshot();
    if (!current)
        return;
    // Undo or redo receives the current state and returns the state to restore, or nothing when
    // there is no step in that direction, in which case nothing changes.
    std::optional<canvas_edit::Snapshot> restored = undo ? canvas_session->history.undo(std::move(*current))
                                                         : canvas_session->history.redo(std::move(*current));
    if (!restored)
        return;
    const model::ItemId id = canvas_session->presentation;
    canvas_session->slide = restored->slide;
    canvas_session->selection = std::move(restored->selection);
    *presentations.get_mut(id) = std::move(restored->presentation);
    // Restored states are marked for autosave like edits.
    autosave.pending[SaveKey { SaveKey::Kind::Presentation, id }] = now.instant;
    if (focus && focus->item == id)
        refocus();
}

}
