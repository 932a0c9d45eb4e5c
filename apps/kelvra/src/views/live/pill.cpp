/*
 * Measures and paints one Pill, a row of optional parts in a rounded box. natural_width adds the
 * paddings, the leading parts (icon, dot) each followed by a gap, the text, and the trailing parts
 * (hint, key cap, trailing icon) each preceded by a gap. PillWidget holds one Pill: sync swaps it
 * in, refreshes its name, tooltip, accessible name, height and clickability, and asks the layout
 * for a new size only when the measured size changed. paintEvent walks the same parts left to
 * right with the same gaps and fonts, so what is painted lines up with what was measured.
 */
#include "views/live/pill.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvra::views {
namespace {

constexpr int keycap_size = 18;
constexpr int hint_px = 11;

// Caps the corner radius at half the shorter side, which is how fully_rounded gives round ends: a
// 40×20 box asked for 9999 gets 10.
double radius_in(const QRectF& box, double radius)
{
    return std::min(radius, std::min(box.width(), box.height()) / 2);
}

// Each leading part counts its own size plus the gap after it, e.g. a 14 px icon with gap 8 adds
// 22; natural_width and paintEvent take that last gap back when there is no text.
int leading_width(const Pill& pill)
{
    int width = 0;
    if (pill.icon != Icon::None)
        width += pill.icon_size + pill.gap;
    if (pill.dot)
        width += pill.dot_size + pill.gap;
    return width;
}

// Each trailing part counts the gap before it; the hint is measured in the same 11 px font
// paintEvent draws it in, so the two widths agree.
int trailing_width(const Pill& pill)
{
    int width = 0;
    if (pill.hint)
        width += pill.gap + text_width(ui_font(hint_px), {*pill.hint});
    if (pill.keycap)
        width += pill.gap + keycap_size;
    if (pill.trailing_icon != Icon::None)
        width += pill.gap + pill.trailing_size;
    return width;
}

void paint_keycap(QPainter& painter, const Pill& pill, const QRectF& box)
{
    // The key cap has a fixed corner radius of 4, whatever the pill's own radius is.
    fill_bordered(painter, box, 4, pill.keycap_fill, pill.keycap_border);
    painter.setFont(ui_font(10, 600));
    painter.setPen(pill.keycap_text.color());
    draw_text(painter, box.toRect(), Qt::AlignCenter, {*pill.keycap});
}

void paint_box(QPainter& painter, const Pill& pill, const QRectF& box, const theme::Hsla& fill)
{
    const double radius = radius_in(box, pill.radius);
    // A borderless pill with a fully transparent fill paints no box at all, so text lines and
    // icon-only pills draw just their parts.
    if (!pill.border) {
        if (fill.a > 0)
            fill_rounded(painter, box, radius, fill);
        return;
    }
    QPainterPath path;
    // The half-pixel inset puts the 1 px stroke on whole pixels inside the widget, so it is
    // neither blurred nor cut off at the edge.
    path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fill.color());
    painter.setPen(QPen(pill.border->color(), 1, pill.dashed ? Qt::DashLine : Qt::SolidLine));
    painter.drawPath(path);
}

} // namespace

int Pill::natural_width() const
{
    // Measured with the same font, weight and tabular flag as paintEvent uses, else the box would
    // not fit the painted text.
    const int text_part = text.isEmpty() ? 0 : text_width(ui_font(font_px, weight), {text, tabular});
    int width = pad_left + leading_width(*this) + text_part + trailing_width(*this) + pad_right;
    // With no text, the gap after the last leading part separates nothing and is removed: an
    // icon-only pill is 12 + 14 + 8 − 8 + 12 = 38 px wide with the defaults.
    if (text.isEmpty() && (icon != Icon::None || dot))
        width -= gap;
    return width;
}

Pill text_line(const QString& text, int pixel_size, int weight, const theme::Hsla& colour)
{
    Pill pill;
    pill.text = text;
    pill.font_px = pixel_size;
    pill.weight = weight;
    pill.text_colour = colour;
    // The height follows the font: a 13 px line is 21 px tall.
    pill.height = pixel_size + 8;
    pill.pad_left = pill.pad_right = 0;
    pill.gap = 6;
    return pill;
}

PillWidget::PillWidget(QWidget* parent)
    : Control(parent)
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PillWidget::sync(Pill pill)
{
    // Compared before the move, old pill against new; only a real size change calls
    // updateGeometry, so a recolour or hover-fill change costs a repaint and no layout pass.
    const bool resized = pill.natural_width() != pill_.natural_width() || pill.height != pill_.height;
    pill_ = std::move(pill);
    setObjectName(pill_.id);
    // The pill is clickable exactly when it has a callback.
    set_interactive(static_cast<bool>(pill_.on_click));
    if (pill_.arrow_cursor)
        unsetCursor();
    // Escaped so Qt shows the tooltip as plain text and never reads it as rich text.
    setToolTip(pill_.tooltip.toHtmlEscaped());
    // Falls back to the visible text when no accessible name is given.
    setAccessibleName(pill_.accessible_name.isEmpty() ? pill_.text : pill_.accessible_name);
    setFixedHeight(pill_.height);
    if (resized)
        updateGeometry();
    update();
}

