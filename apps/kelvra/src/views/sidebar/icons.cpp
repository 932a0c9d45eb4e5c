/*
 * Describes each icon as a QPainterPath on a 24 by 24 grid, together with a stroke width that most
 * icons leave at 1.8, and paints that path as an outline scaled into any rectangle. IconView is a
 * fixed-size widget that repaints its single icon through draw_icon and lets mouse events pass to
 * the widget beneath it.
 */
#include "views/sidebar/icons.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelvra::views::sidebar {
namespace {

// Returns the outline and writes its stroke width through `stroke`, so draw_icon gets both from
// one switch.
QPainterPath icon_path(Icon icon, double& stroke)
{
    QPainterPath path;
    // Reset on every call, so only the cases that set their own width (Plus, Magnifier, Cross,
    // LetterT) differ from the default, whatever the caller passed in.
    stroke = 1.8;
    switch (icon) {
    case Icon::MusicNote:
        path.addEllipse(QPointF(7, 17), 3, 3);
        path.addEllipse(QPointF(17, 15), 3, 3);
        path.moveTo(10, 17);
        path.lineTo(10, 5);
        path.lineTo(20, 3);
        path.lineTo(20, 15);
        break;
    case Icon::Screen:
        path.addRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
        path.moveTo(12, 16);
        path.lineTo(12, 20);
        path.moveTo(8, 20);
        path.lineTo(16, 20);
        break;
    case Icon::Calendar:
        path.addRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        path.moveTo(3, 10);
        path.lineTo(21, 10);
        path.moveTo(8, 3);
        path.lineTo(8, 7);
        path.moveTo(16, 3);
        path.lineTo(16, 7);
        break;
    case Icon::Plus:
        stroke = 2;
        path.moveTo(12, 5);
        path.lineTo(12, 19);
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        break;
    case Icon::Warning:
        path.moveTo(12, 3);
        path.lineTo(22, 20);
        path.lineTo(2, 20);
        path.closeSubpath();
        path.moveTo(12, 9);
        path.lineTo(12, 14);
        path.moveTo(12, 17);
        path.lineTo(12, 17.5);
        break;
    case Icon::Book:
        path.addRoundedRect(QRectF(5, 3, 14, 18), 1.5, 1.5);
        path.moveTo(12, 7);
        path.lineTo(12, 15);
        path.moveTo(9, 10);
        path.lineTo(15, 10);
        break;
    case Icon::Upload:
        path.moveTo(4, 14);
        path.lineTo(4, 20);
        path.lineTo(20, 20);
        path.lineTo(20, 14);
        path.moveTo(12, 15);
        path.lineTo(12, 4);
        path.moveTo(7, 9);
        path.lineTo(12, 4);
        path.lineTo(17, 9);
        break;
    case Icon::Magnifier:
        stroke = 2;
        path.addEllipse(QPointF(11, 11), 7, 7);
        path.moveTo(20, 20);
        path.lineTo(16.5, 16.5);
        break;
    case Icon::Cross:
        stroke = 2.4;
        path.moveTo(6, 6);
        path.lineTo(18, 18);
        path.moveTo(18, 6);
        path.lineTo(6, 18);
        break;
    case Icon::ArrowUp:
    // For ArrowDown the shaft is rebuilt to run from the top down, ending at the tip end. The
    // head's two arms then meet at `tip` (5 up, 19 down) from 6 px to either side, starting at
    // `back` (11 up, 13 down), so each arm spans 6 px both across and along the shaft.
    case Icon::ArrowDown: {
        const bool up = icon == Icon::ArrowUp;
        path.moveTo(12, 19);
        path.lineTo(12, 5);
        if (!up) {
            path = QPainterPath();
            path.moveTo(12, 5);
            path.lineTo(12, 19);
        }
        const double tip = up ? 5 : 19;
        const double back = up ? 11 : 13;
        path.moveTo(6, back);
        path.lineTo(12, tip);
        path.lineTo(18, back);
        break;
    }
    case Icon::LetterT:
        stroke = 2;
        path.moveTo(5, 5);
        path.lineTo(19, 5);
        path.moveTo(12, 5);
        path.lineTo(12, 20);
        break;
    }
    return path;
}

}

void draw_icon(QPainter& painter, const QRectF& rect, Icon icon, const theme::Hsla& colour)
{
    double stroke = 1.8;
    const QPainterPath path = icon_path(icon, stroke);
    // Save and restore keep the translate, scale, pen and brush from leaking into the caller's
    // later painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // Maps the grid onto the rectangle. A 14 px rectangle scales by 14/24, about 0.58, and the pen
    // width scales along with it, so a 1.8 stroke comes out at about 1.05 px.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    QPen pen(colour.color(), stroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // Without a brush, closed shapes such as the Calendar rectangle or the Magnifier circle stay
    // as outlines and are not filled.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

IconView::IconView(Icon icon, int size, const theme::Hsla& colour, QWidget* parent)
    : QWidget(parent)
    , icon_(icon)
    , colour_(colour)
{
    setFixedSize(size, size);
    // Clicks and presses go through to the row that holds the icon, so the row's click and drag
    // handling sees them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw_icon(painter, QRectF(rect()), icon_, colour_);
}

}
