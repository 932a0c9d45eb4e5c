/*
 * Builds the sidebar's section headings, each with an optional plus button that opens a menu of
 * window actions. The menu is created anew on each activation, so its labels follow the current
 * language. Because of WA_DeleteOnClose it is deleted once closed. Each menu item runs its action
 * through the button's OperatorCalls.
 */
#include "views/sidebar/headings.hpp"

#include "window/kit/icons.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

namespace kelvra::views::sidebar {
namespace {

QWidget* heading_row(QWidget* heading, QWidget* plus)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(0);
    // The heading and the plus button are both aligned to the bottom. The 4-pixel right margin
    // keeps the button off the edge.
    layout->addWidget(heading, 0, Qt::AlignBottom);
    layout->addStretch(1);
    if (plus)
        layout->addWidget(plus, 0, Qt::AlignBottom);
    return row;
}

}

std::vector<MenuItem> new_item_menu()
{
    return {
        { "library.new_song", app::WindowAction::PasteSong },
        { "library.new_presentation", app::WindowAction::NewPresentation },
        { "library.new_from_template", app::WindowAction::NewFromTemplate },
    };
}

std::vector<MenuItem> services_menu()
{
    return {
        { "menu.file.new_service", app::WindowAction::NewService },
        { "menu.file.import_plan", app::WindowAction::ImportPlan },
    };
}

PlusButton::PlusButton(const QString& id, const QString& tooltip, std::vector<MenuItem> menu, OperatorCalls& calls,
                       const theme::Palette& palette, QWidget* parent)
    : IconButton(id, Icon::Plus, tooltip, true, palette, parent)
    , menu_(std::move(menu))
    , calls_(calls)
{
    setFocusPolicy(Qt::TabFocus);
}

QMenu* PlusButton::open_menu() const
{
    // Menus are created with the button as parent, so a menu that is currently open shows up among
    // its direct children.
    const auto menus = findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    for (QMenu* menu : menus) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

void PlusButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QWidget::keyPressEvent(event);
    // The menu opens at the button's bottom-left corner, as it would under a click. Other keys go
    // to the base handler.
    activated(mapToGlobal(QPoint(0, height())));
}

void PlusButton::activated(QPoint global)
{
    // The labels are looked up as the menu opens, in the language of the moment.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(objectName() + QStringLiteral("-menu"));
    for (const MenuItem& item : menu_) {
        QAction* action = menu->addAction(tr_key(item.key));
        // Both the calls pointer and the action are captured by value, because `item` is a loop
        // variable. Using the menu as the connection's context ends the connection when the menu
        // is deleted.
        OperatorCalls* calls = &calls_;
        const app::WindowAction window_action = item.action;
        QObject::connect(action, &QAction::triggered, menu,
                         [calls, window_action] { app::run_window_action(*calls, window_action); });
    }
    menu->popup(global);
}

QString new_item_tip()
{
    QString tip = tr_key("library.new_tip") + QStringLiteral("  ·  ") + tr_key("library.new_song");
    const appcore::ShortcutDef& paste = appcore::shortcut(appcore::ShortcutId::PasteSong);
    // The shortcut label is added only when PasteSong has a menu chord. Otherwise the tip stops at
    // the song label.
    if (paste.menu_chord)
        tip += QLatin1Char(' ') + QString::fromStdString(paste.menu_chord->label(false));
    return tip;
}

QWidget* padded_heading(std::string_view key, const theme::Palette& palette)
{
    QLabel* heading = section_heading(tr_key(key), palette);
    paint_text_in(*heading, palette.text_muted);
    // The left and right insets of 8 pixels and the top inset of 6 pixels are set on the label
    // itself, so they move with it into the heading row.
    heading->setContentsMargins(8, 6, 8, 0);
    return heading;
}

QWidget* group_heading(std::string_view key, bool hide_plus, const theme::Palette& palette, OperatorCalls& calls)
{
    if (key == "library.slides")
        hide_plus = !hide_plus;
    PlusButton* plus = nullptr;
    if (!hide_plus)
        plus = new PlusButton(QStringLiteral("library-new-") + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                              new_item_tip(), new_item_menu(), calls, palette);
    return heading_row(padded_heading(key, palette), plus);
}

QWidget* services_heading(const theme::Palette& palette, OperatorCalls& calls)
{
    auto* plus = new PlusButton(QStringLiteral("library-new-service"), tr_key("menu.file.new_service"), services_menu(),
                                calls, palette);
    return heading_row(padded_heading("library.services", palette), plus);
}

}
