#pragma once

// The sidebar: the search field above the library list, or the running
// order while presenting. Rebuilt from the view model on every render; the
// list keeps its scroll position while only the library changes.

#include "views/sidebar/library_list.hpp"
#include "views/sidebar/library_plan.hpp"
#include "views/sidebar/sidebar_state.hpp"

#include "shell/search_inputs.hpp"
#include "views/media/clip_rename.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/appcore/core/view_state.hpp"

#include "window/kit/palette.hpp"

#include <QLabel>
#include <QMimeData>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace kelvra::views::sidebar {

class Sidebar : public QWidget {
public:
    Sidebar(OperatorCalls& calls, SidebarFlags& flags, QWidget* parent = nullptr);

    // Draws the sidebar from the Operator's view model.
    void render(const theme::Palette& palette, const SidebarContext& context = {});

    VirtualList& list() const { return *list_; }
    shell::SearchInput& search_field() const { return *field_; }
    const std::vector<LibItem>& plan() const { return plan_; }
    const ReturnTarget& return_target() const { return return_target_; }
    media::ClipRename& clip_rename() { return rename_; }
    // The window's handler of `RenameClip` (the media rows' context menu).
    bool rename_clip(const media::RenameClip& action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rerender();
    PlanInputs plan_inputs() const;
    QWidget* line(std::size_t index);
    QWidget* library_item(const LibItem& item);
    QWidget* service_row(const appcore::LibraryRow& row);
    QWidget* bible_source();
    QWidget* saved_row(const appcore::bible_view::SavedRow& saved, std::size_t i);
    QWidget* bible_search();
    QWidget* empty_library();
    QWidget* media_line(const appcore::MediaRow& row);
    QWidget* media_title(const appcore::MediaRow& row);
    QWidget* return_hint();
    void search_focus_changed(bool focused);

    OperatorCalls& calls_;
    SidebarFlags& flags_;
    theme::Palette palette_;
    SidebarContext context_;
    // The view model's lists the planned lines point into, kept with the plan.
    appcore::SharedRows rows_;
    appcore::MediaRows media_rows_;
    appcore::MediaIndices media_visible_;
    std::vector<LibItem> plan_;
    std::string query_;
    bool has_slides_ = false;
    ReturnTarget return_target_;
    bool files_over_ = false;
    media::ClipRename rename_;

    QWidget* search_row_;
    QWidget* search_box_;
    shell::SearchInput* field_;
    QLabel* hint_;
    QWidget* library_;
    VirtualList* list_;
    QWidget* running_order_;
};

// The paths of the local files in a drop from outside the program, in order.
std::vector<std::filesystem::path> dropped_paths(const QMimeData* data);

}