QSize PillWidget::sizeHint() const
{
    return {pill_.natural_width(), pill_.height};
}

QSize PillWidget::minimumSizeHint() const
{
    // Only the text gives way: everything around it keeps its size.
    const int text_part = pill_.text.isEmpty() ? 0 : text_width(ui_font(pill_.font_px, pill_.weight), {pill_.text, pill_.tabular});
    // Everything but the text stays: a pill whose natural width is 120 with 70 px of text may
    // shrink to 50, and paintEvent then cuts the text.
    return {pill_.natural_width() - text_part, pill_.height};
}

void PillWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hover only counts for pills that react to clicks, so passive pills never change look.
    const bool hovered = interactive() && underMouse();
    double opacity = pill_.opacity;
    // A press wins over hover; the chosen factor multiplies the pill's base opacity.
    if (pressed())
        opacity *= pill_.pressed_opacity;
    else if (hovered)
        opacity *= pill_.hover_opacity;
    painter.setOpacity(opacity);

    auto fill = pill_.fill;
    if (pressed() && pill_.pressed_fill)
        fill = *pill_.pressed_fill;
    else if (hovered && pill_.hover_fill)
        fill = *pill_.hover_fill;
    paint_box(painter, pill_, QRectF(rect()), fill);

    const QFont font = ui_font(pill_.font_px, pill_.weight);
    const int text_full = pill_.text.isEmpty() ? 0 : text_width(font, {pill_.text, pill_.tabular});
    // Room for the text is what the paddings and the other parts leave; it may be negative in a
    // narrow widget and is clamped to zero below.
    const int room = width() - pill_.pad_left - pill_.pad_right - leading_width(pill_) - trailing_width(pill_);
    int text_shown = std::clamp(text_full, 0, std::max(0, room));
    // A growing text takes all the room, so the trailing parts end up against the right padding.
    if (pill_.text_grows)
        text_shown = std::max(0, room);
    int x = pill_.pad_left;
    // Centring shifts the start so the natural-width row sits in the middle, never left of
    // pad_left: width 100, natural 60, pad 12 gives x = 20 + 12 = 32.
    if (pill_.centred)
        x = std::max(pill_.pad_left, (width() - pill_.natural_width()) / 2 + pill_.pad_left);
    const double middle = height() / 2.0;

    if (pill_.icon != Icon::None) {
        paint_icon(painter, pill_.icon, QRectF(x, middle - pill_.icon_size / 2.0, pill_.icon_size, pill_.icon_size), pill_.icon_colour);
        x += pill_.icon_size + pill_.gap;
    }
    if (pill_.dot) {
        fill_rounded(painter, QRectF(x, middle - pill_.dot_size / 2.0, pill_.dot_size, pill_.dot_size), fully_rounded, *pill_.dot);
        x += pill_.dot_size + pill_.gap;
    }
    if (!pill_.text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(pill_.text_colour.color());
        draw_text(painter, QRect(x, 0, text_shown, height()), Qt::AlignLeft | Qt::AlignVCenter, {pill_.text, pill_.tabular});
        x += text_shown;
    } else if (pill_.icon != Icon::None || pill_.dot) {
        // Takes back the gap after the leading parts, the same as natural_width does, so the
        // trailing parts land where they were measured.
        x -= pill_.gap;
    }
    if (pill_.hint) {
        x += pill_.gap;
        painter.setFont(ui_font(hint_px));
        painter.setPen(pill_.hint_colour.color());
        const int hint_width = text_width(ui_font(hint_px), {*pill_.hint});
        draw_text(painter, QRect(x, 0, hint_width, height()), Qt::AlignLeft | Qt::AlignVCenter, {*pill_.hint});
        x += hint_width;
    }
    if (pill_.keycap) {
        x += pill_.gap;
        paint_keycap(painter, pill_, QRectF(x, middle - keycap_size / 2.0, keycap_size, keycap_size));
        x += keycap_size;
    }
    if (pill_.trailing_icon != Icon::None) {
        x += pill_.gap;
        paint_icon(painter, pill_.trailing_icon, QRectF(x, middle - pill_.trailing_size / 2.0, pill_.trailing_size, pill_.trailing_size),
            pill_.trailing_colour);
    }
}

void PillWidget::clicked(QPoint)
{
    // A copy: the call may sync this pill anew while it runs.
    if (auto call = pill_.on_click)
        call();
}

} // namespace kelvra::views
