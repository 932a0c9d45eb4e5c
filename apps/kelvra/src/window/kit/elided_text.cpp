/*
 * Draws one line of text, elided at its right end, to whatever width the layout gives it, in a
 * fixed colour and font.
 */
#include "window/kit/elided_text.hpp"

#include <QPainter>

namespace kelvra::views {

ElidedText::ElidedText(QString text, const QFont& font, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , colour_(colour)
{
    setFont(font);
    setMinimumWidth(0);
    // Ignored width lets layouts shrink it below its hint; the full text width is offered only as
    // a hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedText::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()};
}

QString ElidedText::shown() const
{
    return fontMetrics().elidedText(text_, Qt::ElideRight, width());
}

void ElidedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(colour_);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown());
}

} // namespace kelvra::views
