#pragma once

// A drop shadow in a colour of its own, for the cards whose shadow is not
// black.

#include "window/kit/painting.hpp"

#include <QColor>

namespace kelvra::views {

// `draw_shadow` with `tint` in place of black; the shadow's alpha scales it.
void draw_shadow(QPainter& painter, const QRectF& rect, double radius, const Shadow& shadow, const QColor& tint);

} // namespace kelvra::views
