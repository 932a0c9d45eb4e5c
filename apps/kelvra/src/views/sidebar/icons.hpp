#pragma once

// The sidebar's outline icons, drawn from paths on a 24 by 24 grid and
// scaled to the size asked for.

#include "window/kit/palette.hpp"

#include <QWidget>

#include <cstdint>

class QPainter;

namespace kelvra::views::sidebar {

enum class Icon : std::uint8_t {
    MusicNote,
    Screen, // a screen on a stand
    Calendar,
    Plus,
    Warning,
    Book, // an outline book with a cross on its cover
    Upload,
    Magnifier,
    Cross,
    LetterT,
    ArrowUp,
    ArrowDown,
};

// Draws the icon into `rect` with strokes in `colour`.
void draw_icon(QPainter& painter, const QRectF& rect, Icon icon, const theme::Hsla& colour);

// A widget of `size` pixels showing one icon; it neither grows nor shrinks.
class IconView : public QWidget {
public:
    IconView(Icon icon, int size, const theme::Hsla& colour, QWidget* parent = nullptr);

    Icon icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    theme::Hsla colour_;
};

}
