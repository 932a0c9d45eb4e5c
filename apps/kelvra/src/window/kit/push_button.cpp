/*
 * Draws and sizes the shared push button from a PushButton description. look_of turns the
 * description's flags into colours, label size, padding and weight, and both sizeHint and
 * paintEvent use that same look, so the drawn row fits the width the layout was given. sync
 * replaces the whole description, then sets the object name, the accessible name and the fixed
 * height, and asks for a new layout and a repaint. A click runs a copy of the description's
 * on_click.
 */
#include "window/kit/push_button.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelvra::views {
namespace {

constexpr int gap = 8;
constexpr int hint_px = 11;
constexpr double radius = 6;

} // namespace

PushButtonLook look_of(const PushButton& button)
{
    const auto& p = button.palette;
    PushButtonLook look;
    // on_air is checked first, so it wins over primary and disabled; a disabled primary button
    // falls through to the plain look.
    if (button.on_air) {
        look = {p.primary, p.on_primary, p.on_primary.faded(0.7f), p.primary.faded(0.8f)};
    } else if (button.primary && !button.disabled) {
        look = {p.primary, p.on_primary, p.on_primary.faded(0.6f), p.primary.faded(0.7f)};
    } else {
        // The plain look changes only the label colour for danger; the hint stays muted.
        look = {p.control, button.danger ? p.danger : p.text, p.text_muted, p.control_hover};
    }
    // Compact includes 26 px itself: a 26 px button gets 12 px text and 10 px padding, while the
    // 32 px default gets 13 and 14.
    const bool compact = button.height <= 26;
    look.label_px = compact ? 12 : 13;
    look.padding = compact ? 10 : 14;
    // Weight is 600 for on air or primary, even a disabled primary; otherwise it is 400 when
    // compact and 500 when not.
    look.weight = button.on_air || button.primary ? 600 : (compact ? 400 : 500);
    return look;
}

PushButtonWidget::PushButtonWidget(QWidget* parent)
    : Control(parent)
{
}

void PushButtonWidget::sync(PushButton button)
{
    button_ = std::move(button);
    setObjectName(button_.id);
    set_interactive(!button_.disabled);
    QString name = button_.label;
    if (button_.hint)
        name += QLatin1Char(' ') + *button_.hint;
    if (button_.on_air)
        name += QLatin1Char(' ') + tr_key("a11y.on_air");
    setAccessibleName(name);
    // height is a float and is rounded the same way here and in sizeHint, so the fixed height and
    // the hinted height agree.
    setFixedHeight(qRound(button_.height));
    updateGeometry();
    update();
}

QSize PushButtonWidget::sizeHint() const
{
    const auto look = look_of(button_);
    // This sums the same parts paintEvent lays out: padding on both sides, the label, and the gap
    // plus hint only when a hint is set.
    int width = 2 * look.padding + text_width(ui_font(look.label_px, look.weight), {button_.label});
    if (button_.hint)
        width += gap + text_width(ui_font(hint_px), {*button_.hint});
    return {width, qRound(button_.height)};
}

void PushButtonWidget::paintEvent(QPaintEvent*)
{
    const auto look = look_of(button_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything painted after it, so fill, label and hint are all faded.
    if (button_.disabled)
        painter.setOpacity(disabled_opacity);
    fill_rounded(painter, QRectF(rect()), radius, (pressed() ? look.pressed_fill : look.fill));

    const auto label_font = ui_font(look.label_px, look.weight);
    const int label_width = text_width(label_font, {button_.label});
    int content = label_width;
    if (button_.hint)
        content += gap + text_width(ui_font(hint_px), {*button_.hint});
    // The row is centred when the button is wider than its content.
    int x = std::max(look.padding, (width() - content) / 2);
    painter.setFont(label_font);
    painter.setPen(look.label.color());
    draw_text(painter, QRect(x, 0, label_width, height()), Qt::AlignLeft | Qt::AlignVCenter, {button_.label});
    if (!button_.hint)
        return;
    // The hint starts after the label's measured width plus the gap, and its rect runs to the
    // widget's right edge, so draw_text elides it there.
    x += label_width + gap;
    painter.setFont(ui_font(hint_px));
    painter.setPen(look.hint.color());
    draw_text(painter, QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, {*button_.hint});
}

void PushButtonWidget::clicked(QPoint)
{
    // A copy runs: the click may sync this button with a new action.
    if (const auto on_click = button_.on_click)
        on_click();
}

} // namespace kelvra::views
