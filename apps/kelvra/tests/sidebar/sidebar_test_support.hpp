#pragma once

// Hand-made library rows and real drop events for the sidebar's tests.

#include "views/sidebar/dragging.hpp"

#include "kelvra/appcore/view/library_rows.hpp"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace kelvra::views::sidebar::testing {

inline model::ItemId id_of(int n)
{
    model::ItemId id;
    id.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

inline appcore::LibraryRow row(appcore::LibraryKind::Of kind, int n, std::string title)
{
    appcore::LibraryRow row;
    row.kind.of = kind;
    row.id = id_of(n);
    row.title = std::move(title);
    return row;
}

inline appcore::SharedRows shared(std::vector<appcore::LibraryRow> rows)
{
    return { std::make_shared<const std::vector<appcore::LibraryRow>>(std::move(rows)) };
}

// Holds `data` over `target` at `at` and drops it there, as the window
// system's drag and drop delivers it. Gives whether the drop was accepted.
inline bool drop_on(QWidget& target, const QMimeData& data, QPoint at)
{
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// The widgets of type T under `root` (by C++ type: the sidebar's widget
// classes carry no meta-object of their own), named `id` when one is given.
template <typename T>
std::vector<T*> widgets_of(const QWidget& root, const QString& id = {})
{
    std::vector<T*> found;
    for (QWidget* widget : root.findChildren<QWidget*>(id)) {
        if (auto* typed = dynamic_cast<T*>(widget))
            found.push_back(typed);
    }
    return found;
}

template <typename T>
T* widget_of(const QWidget& root, const QString& id = {})
{
    const std::vector<T*> found = widgets_of<T>(root, id);
    return found.empty() ? nullptr : found.front();
}

inline bool drop_on(QWidget& target, const QMimeData& data)
{
    return drop_on(target, data, target.rect().center());
}

}
