/*
 * Writes the element map that outside tests read: for every visible descendant with an object
 * name, its id plus its position and size in the top-level window's coordinates, together with any
 * lines that PaintedElements widgets give. Nothing happens unless KELVRA_ELEMENT_MAP is set and
 * non-empty. The main window writes the map only while no other non-popup top-level window is
 * visible.
 */
#include "views/setup_wizard/element_map.hpp"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QWidget>

#include <cstdlib>

namespace kelvra::views::setup {

bool element_map_wanted()
{
    // A variable that is unset or set to an empty string both count as no map wanted.
    const char* path = std::getenv("KELVRA_ELEMENT_MAP");
    return path && *path;
}

void write_element_map(const QWidget& root)
{
    if (!element_map_wanted())
        return;
    const char* path = std::getenv("KELVRA_ELEMENT_MAP");
    QByteArray lines;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        // isVisible is false when any ancestor is hidden, so whole hidden subtrees drop out,
        // together with their painted elements.
        if (!widget->isVisible())
            continue;
        if (const auto* painted = dynamic_cast<const PaintedElements*>(widget))
            lines += painted->painted_elements();
        if (widget->objectName().isEmpty())
            continue;
        // Positions are taken relative to root's window, not to root itself.
        const QPoint at = widget->mapTo(root.window(), QPoint(0, 0));
        lines += widget->objectName().toUtf8() + ' ' + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) + ' '
            + QByteArray::number(widget->width()) + ' ' + QByteArray::number(widget->height()) + '\n';
    }
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a reader
    // never sees a half-written map. If the open fails, nothing is written.
    QSaveFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines);
        file.commit();
    }
}

void write_main_window_map(const QWidget& window)
{
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        // Any other visible top-level window that is not a popup stops the main window from
        // writing.
        if (other != &window && other->isVisible() && !other->windowFlags().testFlag(Qt::Popup))
            return;
    }
    write_element_map(window);
}

} // namespace kelvra::views::setup
