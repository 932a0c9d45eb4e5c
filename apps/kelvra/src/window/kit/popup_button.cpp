/*
 * Paints a rounded box holding an optional colour swatch, the label and a muted caret, left to
 * right with 6 px gaps. sync replaces the whole button description. sizeHint adds the same widths
 * that the rect methods lay out, so the parts fit the hinted width. A click only runs the button's
 * on_click.
 */
#include "window/kit/popup_button.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>

namespace kelvra::views {
namespace {

constexpr int gap = 6;
constexpr int label_px = 13;
constexpr int caret_px = 10;
constexpr QSize swatch_size(14, 10);
const QString caret = QStringLiteral("▾");

} // namespace

PopupButtonBox box_of(const PopupButton& button)
{
    // The default 26 px button gets padding 10 and radius 6; a 32 px one gets 12 and 8.
    if (button.height <= 30)
        return {10, 6};
    return {12, 8};
}

PopupButtonWidget::PopupButtonWidget(QWidget* parent)
    : Control(parent)
{
}

void PopupButtonWidget::sync(PopupButton button)
{
    button_ = std::move(button);
    setObjectName(button_.id);
    setAccessibleName(button_.label);
    set_interactive(!button_.disabled);
    setFixedHeight(qRound(button_.height));
    // updateGeometry makes layouts ask for sizeHint again, since a new label or swatch changes the
    // width.
    updateGeometry();
    update();
}

QSize PopupButtonWidget::sizeHint() const
{
    const auto box = box_of(button_);
    // Padding counts on both sides even though parts are laid out from the left. A 50 px label and
    // an 8 px caret at padding 10 give 84 px, or 104 with a swatch.
    int width = 2 * box.padding + text_width(ui_font(label_px), {button_.label}) + gap
        + text_width(ui_font(caret_px), {caret});
    if (button_.swatch)
        width += swatch_size.width() + gap;
    return {width, qRound(button_.height)};
}

QRect PopupButtonWidget::swatch_rect() const
{
    if (!button_.swatch)
        return {};
    return QRect(QPoint(box_of(button_).padding, (height() - swatch_size.height()) / 2), swatch_size);
}

QRect PopupButtonWidget::label_rect() const
{
    // right() + 1 is the swatch's exclusive right edge, so a swatch at x 10, 14 wide, puts the
    // label at 30.
    const int x = button_.swatch ? swatch_rect().right() + 1 + gap : box_of(button_).padding;
    return QRect(x, 0, text_width(ui_font(label_px), {button_.label}), height());
}

QRect PopupButtonWidget::caret_rect() const
{
    const int x = label_rect().right() + 1 + gap;
    return QRect(x, 0, text_width(ui_font(caret_px), {caret}), height());
}

void PopupButtonWidget::paintEvent(QPaintEvent*)
{
    const auto& p = button_.palette;
    const auto box = box_of(button_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (button_.disabled)
        painter.setOpacity(disabled_opacity);
    fill_rounded(painter, QRectF(rect()), box.radius, (pressed() ? p.control_hover : p.control));
    if (button_.swatch) {
        fill_bordered(painter, QRectF(swatch_rect()), 2, *button_.swatch, p.border);
    }
    painter.setFont(ui_font(label_px));
    painter.setPen(p.text.color());
    draw_text(painter, label_rect(), Qt::AlignLeft | Qt::AlignVCenter, {button_.label});
    painter.setFont(ui_font(caret_px));
    painter.setPen(p.text_muted.color());
    draw_text(painter, caret_rect(), Qt::AlignLeft | Qt::AlignVCenter, {caret});
}

// An empty on_click leaves a click doing nothing; the point is not used.
void PopupButtonWidget::clicked(QPoint)
{
    // A copy runs: the click may sync this button with a new action.
    if (const auto on_click = button_.on_click)
        on_click();
}

} // namespace kelvra::views
