/*
 * Tracks a left-button press on a control and turns a release inside it into a call to clicked;
 * events it doesn't take are ignored so they pass on to the parent widget.
 */
#include "window/kit/control.hpp"

#include <QMouseEvent>

namespace kelvra::views {

Control::Control(QWidget* parent)
    : QWidget(parent)
{
}

void Control::set_interactive(bool interactive)
{
    interactive_ = interactive;
    if (interactive)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // Disabling mid-press clears the pressed look, and the later release is then ignored.
    if (!interactive && pressed_) {
        pressed_ = false;
        update();
    }
}

void Control::mousePressEvent(QMouseEvent* event)
{
    if (!interactive_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    update();
}

void Control::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = false;
    update();
    // Releasing outside the rect clears the press without a click.
    if (rect().contains(event->position().toPoint()))
        clicked(event->position().toPoint());
}

} // namespace kelvra::views
