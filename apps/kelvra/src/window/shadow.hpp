#pragma once

#include <QRectF>

class QPainter;

namespace kelvra::views {

// A drop shadow of black at `alpha` under a rounded rectangle, offset down by
// `offset_y`, blurred over `blur` pixels and grown by `spread`.
struct Shadow {
    double offset_y = 0;
    double blur = 0;
    double spread = 0;
    double alpha = 0;
};

void draw_shadow(QPainter& painter, const QRectF& rect, double radius, const Shadow& shadow);

// The two soft shadows under a selected segment and a switch's thumb.
void draw_lift(QPainter& painter, const QRectF& rect, double radius);

} // namespace kelvra::views
