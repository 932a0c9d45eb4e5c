#pragma once

// The pieces the settings panes are built of: a labelled row with a hint, a
// card of rows with thin lines between them, a group (a small title over a
// card), and the popup menu that opens under a popup button.

#include "window/kit/palette.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kelvra::views::settings {

// A title with content under it at the left, a control at the right.
class Row : public QWidget {
public:
    // `content` may be none: the title stands alone.
    Row(const QString& id, QWidget* content, QWidget* control, QWidget* parent = nullptr);

    QLabel& title() const { return *title_; }
    void sync(const QString& title, const theme::Palette& palette);

private:
    QLabel* title_;
};

// A row whose content is a hint line in 11 px, muted.
class HintRow : public Row {
public:
    HintRow(const QString& id, QWidget* control, QWidget* parent = nullptr);

    QLabel& hint() const { return *hint_; }
    void sync(const QString& title, const QString& hint, const theme::Palette& palette);

private:
    HintRow(const QString& id, QLabel* hint, QWidget* control, QWidget* parent);

    QLabel* hint_;
};

// A rounded box on the canvas colour stacking its children, each padded, with
// a line between neighbours that show.
class Card : public QWidget {
public:
    explicit Card(QWidget* parent = nullptr);

    void add(QWidget* child);
    void sync(const theme::Palette& palette);
    // How many lines are drawn between the children that show.
    int divider_count() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QWidget*> visible_wrappers() const;

    theme::Palette palette_;
    QVBoxLayout* column_;
    std::vector<QWidget*> wrappers_;
};

// A small title over a card.
class Group : public QWidget {
public:
    explicit Group(QWidget* parent = nullptr);

    Card& card() const { return *card_; }
    QLabel& title() const { return *title_; }
    void sync(const QString& title, const theme::Palette& palette);

private:
    QLabel* title_;
    Card* card_;
};

struct MenuItem {
    QString label;
    std::function<void()> action;
    std::optional<theme::Hsla> swatch;
    bool checked = false;
};

// The menu under a popup button, a popup window of its own: a press outside
// it, Escape or Ctrl+W closes it; a click on a row runs the row's action and
// then closes it. `closed` runs once whichever way it closes.
class PopupMenu : public QWidget {
public:
    // Room left around the menu for its shadow.
    static constexpr int margin = 16;

    PopupMenu(std::vector<MenuItem> items, const theme::Palette& palette, std::function<void()> closed,
        QWidget* parent);
    ~PopupMenu() override;

    // Shows the menu 30 px below the top of `anchor`, flush with its right edge.
    void show_under(QWidget& anchor);
    std::size_t row_count() const { return items_.size(); }
    // Where row `index` is, in the menu's coordinates.
    QRect row_rect(std::size_t index) const;
    // The menu's box without the room for its shadow.
    QRect menu_rect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<std::size_t> row_at(QPoint point) const;
    void finish();

    std::vector<MenuItem> items_;
    theme::Palette palette_;
    std::function<void()> closed_;
    std::optional<std::size_t> hovered_;
    std::optional<std::size_t> pressed_;
};

// A widget that paints itself from the palette of the last sync.
class Painted : public QWidget {
public:
    using QWidget::QWidget;
    void sync(const theme::Palette& palette)
    {
        palette_ = palette;
        update();
    }

protected:
    theme::Palette palette_;
};

// The controls side by side, centred, `gap` apart.
QWidget* control_row(std::initializer_list<QWidget*> controls, int gap = 8);

// Whether a key closes a menu or the settings window: Escape with no
// modifier, or W with Ctrl and neither Shift nor Alt.
bool is_close_key(const QKeyEvent& event);

// A label for the panes: plain text at `pixel_size`, cut with an ellipsis
// when `one_line`, else wrapped.
QLabel* pane_label(int pixel_size, int weight, bool one_line, QWidget* parent = nullptr);

} // namespace kelvra::views::settings
