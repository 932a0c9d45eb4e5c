/*
 * Implements the shared setup pieces. TextLink and Tile store whatever sync hands them, repaint on
 * hover and run the stored callback when clicked. GlyphWidget strokes one of five icons drawn on a
 * 24-unit grid and scaled to its fixed size. The free functions build margin-free box layouts and
 * coloured labels. Each sync replaces the text, look and callback wholesale and calls update, so
 * the next paint uses the new values.
 */
#include "views/setup_wizard/setup_parts.hpp"

#include "views/live/live_widgets.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelvra::views::setup {

TextLink::TextLink(const QString& id, QWidget* parent)
    : Control(parent)
{
    setObjectName(id);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    set_interactive(true);
}

void TextLink::sync(const QString& text, const theme::Palette& palette, std::function<void()> on_click, int size,
    bool underlined)
{
    text_ = text;
    palette_ = palette;
    on_click_ = std::move(on_click);
    size_ = size;
    underlined_ = underlined;
    setAccessibleName(text);
    // The size hint depends on text_ and size_, so it is taken only after both are stored. A fixed
    // size stops a layout from stretching the link, and each sync with new text resizes it.
    setFixedSize(sizeHint());
    update();
}

QSize TextLink::sizeHint() const
{
    const QFont font = ui_font(size_);
    // Two pixels of slack in each direction. For example, text 40 px wide in a font 17 px high
    // gives a 42×19 link.
    return {text_width(font, {text_}) + 2, QFontMetrics(font).height() + 2};
}

void TextLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = ui_font(size_);
    const QColor colour = (hovered_ ? ink(palette_) : muted(palette_)).color();
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetrics metrics(font);
    // The text sits in a one-line band from the top, so the extra height lies below it.
    painter.drawText(QRect(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
    // The underline is 1 px thick, 2 px below the baseline, and spans the text width rather than
    // the widget width.
    if (underlined_)
        painter.fillRect(QRect(0, metrics.ascent() + 2, text_width(font, {text_}), 1), colour);
}

void TextLink::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void TextLink::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

// Where the click lands doesn't matter; a link synced with an empty callback does nothing.
void TextLink::clicked(QPoint)
{
    if (on_click_)
        on_click_();
}

TextLink* back_link(const theme::Palette& palette, std::function<void()> on_click)
{
    auto* link = new TextLink(QStringLiteral("setup-back"));
    link->sync(QStringLiteral("← ") + tr_key("setup.back"), palette, std::move(on_click), 13, false);
    return link;
}

Tile::Tile(QWidget* parent)
    : Control(parent)
{
}

void Tile::sync(const TileLook& look, std::function<void()> on_click)
{
    look_ = look;
    on_click_ = std::move(on_click);
    // A tile without a callback is not interactive, which paintEvent also uses to suppress the
    // hover border.
    set_interactive(static_cast<bool>(on_click_));
    update();
}

void Tile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so the box is inset by half the border width to keep the
    // stroke inside the widget. With a width of 2 the inset is 1; without a border there is no
    // inset.
    const double inset = look_.border ? look_.border_width / 2 : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, look_.radius, look_.radius);
    painter.fillPath(path, look_.fill.color());
    if (!look_.border)
        return;
    // The hover border is used only when the tile is hovered, has a hover_border and is clickable.
    // The early return above guarantees that border is set here.
    const theme::Hsla border = hovered_ && look_.hover_border && interactive() ? *look_.hover_border : *look_.border;
    painter.setPen(QPen(border.color(), look_.border_width));
    painter.drawPath(path);
}

void Tile::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void Tile::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void Tile::clicked(QPoint)
{
    if (on_click_)
        on_click_();
}

GlyphWidget::GlyphWidget(Glyph glyph, int size, QWidget* parent)
    : QWidget(parent)
    , glyph_(glyph)
{
    setFixedSize(size, size);
}

void GlyphWidget::sync(const theme::Hsla& colour, std::optional<theme::Hsla> disc)
{
    colour_ = colour;
    disc_ = disc;
    update();
}

void GlyphWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (disc_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc_->color());
        painter.drawEllipse(QRectF(rect()));
    }
    // Glyph coordinates assume a 24×24 grid. A size of 18 gives a scale of 0.75, which also thins
    // the 2-unit pen to 1.5 px.
    const double scale = width() / 24.0;
    painter.scale(scale, scale);
    QPen pen(colour_.color(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (glyph_) {
    case Glyph::Check:
        // On a disc the check is drawn smaller and closer to the centre so it stays inside the
        // circle.
        if (disc_) {
            path.moveTo(7.5, 12.5);
            path.lineTo(10.5, 15.5);
            path.lineTo(16.5, 9);
        } else {
            path.moveTo(5, 12.5);
            path.lineTo(9.5, 17);
            path.lineTo(19, 7.5);
        }
        break;
    case Glyph::Cloud:
        path.moveTo(7, 18);
        path.cubicTo(3.5, 18, 3, 13, 6.5, 12.5);
        path.cubicTo(7, 8, 13, 6.5, 15, 10.5);
        path.cubicTo(19, 9.5, 21.5, 13, 20, 16);
        path.cubicTo(19.5, 17.5, 18.5, 18, 17, 18);
        path.closeSubpath();
        break;
    case Glyph::Note:
        path.addEllipse(QPointF(8, 17), 3, 2.5);
        path.addEllipse(QPointF(17, 15), 3, 2.5);
        path.moveTo(11, 17);
        path.lineTo(11, 5);
        path.lineTo(20, 3.5);
        path.lineTo(20, 15);
        break;
    case Glyph::Folder:
        path.moveTo(3, 7);
        path.lineTo(9, 7);
        path.lineTo(11, 9);
        path.lineTo(21, 9);
        path.lineTo(21, 19);
        path.lineTo(3, 19);
        path.closeSubpath();
        break;
    // The dot is a filled circle of radius 4 grid units and returns before the stroked path is
    // drawn.
    case Glyph::Dot:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_.color());
        painter.drawEllipse(QPointF(12, 12), 4, 4);
        return;
    }
    painter.drawPath(path);
}

QVBoxLayout* column(QWidget* owner, int gap)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    return layout;
}

QHBoxLayout* row(QWidget* owner, int gap)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    return layout;
}

QLabel* text_label(const QString& text, int size, int weight, const theme::Hsla& colour, bool wraps)
{
    QLabel* label = plain_label(size, weight, nullptr, wraps);
    // Only non-wrapping labels have their size policy reset to Preferred both ways; wrapping
    // labels keep whatever plain_label gave them.
    if (!wraps)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    set_text_colour(*label, colour);
    label->setText(text);
    return label;
}

} // namespace kelvra::views::setup
