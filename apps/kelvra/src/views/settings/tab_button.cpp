/*
 * Sizes and draws one settings tab: a 20 px outline icon centred over its translated label. Each
 * icon function strokes shapes on a 24-unit grid. draw_pane_icon scales that grid into the given
 * box and draws with a round-capped pen and no fill. TabButton::sync stores the selected flag and
 * the palette, renews the accessible name, and asks for a new size and a repaint. paintEvent takes
 * its colours from what sync stored, and a click goes to on_click when one is set.
 */
#include "views/settings/tab_button.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kelvra::views::settings {
namespace {

constexpr int icon_side = 20;
constexpr int gap = 3;
constexpr int label_px = 11;

void gear(QPainter& painter)
{
    // The hub has radius 3 at the grid's centre (12, 12).
    painter.drawEllipse(QPointF(12, 12), 3, 3);
    QPainterPath wheel;
    constexpr int teeth = 8;
    // Draws 16 points 22.5 degrees apart, alternating radius 9 and 7. Point 0 is at (21, 12), so
    // the closed path has eight outer tips.
    for (int tooth = 0; tooth < 2 * teeth; ++tooth) {
        const double angle = tooth * std::numbers::pi / teeth;
        const double radius = tooth % 2 == 0 ? 9 : 7;
        const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
        if (tooth == 0)
            wheel.moveTo(point);
        else
            wheel.lineTo(point);
    }
    wheel.closeSubpath();
    painter.drawPath(wheel);
}

void monitor(QPainter& painter)
{
    // A screen spanning x 3 to 21 and y 4 to 16, a stem down to y 20, and a base 8 units wide.
    painter.drawRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
    painter.drawLine(QPointF(12, 16), QPointF(12, 20));
    painter.drawLine(QPointF(8, 20), QPointF(16, 20));
}

void church(QPainter& painter)
{
    QPainterPath roof;
    // The roof peaks at (12, 6). The body starts at y 11, one unit above the eaves, so the two
    // shapes overlap.
    roof.moveTo(4, 12);
    roof.lineTo(12, 6);
    roof.lineTo(20, 12);
    painter.drawPath(roof);
    painter.drawRect(QRectF(6, 11, 12, 10));
    // The cross stands on the roof's peak.
    painter.drawLine(QPointF(12, 1.5), QPointF(12, 6));
    painter.drawLine(QPointF(10.5, 3), QPointF(13.5, 3));
    QPainterPath door;
    door.moveTo(10.5, 21);
    door.lineTo(10.5, 17);
    door.lineTo(13.5, 17);
    door.lineTo(13.5, 21);
    painter.drawPath(door);
}

void palette_icon(QPainter& painter)
{
    QPainterPath board;
    board.moveTo(12, 3);
    board.cubicTo(6.5, 3, 3, 7, 3, 12);
    board.cubicTo(3, 17, 7, 21, 12, 21);
    board.cubicTo(13.5, 21, 14, 20, 13.5, 18.5);
    board.cubicTo(13, 17, 14, 15.5, 15.5, 15.5);
    board.lineTo(17.5, 15.5);
    board.cubicTo(19.5, 15.5, 21, 14, 21, 12);
    board.cubicTo(21, 7, 17, 3, 12, 3);
    painter.drawPath(board);
    for (const QPointF dot : {QPointF(7.5, 11), QPointF(10, 7), QPointF(14.5, 7), QPointF(17, 10.5)})
        painter.drawEllipse(dot, 1, 1);
}

void book(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
    // The spine line sits at x 8. The cross on the cover is centred near x 13.5.
    painter.drawLine(QPointF(8, 3), QPointF(8, 21));
    painter.drawLine(QPointF(13.5, 8), QPointF(13.5, 15));
    painter.drawLine(QPointF(11.5, 10.5), QPointF(15.5, 10.5));
}

void chart(QPainter& painter)
{
    // All three bars rest on the baseline at y 20, with heights 7, 13 and 10.
    painter.drawLine(QPointF(3, 20), QPointF(21, 20));
    painter.drawRect(QRectF(5, 13, 3, 7));
    painter.drawRect(QRectF(10.5, 7, 3, 13));
    painter.drawRect(QRectF(16, 10, 3, 10));
}

void sliders(QPainter& painter)
{
    // Each track stops 2.5 units from its knob's centre, which equals the knob's radius, so the
    // line meets the circle.
    painter.drawLine(QPointF(4, 8), QPointF(6.5, 8));
    painter.drawLine(QPointF(11.5, 8), QPointF(20, 8));
    painter.drawEllipse(QPointF(9, 8), 2.5, 2.5);
    painter.drawLine(QPointF(4, 16), QPointF(12.5, 16));
    painter.drawLine(QPointF(17.5, 16), QPointF(20, 16));
    painter.drawEllipse(QPointF(15, 16), 2.5, 2.5);
}

} // namespace

