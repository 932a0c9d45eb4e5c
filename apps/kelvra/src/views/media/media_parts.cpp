/*
 * Single-line text widget that draws its own string. `sync` ignores unchanged input; the size hint
 * asks for the full text width while the minimum width is zero, so a layout may narrow it and
 * `draw_text` fits the text into what remains.
 */
#include "views/media/media_parts.hpp"

#include "window/kit/text.hpp"

#include <QFontMetrics>
#include <QPainter>

namespace kelvra::views::media {

LineText::LineText(int pixel_size, int weight, QWidget* parent)
    : QWidget(parent)
    , font_(ui_font(pixel_size, weight))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LineText::sync(const QString& text, const theme::Hsla& colour)
{
    // Skipping an unchanged sync avoids a needless relayout and repaint; otherwise
    // `updateGeometry` runs because the width hint follows the text.
    if (text == text_ && colour == colour_)
        return;
    text_ = text;
    colour_ = colour;
    updateGeometry();
    update();
}

QSize LineText::sizeHint() const
{
    const QFontMetrics metrics(font_);
    return {text_width(font_, {text_}), metrics.height()};
}

QSize LineText::minimumSizeHint() const
{
    return {0, QFontMetrics(font_).height()};
}

void LineText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(colour_.color());
    draw_text(painter, rect(), Qt::AlignLeft | Qt::AlignVCenter, {text_});
}

} // namespace kelvra::views::media
