#pragma once

// Painting shared by the program's own controls: rounded fills and soft
// shadows.

#include "window/kit/palette.hpp"

#include <QRectF>

class QPainter;

namespace kelvra::views {

// Fills a rounded rectangle with a palette colour.
void fill_rounded(QPainter& painter, const QRectF& rect, double radius, const theme::Hsla& colour);

// The same with a 1 px border inside the rectangle's edge.
void fill_bordered(QPainter& painter, const QRectF& rect, double radius, const theme::Hsla& fill, const theme::Hsla& border);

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