void draw_pane_icon(QPainter& painter, Pane pane, const QRectF& box, const QColor& colour)
{
    // The save here and the restore at the end keep the transform and pen out of the caller's
    // later drawing; paintEvent draws the label after the icon.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // For a 20 px box the factor is 20/24, about 0.83. The 1.8 pen scales with it to about 1.5 px.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (pane) {
    case Pane::General:
        gear(painter);
        break;
    case Pane::Screens:
        monitor(painter);
        break;
    case Pane::Church:
        church(painter);
        break;
    case Pane::Look:
        palette_icon(painter);
        break;
    case Pane::Bible:
        book(painter);
        break;
    case Pane::Reports:
        chart(painter);
        break;
    case Pane::Advanced:
        sliders(painter);
        break;
    }
    painter.restore();
}

TabButton::TabButton(Pane pane, QWidget* parent)
    : Control(parent)
    , pane_(pane)
{
    setObjectName(QStringLiteral("settings-tab-%1").arg(pane_id(pane)));
    setMinimumWidth(62);
}

void TabButton::sync(bool selected, const theme::Palette& palette)
{
    selected_ = selected;
    palette_ = palette;
    // Set again at each sync, so a language change reaches the accessible name.
    setAccessibleName(tr_key(pane_title_key(pane_)));
    // The shown pane's tab shows no hand, though a click on it still commits.
    set_interactive(true);
    if (selected)
        setCursor(Qt::ArrowCursor);
    // The label's width depends on the current translation, so the tab asks the layout for a new
    // size.
    updateGeometry();
    update();
}

QSize TabButton::sizeHint() const
{
    const int label = text_width(ui_font(label_px, 500), {tr_key(pane_title_key(pane_))});
    // A 70 px label gives a width of 82: the label plus 6 px on each side, but never less than 62.
    // The height is 5 + 20 + 3 + the font's line height + 5.
    return {std::max(62, label + 12), 5 + icon_side + gap + QFontMetrics(ui_font(label_px)).height() + 5};
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A selected tab keeps its fill even under the mouse; hover only colours the other tabs.
    if (selected_)
        fill_rounded(painter, QRectF(rect()), 6, palette_.control_hover);
    else if (hovered_)
        fill_rounded(painter, QRectF(rect()), 6, palette_.hover);
    const QColor icon = (selected_ ? palette_.accent : palette_.text_muted).color();
    // In an 82 px wide tab the icon's left edge is at 31.
    draw_pane_icon(painter, pane_, QRectF((width() - icon_side) / 2.0, 5, icon_side, icon_side), icon);
    painter.setFont(ui_font(label_px, selected_ ? 500 : 400));
    painter.setPen((selected_ ? palette_.text : palette_.text_muted).color());
    // The label box starts 28 px down, under the icon and gap, and leaves 5 px at the bottom.
    draw_text(painter, QRect(0, 5 + icon_side + gap, width(), height() - 5 - icon_side - gap - 5),
        Qt::AlignHCenter | Qt::AlignTop, {tr_key(pane_title_key(pane_))});
}

void TabButton::enterEvent(QEnterEvent* event)
{
    // The base handler runs before the local hover flag and repaint.
    Control::enterEvent(event);
    hovered_ = true;
    update();
}

void TabButton::leaveEvent(QEvent* event)
{
    Control::leaveEvent(event);
    hovered_ = false;
    update();
}

void TabButton::clicked(QPoint)
{
    // With no on_click set, a click does nothing.
    if (on_click)
        on_click();
}

} // namespace kelvra::views::settings
