/*
 * Shared building blocks for the Bible views: plain coloured labels, the verse serif font, and
 * `HoverClick`, which tracks hover for repainting and fires `on_click` on a left release.
 */
#include "views/bible/bible_parts.hpp"

#include <QMouseEvent>

namespace kelvra::views::bible {

QLabel* plain_label(const QString& text, const QFont& font, const theme::Hsla& colour)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1").arg(colour.color().name(QColor::HexArgb)));
    return label;
}

QFont verse_font(int pixel_size, int weight)
{
    QFont font(QStringLiteral("Source Serif 4"));
    font.setPixelSize(pixel_size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void HoverClick::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void HoverClick::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void HoverClick::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from the parent and makes this widget receive the matching
    // release.
    event->accept();
}

void HoverClick::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the box, or one with another button, does nothing; this lets a press be
    // cancelled by moving away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click)
        on_click();
}

} // namespace kelvra::views::bible
