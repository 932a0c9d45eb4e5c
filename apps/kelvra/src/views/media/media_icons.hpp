#pragma once

// The small line icons of the media views, drawn in a 24-unit box scaled
// to the rectangle given.

#include "window/kit/palette.hpp"

#include <QRectF>

class QPainter;

namespace kelvra::views::media {

enum class Icon { Waveform, Camera, Play, Pause, Previous, Next, Pencil, Plus };

void draw_icon(QPainter& painter, Icon icon, const QRectF& rect, const theme::Hsla& colour);

} // namespace kelvra::views::media
