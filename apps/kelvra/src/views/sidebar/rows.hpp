#pragma once

// The pieces the sidebar's rows are built from: the row frame, title and
// meta texts, notes, the Return mark, search marking of titles, a row's tool
// button, the add-to-service button and the row of one library item.
// Element ids are the widgets' object names.

#include "views/sidebar/dragging.hpp"
#include "views/sidebar/highlight.hpp"
#include "window/kit/icons.hpp"
#include "window/kit/text.hpp"

#include "window/operator_calls.hpp"

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/view/library_rows.hpp"

#include "window/kit/palette.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvra::views::sidebar {

// A plain-text label at a pixel size, weight and colour.
QLabel* text_label(const QString& text, int pixel_size, int weight, const theme::Hsla& colour);
// Draws the label's text in `colour`.
void paint_text_in(QLabel& label, const theme::Hsla& colour);

// "{name}-{index}", as rows of a list name their elements.
QString element_id(std::string_view name, std::size_t index);
// "{prefix}-{id}" with the id in its hyphenated lower-case form.
QString element_id(std::string_view prefix, const model::ItemId& id);

// A row frame: 28 px high, 8 px gaps and side padding, rounded; selected rows
// are filled and their text is medium weight, others are filled while the
// pointer is over them. Children that belong to the row's hover group show
// only while the pointer is over it.
class RowShell : public QWidget {
public:
    RowShell(const QString& id, bool selected, const theme::Palette& palette, QWidget* parent = nullptr);

    QHBoxLayout* row() const { return row_; }
    bool selected() const { return selected_; }
    bool hovered() const { return hovered_; }

    // A click on the row itself (not on a tool inside it); `count` is 2 for
    // a double click.
    void on_click(std::function<void(int count)> click) { click_ = std::move(click); }
    // Dragging the row carries what `payload` gives.
    void on_drag(std::function<DragPayload()> payload) { payload_ = std::move(payload); }
    // Shown only while the pointer is over the row (or, with `shown` false,
    // only while it is not); with `keep_place` it keeps its place while
    // hidden.
    void add_hover_child(QWidget* child, bool shown = true, bool keep_place = true);
    // Shows the row as under the pointer (or not) without an event, as a
    // row built under the pointer must.
    void set_hovered(bool hovered);
    // A press of the right button over the row, at `global`.
    void on_context_menu(std::function<void(QPoint global)> open) { context_menu_ = std::move(open); }
    // Told when the pointer enters (true) or leaves (false) the row.
    void on_hover(std::function<void(bool)> report) { hover_ = std::move(report); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QHBoxLayout* row_;
    bool selected_;
    bool hovered_ = false;
    bool pressed_ = false;
    theme::Palette palette_;
    std::function<void(int)> click_;
    std::function<DragPayload()> payload_;
    std::function<void(bool)> hover_;
    std::function<void(QPoint)> context_menu_;
    DragStarter drag_;
    std::vector<std::pair<QWidget*, bool>> hover_children_;
};

// A single-line text that grows and shrinks and ends in an ellipsis when
// too wide; `marks` (UTF-16 ranges) are drawn on the highlight colour, by
// text formats, never by making rich text of the title.
class TitleText : public QWidget {
public:
    struct Mark {
        int start = 0;
        int length = 0;
    };

    TitleText(QString text, std::vector<Mark> marks, const theme::Hsla& colour, const theme::Palette& palette,
              QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const std::vector<Mark>& marks() const { return marks_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::vector<Mark> marks_;
    theme::Hsla colour_;
    theme::Palette palette_;
};

TitleText* title(const QString& text, const theme::Palette& palette);
QLabel* meta(const QString& text, const theme::Hsla& colour);
QLabel* empty_note(const QString& text, const theme::Palette& palette);
QLabel* return_mark(const theme::Palette& palette);
// A small fully rounded badge: 10 px medium text on `fill`.
QLabel* badge(const QString& text, const theme::Hsla& fill, const theme::Hsla& colour);
// The title with the parts matching `search` marked.
TitleText* highlighted_title(std::string_view title, std::string_view search, const theme::Palette& palette);

// A click that makes the view choice Library first when the Bible is chosen
// and the command focuses or opens something, then acts and gives the main
// focus back.
void act_from_row(OperatorCalls& calls, const appcore::Command& command);

// A 22 px button showing one icon, filled while the pointer is over it.
// Its clicks never reach the row underneath; without `enabled` it is drawn
// faded and does nothing.
class IconButton : public QWidget {
public:
    IconButton(const QString& id, Icon icon, const QString& tooltip, bool enabled, const theme::Palette& palette,
               QWidget* parent = nullptr);

    bool enabled_button() const { return enabled_; }

protected:
    // A click released on the enabled button at `global`.
    virtual void activated(QPoint global) = 0;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Icon icon_;
    bool enabled_;
    theme::Palette palette_;
    bool hovered_ = false;
};

// A row's tool: its command goes through `act_from_row`.
class ToolButton : public IconButton {
public:
    ToolButton(const QString& id, Icon icon, const QString& tooltip, std::optional<appcore::Command> command,
               OperatorCalls& calls, const theme::Palette& palette, QWidget* parent = nullptr);

protected:
    void activated(QPoint global) override;

private:
    std::optional<appcore::Command> command_;
    OperatorCalls& calls_;
};

ToolButton* row_tools(const theme::Palette& palette, std::size_t position, std::string_view id_name, Icon icon,
                      std::string_view tooltip_key, std::optional<appcore::Command> command, OperatorCalls& calls);

// The "Add to Service" button, shown while the pointer is over its row.
ToolButton* add_button(const QString& id, RowShell& group, const appcore::Command& command,
                       const theme::Palette& palette, OperatorCalls& calls);

// A saved passage's remove button: a cross, "Remove from Saved Passages".
ToolButton* remove_button(const QString& id, const appcore::Command& command, const theme::Palette& palette,
                          OperatorCalls& calls);

Icon kind_icon(const appcore::LibraryKind& kind);

// The row of one library item under `prefix` ("song", "slide", "recent").
RowShell* item_row(std::string_view prefix, const appcore::LibraryRow& row, bool return_target,
                   const theme::Palette& palette, OperatorCalls& calls);

}
