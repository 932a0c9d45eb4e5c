/*
 * Builds the small widgets the builder's views share, each drawn from a palette colour. A
 * plain-text label, a helper that takes a widget out of view at once but deletes it only later, a
 * rounded box painted behind its children, and a clickable line with an optional top rule. The box
 * repaints whenever its colours change.
 */
#include "views/builder/builder_parts.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace kelvra::views::builder {

QLabel* label(const QString& text, int px, int weight, const theme::Hsla& colour, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Plain text, so text from a service is never read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui_font(px, weight));
    set_text_colour(*l, colour);
    return l;
}

void retire(QWidget* widget)
{
    if (!widget)
        return;
    // Hiding and unparenting take it out of view and layout now; deleteLater waits for the event
    // loop, so a widget replaced from inside its own handler is not destroyed mid-call.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

Box::Box(theme::Hsla fill, std::optional<theme::Hsla> border, double radius, QWidget* parent)
    : QWidget(parent)
    , fill_(fill)
    , border_(border)
    , radius_(radius)
{
}

void Box::set_colours(theme::Hsla fill, std::optional<theme::Hsla> border)
{
    fill_ = fill;
    border_ = border;
    update();
}

void Box::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps an antialiased 1 px border inside the widget instead of half
    // clipped at its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (border_)
        fill_bordered(painter, r, radius_, fill_, *border_);
    else
        fill_rounded(painter, r, radius_, fill_);
}

ClickLine::ClickLine(std::function<void()> click, QWidget* parent)
    : QWidget(parent)
    , click_(std::move(click))
{
    if (click_)
        setCursor(Qt::PointingHandCursor);
}

void ClickLine::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes Qt deliver the matching release here rather than to a parent.
    event->accept();
}

void ClickLine::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the line and released outside it runs nothing.
    if (click_ && rect().contains(event->position().toPoint()))
        click_();
}

void ClickLine::paintEvent(QPaintEvent*)
{
    if (!separator)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), separator->color());
}

}
