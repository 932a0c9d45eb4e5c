#pragma once

// The two controls that edit a song's sung order: the order as a wrapping
// row of section chips (moved by dragging, removed with their own button,
// added to by dropping palette chips) and the palette of the song's
// sections (a click appends, a drag inserts). Both are rebuilt on every
// draw from the view model and report changes through their callbacks; the
// embedding view decides what to send.
//
// Two views embed them: the song editor (the library song's own order,
// `SetArrangement`) and the running-order builder's inspector, through
// `entry_arrangement_editor` (one entry's order for this service,
// `SetEntryArrangement`).

#include "kelvra/appcore/program/program_view.hpp"
#include "views/arrangement/dragged_section.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::views::arrangement {

inline constexpr const char* section_mime = "application/x-kelvra-section";

// The drag's data: the payload itself under a MIME type of our own.
class SectionMime : public QMimeData {
public:
    explicit SectionMime(DraggedSection payload);
    const DraggedSection& payload() const { return payload_; }
    // What a drop does: kept until the drag's own event loop is over while a
    // chip's drag runs, so that the rows it redraws are not the ones the
    // drag runs in; at once otherwise.
    void land(std::function<void()> action) const;
    std::function<void()> take_landed() const { return std::exchange(landed_, nullptr); }

private:
    DraggedSection payload_;
    mutable std::function<void()> landed_;
};

std::optional<DraggedSection> section_of(const QMimeData* data);
// A chip is held under the mouse button or being dragged: its rows must
// stay until the release or the drop is over.
bool drag_in_progress();

struct ArrangementRow {
    std::vector<appcore::SectionChip> chips;
    bool empty = false; // shows the hint that no order is set
    theme::Palette palette;
    std::function<void(std::vector<model::SectionId>)> on_change;
};

struct PaletteChip {
    std::string label;
    std::optional<model::SectionId> section; // without one the chip cannot be added
};

struct SectionPalette {
    std::vector<PaletteChip> chips;
    theme::Palette palette;
    std::function<void(model::SectionId)> on_pick;
};

// New widgets drawing the controls; their callbacks run after the current
// event, so a redraw they cause never deletes the widget still handling it.
QWidget* render(const ArrangementRow& row, QWidget* parent);
QWidget* render(const SectionPalette& palette, QWidget* parent);

// The pill that follows the pointer while a chip is dragged.
QPixmap ghost(const DraggedSection& dragged, const theme::Palette& palette);

// The running-order builder's editor of one song entry's order for this
// service: the order row, "Parts" and the palette of the song's sections,
// the note that the library song stays as it is, and "Use the Song’s Order"
// while the entry has an order of its own. Every change sends
// `SetEntryArrangement` for the row's entry through `dispatch`.
QWidget* entry_arrangement_editor(const appcore::program::ProgramRow& row, const theme::Palette& palette,
    QPointer<QObject> owner, OperatorCalls& calls, QWidget* parent);

}
