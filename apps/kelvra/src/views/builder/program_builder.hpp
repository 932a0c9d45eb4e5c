#pragma once

// The pane where the operator builds the open service: a start screen when
// none is open, the header over the empty area for an empty service, else
// the running order beside the inspector of the focused entry or the
// service summary, with the add popover on top. It reads the view model
// through the Operator and changes nothing itself: every change goes out as
// a command or a window action.

#include "views/builder/add_popover.hpp"
#include "views/builder/builder_rules.hpp"
#include "views/builder/entry_notes.hpp"
#include "views/builder/item_inspector.hpp"
#include "views/builder/list_header.hpp"
#include "views/builder/program_list.hpp"
#include "views/builder/service_day.hpp"
#include "views/builder/timers.hpp"
#include "views/live/picture_source.hpp"
#include "views/setup_wizard/element_map.hpp"

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QMenu;
class QScrollArea;
class QStackedLayout;

namespace kelvra::views {
class StatusBanners;
class PushButtonWidget;
class PillWidget;
}

namespace kelvra::views::builder {

class ProgramBuilder : public QWidget, public setup::PaintedElements {
public:
    ProgramBuilder(OperatorCalls& calls, PictureSource& pictures, Timers& timers, QWidget* parent = nullptr);
    ~ProgramBuilder() override;

    // Draws the pane from the view model; a field being typed in is never
    // overwritten.
    void sync(const theme::Palette& palette);
    // The Add Heading action: adds "New Heading" where entries go and starts
    // editing its name.
    void add_heading();
    // Every command of the pane goes here: pending notes go first when the
    // command changes what an entry index names.
    void dispatch(const appcore::Command& command);

    // How native menus show; tests replace it.
    void set_menu_runner(std::function<void(QMenu&, QPoint)> run);

    ProgramListView& list() const { return *list_; }
    ListHeader& header() const { return *header_; }
    AddPopover* add_popover() const { return add_popover_; }
    EntryNotesEditor& notes() const { return *notes_; }
    QLineEdit& name_input() const { return *name_; }
    QLineEdit& heading_input() const { return *heading_; }
    bool show_summary() const { return show_summary_; }
    bool add_open() const { return add_open_; }
    const std::optional<std::pair<std::size_t, HeadingKey>>& heading_edit() const { return heading_edit_; }
    InspectorState& inspector_state() { return inspector_state_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_service_page();
    void redraw();
    void sync_list(const ProgramView& view);
    // With KELVRA_BUILDER_MAP set and KELVRA_ELEMENT_MAP naming a file,
    // where the window's elements and the list's rows are, for tests that
    // drive the console from outside.
    void write_map() const;
    bool map_wanted() const;
    QByteArray painted_elements() const override;
    void sync_heading_editor();
    void sync_next_week(const ProgramView& view, const theme::Palette& palette);
    void sync_start(const theme::Palette& palette);
    void sync_inspector(const ProgramView& view, const theme::Palette& palette);
    void sync_empty(const theme::Palette& palette);
    // Files dropped on the drop box or the empty area.
    void import_dropped(const std::vector<std::filesystem::path>& paths);
    void commit_name();
    void start_header_edit(std::size_t entry, const std::string& title);
    void commit_heading();
    void row_clicked(std::size_t entry, bool edit, bool keyboard);
    void open_row(std::size_t entry);
    void open_add(QPoint anchor);
    void pick_add(const AddChoice& choice);
    void close_add();

    OperatorCalls& calls_;
    PictureSource& pictures_;
    QByteArray sound_mark_;
    Timers& timers_;
    theme::Palette palette_;
    std::optional<theme::Palette> styled_;
    bool syncing_ = false;

    // What the pane shows; none of it is saved.
    std::vector<HeadingKey> folded_;
    std::optional<std::pair<model::ItemId, std::string>> synced_name_;
    std::optional<std::pair<std::size_t, HeadingKey>> heading_edit_;
    InspectorState inspector_state_;
    bool add_open_ = false;
    QPoint add_anchor_;
    std::optional<model::ItemId> next_week_dismissed_;
    bool show_summary_ = false;

    QStackedLayout* pages_;
    QWidget* start_;
    QWidget* service_page_;
    QWidget* list_column_;
    QWidget* header_box_;
    QLineEdit* name_;
    QLineEdit* heading_;
    QLineEdit* add_filter_;
    ListHeader* header_;
    QWidget* next_week_ = nullptr;
    StatusBanners* empty_banners_;
    ProgramListView* list_;
    QWidget* empty_;
    QWidget* inspector_column_;
    StatusBanners* banners_;
    QScrollArea* inspector_scroll_;
    EntryNotesEditor* notes_;
    media::MediaTitle* media_title_;
    ItemInspector* item_inspector_;
    SummaryInspector* summary_;
    AddPopover* add_popover_ = nullptr;
    std::function<void(QMenu&, QPoint)> menu_runner_;
};

}
