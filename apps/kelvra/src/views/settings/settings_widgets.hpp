#pragma once

// The pieces the settings panes are built of: a labelled row with a hint, a
// card of rows with thin lines between them and a group (a small title over
// a card). The popup menu under a popup button is the kit's.

#include "window/kit/palette.hpp"
#include "window/kit/popup_menu.hpp"

#include <QString>
#include <QWidget>

#include <initializer_list>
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

// A label for the panes: plain text at `pixel_size`, cut with an ellipsis
// when `one_line`, else wrapped.
QLabel* pane_label(int pixel_size, int weight, bool one_line, QWidget* parent = nullptr);

} // namespace kelvra::views::settings
