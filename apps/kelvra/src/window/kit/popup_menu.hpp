#pragma once

// The console's popup menu: a list of rows in a popup window of its own,
// each row with a check-mark column, an optional colour chip and a label;
// thin lines may part groups of rows. A press outside it, Escape or Ctrl+W
// closes it; a click on a row, or Return on the row the arrow keys reached,
// runs the row's action and then closes it.

#include "window/kit/palette.hpp"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace kelvra::views {

struct MenuItem {
    QString label;
    std::function<void()> action;
    std::optional<theme::Hsla> swatch;
    bool checked = false;
    // A line between groups of rows: it shows no label and cannot be chosen.
    bool separator = false;
};

// Whether a key closes a menu or a window: Escape with no modifier, or W with
// Ctrl and neither Shift nor Alt.
bool is_close_key(const QKeyEvent& event);

class PopupMenu : public QWidget {
public:
    // Room left around the menu for its shadow.
    static constexpr int margin = 16;

    // `id` is the menu's object name. `closed` runs once, whichever way the
    // menu closes.
    PopupMenu(const QString& id, std::vector<MenuItem> items, const theme::Palette& palette,
        std::function<void()> closed, QWidget* parent);
    ~PopupMenu() override;

    // Shows the menu 30 px below the top of `anchor`, flush with its right edge.
    void show_under(QWidget& anchor);
    // Shows the menu with its top left corner at `global`, moved in so that it
    // stays on that point's screen (off every screen, on its window's).
    void show_at(QPoint global);

    std::size_t row_count() const { return items_.size(); }
    const MenuItem& item(std::size_t index) const { return items_.at(index); }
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
    void step(int direction);
    void choose(std::size_t row);
    void finish();

    std::vector<MenuItem> items_;
    theme::Palette palette_;
    std::function<void()> closed_;
    // The row under the pointer or reached with the arrow keys.
    std::optional<std::size_t> hovered_;
    std::optional<std::size_t> pressed_;
};

} // namespace kelvra::views
