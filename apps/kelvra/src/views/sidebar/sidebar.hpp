#pragma once

// The sidebar: the search field above the library list, or the running
// order while presenting. Rebuilt from the view model on every render; the
// list keeps its scroll position while only the library changes.

#include "views/sidebar/library_list.hpp"
#include "views/sidebar/library_plan.hpp"

#include "window/operator_calls.hpp"

#include "kelvra/appcore/core/app_core.hpp"

#include "window/kit/palette.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace kelvra::views::sidebar {

// What the sidebar reads beside the view model's rows, search and recent ids.
struct SidebarModel {
    std::vector<std::size_t> media_positions; // into `media_rows`, matching the search
    std::vector<appcore::MediaRow> media_rows;
    std::optional<model::ItemId> open_service;
    // The display text of the Bible reference the search reads as.
    std::optional<std::string> reference;
    std::size_t translations = 0;
};

// The Operator's flags the sidebar reads and flips.
struct SidebarFlags {
    bool search_focused = false;
    bool running_order_folded = false;
    bool running_order_in_sidebar = false;
};

class Sidebar : public QWidget {
public:
    Sidebar(OperatorCalls& calls, SidebarFlags& flags, QWidget* parent = nullptr);

    void render(const SidebarModel& model, const theme::Palette& palette);

    VirtualList& list() const { return *list_; }
    QLineEdit& search_field() const { return *field_; }
    const std::vector<LibItem>& plan() const { return plan_; }
    const ReturnTarget& return_target() const { return return_target_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rerender();
    PlanInputs plan_inputs() const;
    QWidget* line(std::size_t index);
    QWidget* library_item(const LibItem& item);
    QWidget* service_row(const appcore::LibraryRow& row);
    QWidget* bible_source();
    QWidget* bible_search();
    QWidget* empty_library();
    QWidget* media_line(const appcore::MediaRow& row);
    QWidget* return_hint();
    void on_return();

    OperatorCalls& calls_;
    SidebarFlags& flags_;
    SidebarModel model_;
    theme::Palette palette_;
    appcore::SharedRows rows_;
    std::vector<LibItem> plan_;
    std::string query_;
    bool has_slides_ = false;
    ReturnTarget return_target_;
    bool files_over_ = false;

    QWidget* search_row_;
    QWidget* search_box_;
    QLineEdit* field_;
    QLabel* hint_;
    QWidget* library_;
    VirtualList* list_;
    QWidget* running_order_;
};

// The paths of the local files in a drop from outside the program, in order.
std::vector<std::filesystem::path> dropped_paths(const QMimeData* data);

}
