#include "views/setup_wizard/element_map.hpp"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QWidget>

#include <cstdlib>

namespace kelvra::views::setup {

namespace {

void add_elements(const QWidget& window, QByteArray& lines)
{
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || !widget->isVisible())
            continue;
        const QPoint at = widget->mapTo(&window, QPoint(0, 0));
        lines += widget->objectName().toUtf8() + ' ' + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) + ' '
            + QByteArray::number(widget->width()) + ' ' + QByteArray::number(widget->height()) + '\n';
    }
}

} // namespace

void write_element_map(const QWidget& root)
{
    const char* path = std::getenv("KELVRA_ELEMENT_MAP");
    if (!path || !*path)
        return;
    const QWidget* own = root.window();
    QByteArray lines;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != own && window->isVisible())
            add_elements(*window, lines);
    }
    add_elements(*own, lines);
    QSaveFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines);
        file.commit();
    }
}

} // namespace kelvra::views::setup
