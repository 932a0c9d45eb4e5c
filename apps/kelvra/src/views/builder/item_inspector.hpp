#pragma once

// The focused entry beside the running order: what it is, a large picture
// of one slide with the strip of all of them, a card of what can change
// for this service (order, look, file, loop, cue settings, status), its
// notes and the button that removes it. A missing item gets a box with the
// ways to restore or remove it instead.

#include "views/builder/builder_rules.hpp"
#include "views/builder/entry_notes.hpp"
#include "views/live/picture_source.hpp"

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace kelvra::views {
class PushButtonWidget;
namespace media {
class MediaTitle;
}
}

namespace kelvra::views::builder {

// What outlives one drawing of the inspector; the builder keeps it.
struct InspectorState {
    std::optional<model::ItemId> inspected;
    std::size_t selected_slide = 0;
    bool editing_order = false;
    // The item and slide the strip last scrolled to.
    std::optional<std::pair<std::optional<model::ItemId>, std::size_t>> scrolled_for;
    float strip_width = 0; // the strip's last measured width
};

// The inspected item as the view model has it.
struct Shown {
    std::optional<appcore::FocusedMedia> media;
    std::optional<std::string> file;
    std::size_t slide = 0;
    std::size_t slide_count = 0;
    bool deck_pages = false;
    std::optional<std::optional<std::uint16_t>> auto_advance; // none: not applicable
    std::optional<model::ItemId> item;

    bool operator==(const Shown&) const = default;
};

Shown shown_of(const appcore::ViewState& view, std::size_t selected_slide);
// The slide picture the inspector shows large; none for deck pages.
std::optional<appcore::PictureSpec> shown_picture(const appcore::ViewState& view, const Shown& shown);

class ItemInspector : public QWidget {
public:
    ItemInspector(OperatorCalls& calls, PictureSource& pictures, InspectorState& state, EntryNotesEditor& notes,
        media::MediaTitle& title, std::function<void()> redraw, QWidget* parent = nullptr);

    void sync(const ProgramRow& row, const Themes& themes, const theme::Palette& palette);
    // The Look menu; tests replace how it is shown.
    std::function<void(QMenu& menu, QPoint at)> show_menu;

private:
    void rebuild(const ProgramRow& row, const Themes& themes, const Shown& shown, const theme::Palette& palette);
    QWidget* title_row(const ProgramRow& row, const theme::Palette& palette);
    QWidget* missing_box(const ProgramRow& row, const theme::Palette& palette);
    QWidget* picture(const ProgramRow& row, const Shown& shown, const theme::Palette& palette);
    QWidget* strip(const Shown& shown, const theme::Palette& palette);
    QWidget* card(const ProgramRow& row, const Themes& themes, const Shown& shown, const theme::Palette& palette);
    void edit_entry(std::size_t entry);

    OperatorCalls& calls_;
    PictureSource& pictures_;
    InspectorState& state_;
    EntryNotesEditor& notes_;
    media::MediaTitle& title_;
    std::function<void()> redraw_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    PushButtonWidget* remove_;
    QWidget* remove_row_;
    struct Key {
        ProgramRow row;
        Themes themes;
        Shown shown;
        bool editing_order = false;
        std::size_t columns = 1;
        theme::Palette palette;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> key_;
};

// The readiness of a row as an icon and its text.
QWidget* status_line(Readiness readiness, const theme::Palette& palette, QWidget* parent);

}
