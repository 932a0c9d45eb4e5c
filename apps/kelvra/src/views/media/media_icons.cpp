/*
 * Draws each media icon into the given rectangle. `draw_icon` saves the painter, moves and scales
 * it so every shape is written in a 24-unit box, and restores it at the end so the caller's pen,
 * brush and transform are left as they were. Outline icons use a 2-unit round-capped pen with no
 * brush, and solid ones use a brush with no pen; since the pen scales too, a 12-pixel icon draws a
 * one-pixel line.
 */
#include "views/media/media_icons.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelvra::views::media {

namespace {

// A triangle between the two x values with its tip at mid-height; `right` puts the tip at x1. E.g.
// (6, 20, 4, 20, true) gives (6, 4), (20, 12), (6, 20).
QPolygonF triangle(double x0, double x1, double y0, double y1, bool right)
{
    const double tip = right ? x1 : x0;
    const double base = right ? x0 : x1;
    return QPolygonF({QPointF(base, y0), QPointF(tip, (y0 + y1) / 2), QPointF(base, y1)});
}

void stroked(QPainter& painter, const QColor& colour)
{
    QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

void filled(QPainter& painter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
}

} // namespace

void draw_icon(QPainter& painter, Icon icon, const QRectF& rect, const theme::Hsla& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // Factor per axis, e.g. 0.5 for a 12-pixel rectangle; a non-square rectangle stretches the
    // icon.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    const QColor c = colour.color();
    switch (icon) {
    case Icon::Waveform: {
        stroked(painter, c);
        // Five bars at x 4, 8, 12, 16 and 20, each centred on y 12, so the 20-unit bar runs from 2
        // to 22.
        const double heights[] = {6, 14, 20, 12, 8};
        for (int i = 0; i < 5; ++i) {
            const double x = 4 + i * 4;
            painter.drawLine(QPointF(x, 12 - heights[i] / 2), QPointF(x, 12 + heights[i] / 2));
        }
        break;
    }
    case Icon::Camera:
        stroked(painter, c);
        // The camera body, its lens, then a trapezoid on its right side.
        painter.drawRoundedRect(QRectF(2, 7, 14, 10), 2, 2);
        painter.drawEllipse(QPointF(9, 12), 2.5, 2.5);
        painter.drawPolygon(QPolygonF({QPointF(16, 10.5), QPointF(22, 7), QPointF(22, 17), QPointF(16, 13.5)}));
        break;
    case Icon::Play:
        filled(painter, c);
        painter.drawPolygon(triangle(6, 20, 4, 20, true));
        break;
    case Icon::Pause:
        filled(painter, c);
        painter.drawRoundedRect(QRectF(6, 4, 4, 16), 1, 1);
        painter.drawRoundedRect(QRectF(14, 4, 4, 16), 1, 1);
        break;
    case Icon::Previous:
        filled(painter, c);
        // A bar on the left with a left-pointing triangle beside it; Next mirrors this shape.
        painter.drawRect(QRectF(4, 5, 3, 14));
        painter.drawPolygon(triangle(8, 20, 5, 19, false));
        break;
    case Icon::Next:
        filled(painter, c);
        painter.drawPolygon(triangle(4, 16, 5, 19, true));
        painter.drawRect(QRectF(17, 5, 3, 14));
        break;
    case Icon::Pencil:
        stroked(painter, c);
        // The pencil's outline: tip at bottom left, body running up to the right.
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15), QPointF(16, 4), QPointF(20, 8), QPointF(9, 19)}));
        break;
    case Icon::Plus:
        stroked(painter, c);
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    }
    painter.restore();
}

} // namespace kelvra::views::media
