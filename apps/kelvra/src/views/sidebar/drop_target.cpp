/*
 * Handles drag and drop on a running-order row or its end zone. It accepts only payloads that
 * `payload_of` recognises, marks itself as held while one hovers, and turns the drop into a
 * command through `drop_command`.
 */
#include "views/sidebar/drop_target.hpp"

#include "views/sidebar/dragging.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPainter>

namespace kelvra::views::sidebar {

EntryDropTarget::EntryDropTarget(const QString& id, DropTarget target, OperatorCalls& calls,
                                 const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , target_(target)
    , calls_(calls)
    , palette_(palette)
{
    setObjectName(id);
    setAcceptDrops(true);
}

void EntryDropTarget::paintEvent(QPaintEvent*)
{
    if (!held_)
        return;
    QPainter painter(this);
    if (target_.row)
        painter.fillRect(QRect(0, 0, width(), 2), palette_.text.color());
    else
        painter.fillRect(rect(), palette_.hover.color());
}

void EntryDropTarget::dragEnterEvent(QDragEnterEvent* event)
{
    // Ignoring the enter keeps foreign drags away. The widget is never marked held and gets no
    // drop for them.
    if (!payload_of(event->mimeData()))
        return event->ignore();
    held_ = true;
    update();
    event->acceptProposedAction();
}

void EntryDropTarget::dragLeaveEvent(QDragLeaveEvent*)
{
    held_ = false;
    update();
}

void EntryDropTarget::dropEvent(QDropEvent* event)
{
    // Held is cleared before the payload is checked, so the marker disappears even when the drop
    // is refused.
    held_ = false;
    update();
    const std::optional<DragPayload> payload = payload_of(event->mimeData());
    if (!payload)
        return event->ignore();
    event->acceptProposedAction();
    // An entry drop can come to nothing (see `drop_command`). A library item drop always sends a
    // command.
    if (const auto* entry = std::get_if<DraggedEntry>(&*payload)) {
        if (const auto command = drop_command(EntryDrop { entry->index }, target_))
            calls_.act(*command);
        return;
    }
    calls_.act(drop_command(ItemDrop { std::get<DraggedLibraryItem>(*payload).id }, target_));
}

}
