#pragma once

// The running order as a virtual list: a model holding the list items over
// one shared program view, and a view that paints each row and finds what a
// click, a drag or a drop landed on. A new item list is applied as one
// splice of the changed middle, so unchanged rows keep their place and the
// scroll position stays.

#include "views/builder/builder_rules.hpp"

#include "window/kit/palette.hpp"

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <memory>
#include <optional>

namespace kelvra::views::builder {

class ProgramListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Takes the new items: a reset for another service (true), else one splice.
    bool update(std::vector<ListItem> items, std::shared_ptr<const ProgramView> view, const model::ItemId& service);

    const std::vector<ListItem>& items() const { return items_; }
    const ProgramView* view() const { return view_.get(); }
    // The row of a Header or Entry item; none for the others or a stale row.
    const ProgramRow* row_of(const ListItem& item) const;

private:
    std::vector<ListItem> items_;
    std::shared_ptr<const ProgramView> view_;
    std::optional<model::ItemId> service_;
};

// What a place in the list is.
struct Hit {
    enum class Part : std::uint8_t {
        None,
        Row, // an entry row, or a heading row outside its controls
        Gap, // the gap above an entry
        Fold,
        HeadingTitle,
        SectionAdd,
        InsertCancel,
        Drop, // the drop box
        DropTemplate,
    };
    Part part = Part::None;
    std::size_t item = 0;
    QRect rect; // the element's rectangle in the viewport
};

// What the list asks of the builder.
struct ListActions {
    std::function<void(std::size_t entry, bool edit, bool keyboard)> row_clicked;
    std::function<void(const HeadingKey& key)> toggle_fold;
    std::function<void(std::size_t entry, const std::string& title)> edit_heading;
    // Sets the insert point (none clears it) and, when `anchor` is given,
    // opens the add popover there (in the list's coordinates).
    std::function<void(std::optional<std::size_t> at, std::optional<QPoint> anchor)> insert_at;
    std::function<void()> open_import;
    std::function<void()> open_templates;
    std::function<void(const appcore::Command& command)> dispatch;
    std::function<void(const std::vector<std::filesystem::path>& paths)> import_paths;
    // A press on the list outside the rows.
    std::function<void()> background_clicked;
};

class ProgramListView : public QListView {
public:
    ProgramListView(ListActions actions, QWidget* parent = nullptr);

    ProgramListModel& list() { return model_; }
    // What the row paint needs besides the items.
    void set_look(const theme::Palette& palette, bool focus_on_main, bool show_summary);
    const theme::Palette& palette() const { return palette_; }
    bool focus_on_main() const { return focus_on_main_; }
    bool show_summary() const { return show_summary_; }

    // Where the element `id` (a name the rows use: "program-row",
    // "program-gap", "program-fold", "program-header-title",
    // "program-section-add", "program-insert-cancel", "program-drop",
    // "program-drop-template") of entry `entry` lies in the viewport; empty
    // when it is not in the list.
    QRect element(const QString& id, std::size_t entry = 0) const;
    Hit hit(QPoint at) const;
    // The list item showing entry `entry`.
    std::optional<std::size_t> item_of_entry(std::size_t entry) const;
    // The item a drag now hovers, for the insertion line.
    std::optional<std::size_t> drop_item() const { return drop_item_; }
    std::optional<std::size_t> hovered_item() const { return hovered_; }
    std::optional<QPoint> hover_point() const { return hover_point_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void click(const Hit& hit, bool keyboard, QPoint at);
    bool takes(const QMimeData* data, const Hit& hit) const;
    std::size_t entries() const;

    ListActions actions_;
    ProgramListModel model_;
    theme::Palette palette_;
    bool focus_on_main_ = true;
    bool show_summary_ = false;
    std::optional<QPoint> pressed_at_;
    Hit pressed_;
    std::optional<std::size_t> hovered_;
    std::optional<QPoint> hover_point_;
    std::optional<std::size_t> drop_item_;
};

}
