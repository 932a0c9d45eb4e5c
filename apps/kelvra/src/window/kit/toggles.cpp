/*
 * Draws the checkbox and the switch, each from a description that sync replaces whole. Neither
 * changes its own value: a click calls on_change with the negation of the synced value, and the
 * display changes only after the next sync. The checkbox is sized to its box plus an optional
 * label. The switch has a fixed 32 by 18 track, with the thumb at one end.
 */
#include "window/kit/toggles.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelvra::views {
namespace {

constexpr int box_size = 16;
constexpr double box_radius = 4;
constexpr int label_gap = 8;
constexpr int label_px = 13;
constexpr int track_width = 32;
constexpr int track_height = 18;
constexpr int track_padding = 2;
constexpr int thumb_size = 14;

// The tick: a 12 px icon on a 24-unit view box, one stroked polyline.
void draw_tick(QPainter& painter, const QRectF& box, const QColor& colour)
{
    // The tick is laid out on a 24-unit grid scaled to 12 px and centred on the box. The scale is
    // 0.5, so the stroke is 1.2 px, and the corner point (10, 17.5) lands 5 px right of and 8.75
    // px below the icon's top left.
    constexpr double icon = 12;
    const double scale = icon / 24;
    const QPointF origin = box.center() - QPointF(icon / 2, icon / 2);
    QPen pen(colour, 2.4 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF points[] = {origin + QPointF(5, 12.5) * scale, origin + QPointF(10, 17.5) * scale,
        origin + QPointF(19, 7) * scale};
    painter.drawPolyline(points, 3);
}

} // namespace

CheckboxWidget::CheckboxWidget(QWidget* parent)
    : Control(parent)
{
}

void CheckboxWidget::sync(Checkbox checkbox)
{
    checkbox_ = std::move(checkbox);
    setObjectName(checkbox_.id);
    // With no label, the accessible name is set to an empty string.
    setAccessibleName(checkbox_.label.value_or(QString()));
    set_interactive(!checkbox_.disabled);
    updateGeometry();
    update();
}

QSize CheckboxWidget::sizeHint() const
{
    int width = box_size;
    if (checkbox_.label)
        width += label_gap + text_width(ui_font(label_px), {*checkbox_.label});
    // The height is the larger of the 16 px box and the label font's line height, even when there
    // is no label.
    return {width, std::max(box_size, QFontMetrics(ui_font(label_px)).height())};
}

QRect CheckboxWidget::box_rect(int height)
{
    // The box is centred vertically: at a height of 20 it sits at y 2, since (20-16)/2 = 2.
    return QRect(0, (height - box_size) / 2, box_size, box_size);
}

void CheckboxWidget::paintEvent(QPaintEvent*)
{
    const auto& p = checkbox_.palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (checkbox_.disabled)
        painter.setOpacity(disabled_opacity);
    const QRectF box = box_rect(height());
    // Checked draws a filled box with the icon colour plus the tick; unchecked draws the control
    // fill with a half-faded border.
    if (checkbox_.checked) {
        fill_rounded(painter, box, box_radius, p.icon);
        draw_tick(painter, box, p.on_accent.color());
    } else {
        fill_bordered(painter, box, box_radius, p.control, p.text_muted.faded(0.5f));
    }
    if (!checkbox_.label)
        return;
    painter.setFont(ui_font(label_px));
    painter.setPen(p.text.color());
    const int x = box_size + label_gap;
    draw_text(painter, QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, {*checkbox_.label});
}

void CheckboxWidget::clicked(QPoint)
{
    // This sends the negation of the synced value; the box shows the new state only after the
    // caller syncs again.
    if (checkbox_.on_change)
        checkbox_.on_change(!checkbox_.checked);
}

SwitchWidget::SwitchWidget(QWidget* parent)
    : Control(parent)
{
    // The size is fixed once here; sync never resizes the switch.
    setFixedSize(track_width, track_height);
}

void SwitchWidget::sync(Switch control)
{
    switch_ = std::move(control);
    setObjectName(switch_.id);
    set_interactive(!switch_.disabled);
    update();
}

QSize SwitchWidget::sizeHint() const
{
    return {track_width, track_height};
}

QRect SwitchWidget::thumb_rect() const
{
    // The thumb sits 2 px from the left when off, and at 32-2-14 = 16 when on, leaving 2 px on
    // either side.
    const int x = switch_.on ? track_width - track_padding - thumb_size : track_padding;
    return QRect(x, track_padding, thumb_size, thumb_size);
}

void SwitchWidget::paintEvent(QPaintEvent*)
{
    const auto& p = switch_.palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (switch_.disabled)
        painter.setOpacity(disabled_opacity);
    // The radius is half the track height, so both ends of the track are fully round.
    fill_rounded(painter, QRectF(0, 0, track_width, track_height), track_height / 2.0, (switch_.on ? p.accent : p.control_hover));
    const QRectF thumb = thumb_rect();
    // The lift uses half the thumb size as its radius, matching the circle drawn next, which is
    // white in every palette.
    draw_lift(painter, thumb, thumb_size / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
}

void SwitchWidget::clicked(QPoint)
{
    // A copy runs: the change may sync this switch with a new action.
    if (const auto on_change = switch_.on_change)
        on_change(!switch_.on);
}

} // namespace kelvra::views
