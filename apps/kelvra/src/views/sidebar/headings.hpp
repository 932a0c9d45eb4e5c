#pragma once

// Group headings of the library list with their plus buttons, and the two
// menus the plus buttons open. The menus only raise window actions.

#include "views/sidebar/rows.hpp"

#include "window/operator_calls.hpp"
#include "window/window_actions.hpp"

#include "window/kit/palette.hpp"

#include <QWidget>

#include <string_view>
#include <vector>

class QMenu;

namespace kelvra::views::sidebar {

struct MenuItem {
    std::string_view key;
    app::WindowAction action;
};

// "New song (paste text)", "New slide set", "From template …".
std::vector<MenuItem> new_item_menu();
// "New Service", "Import Run Sheet …".
std::vector<MenuItem> services_menu();

// A 22 px plus button; a click (or Space or Return on it) opens its menu
// at the pointer, or for the keyboard at the button's lower left corner.
class PlusButton : public IconButton {
public:
    PlusButton(const QString& id, const QString& tooltip, std::vector<MenuItem> menu, OperatorCalls& calls,
               const theme::Palette& palette, QWidget* parent = nullptr);

    // The menu opened last, while it is open.
    QMenu* open_menu() const;

protected:
    void activated(QPoint global) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<MenuItem> menu_;
    OperatorCalls& calls_;
};

// The tooltip of the Songs and Slides plus buttons, ending in the
// paste-song chord.
QString new_item_tip();

// The heading of the Songs or Slides group; the Slides heading inverts
// `hide_plus`.
QWidget* group_heading(std::string_view key, bool hide_plus, const theme::Palette& palette, OperatorCalls& calls);
// The Services heading with its own menu.
QWidget* services_heading(const theme::Palette& palette, OperatorCalls& calls);
// A plain section heading padded 8 px on both sides.
QWidget* padded_heading(std::string_view key, const theme::Palette& palette);

}
