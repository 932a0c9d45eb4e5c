/*
 * Fills rounded rectangles and fakes soft shadows for the program's own controls. draw_shadow
 * stands in for a blur with up to eight rounded layers of low alpha, cut away where the rectangle
 * itself lies, and draw_lift stacks two small ones.
 */
#include "window/kit/painting.hpp"
#include "window/kit/tinted_shadow.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvra::views {

void fill_rounded(QPainter& painter, const QRectF& rect, double radius, const theme::Hsla& colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour.color());
}

void fill_bordered(QPainter& painter, const QRectF& rect, double radius, const theme::Hsla& fill, const theme::Hsla& border)
{
    QPainterPath path;
    // The half-pixel inset puts the 1 px pen, which is centred on the path, wholly inside rect.
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fill.color());
    painter.setPen(QPen(border.color(), 1));
    painter.drawPath(path);
}

void draw_shadow(QPainter& painter, const QRectF& rect, double radius, const Shadow& shadow)
{
    draw_shadow(painter, rect, radius, shadow, Qt::black);
}

void draw_shadow(QPainter& painter, const QRectF& rect, double radius, const Shadow& shadow, const QColor& tint)
{
    // base is moved down by offset_y and grown by spread, so a negative spread shrinks it.
    const QRectF base = rect.translated(0, shadow.offset_y).adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    // The blur is drawn as a few rings fading outwards: enough to read as
    // soft, few enough that a sheet's 60 px shadow stays cheap.
    constexpr int most_steps = 8;
    // A sheet's blur of 60 gives 8 steps of 7.5 px, each layer at 0.075 of the alpha. A blur of 0
    // gives one layer at base with the full alpha.
    const int steps = std::clamp(static_cast<int>(std::ceil(shadow.blur)), 1, most_steps);
    const double step_size = shadow.blur / steps;
    const double layer_alpha = shadow.alpha / steps;
    // A shadow shows only outside its box, also under a translucent fill.
    QPainterPath box;
    box.addRoundedRect(rect, radius, radius);
    for (int step = 0; step < steps; ++step) {
        // grow runs from half the blur outside base inwards; for blur 60 it goes 30, 22.5 and so
        // on down to -22.5. Overlapping layers stack, so the shadow is darkest near the box.
        const double grow = shadow.blur / 2 - step * step_size;
        const QRectF layer = base.adjusted(-grow, -grow, grow, grow);
        if (layer.width() <= 0 || layer.height() <= 0)
            continue;
        QPainterPath path;
        path.addRoundedRect(layer, std::max(0.0, radius + grow), std::max(0.0, radius + grow));
        QColor colour = tint;
        colour.setAlphaF(tint.alphaF() * layer_alpha);
        // Subtracting the original rectangle, not base, keeps every layer off the element itself.
        painter.fillPath(path.subtracted(box), colour);
    }
}

void draw_lift(QPainter& painter, const QRectF& rect, double radius)
{
    draw_shadow(painter, rect, radius, {1, 3, 0, 0.10});
    draw_shadow(painter, rect, radius, {1, 2, -1, 0.10});
}

} // namespace kelvra::views
