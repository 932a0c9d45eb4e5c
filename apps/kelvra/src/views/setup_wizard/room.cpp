/*
 * Paints the setup wizard's room picture with plain QPainter calls; the widget has no child
 * widgets and handles no input. `sync` copies a state and a palette, resizes the widget to the
 * given width at a constant 600 px height, and queues a repaint. `paintEvent` then draws back to
 * front: the wall, the screen, the stage band with its monitor, the pews and the operator's card.
 * Horizontal positions scale with the width, while most vertical positions are fixed pixel rows.
 * The state's Kind chooses between a filled demo scene, numbered role slots and an empty projector
 * placeholder.
 */
#include "views/setup_wizard/room.hpp"

#include "views/setup_wizard/setup_colours.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/settings/setup_pages.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kelvra::views::setup {
namespace {

// Every vertical coordinate in paintEvent assumes this height: the wall ends at 384, the stage
// band runs from 384 to 420, and the pews start at 456.
constexpr double room_height = 600;

QColor hex(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// Builds from a pointer and an explicit length, so the whole std::string is converted as UTF-8
// rather than stopping at a nul byte.
QString text_of(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Translates the role key in the current language, then puts that text into the {role} placeholder
// of `key`.
QString role_text(std::string_view key, std::string_view role_key)
{
    const std::string role(appcore::i18n::t_in(appcore::i18n::current_language(), role_key));
    return text_of(appcore::i18n::tf(key, {{"role", role}}));
}

// The pixel size is truncated to whole pixels, and the weight is cast straight to QFont::Weight,
// so callers pass numeric weights such as 600 or 800.
QFont font_of(double size, int weight)
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(static_cast<int>(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Reorders the arguments for draw_shadow, passing offset, blur, 0 and alpha in that order.
void shadow(QPainter& painter, const QRectF& box, double radius, double alpha, double offset_y, double blur)
{
    draw_shadow(painter, box, radius, {offset_y, blur, 0, alpha});
}

void fill(QPainter& painter, const QRectF& box, double radius, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, colour);
}

// The stroke is drawn on a box inset by 1 px, so the 2 px dashed pen, which is centred on its
// path, stays inside the filled shape.
void dashed(QPainter& painter, const QRectF& box, double radius, const QColor& fill_colour)
{
    fill(painter, box, radius, fill_colour);
    QPen pen(hex(0xBDB5A7), 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
}

// Labels are uppercased and drawn in a 600-by-16 box whose top-left corner is `at`, left-aligned
// and vertically centred.
void label(QPainter& painter, QPointF at, const QString& text)
{
    painter.setFont(font_of(11, 600));
    painter.setPen(hex(0x59616A));
    painter.drawText(QRectF(at, QSizeF(600, 16)), Qt::AlignLeft | Qt::AlignVCenter, text.toUpper());
}

void centred(QPainter& painter, const QRectF& box, const QString& text, double size, int weight, const QColor& colour)
{
    painter.setFont(font_of(size, weight));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

// Draws in a 24-by-24 unit space mapped onto `box`, so the pen width scales with it too; save and
// restore keep the translation, scale and pen from affecting later drawing.
void projector_icon(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24, box.height() / 24);
    QPen pen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(2, 8, 20, 9), 2, 2);
    painter.drawEllipse(QPointF(16, 12.5), 2.6, 2.6);
    painter.drawLine(QPointF(5.5, 11), QPointF(9.5, 11));
    painter.drawLine(QPointF(5.5, 14), QPointF(8, 14));
    painter.drawLine(QPointF(6, 17), QPointF(6, 19));
    painter.drawLine(QPointF(18, 17), QPointF(18, 19));
    painter.restore();
}

} // namespace

// Both positions come from role_numbers, so either one is empty when no display has that role.
RoomState room_roles(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays)
{
    const appcore::RoleNumbers numbers = appcore::role_numbers(assignment, displays);
    return {RoomState::Kind::Roles, numbers.audience, numbers.stage};
}

// Starts 680 wide until the first sync sets the real width; the height stays fixed.
RoomDiagram::RoomDiagram(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("setup-room"));
    setFixedSize(680, static_cast<int>(room_height));
}

// Copies the state and palette so later repaints do not depend on the caller's objects; update
// only queues the repaint.
void RoomDiagram::sync(const RoomState& state, const theme::Palette& palette, int width)
{
    state_ = state;
    palette_ = palette;
    setFixedSize(width, static_cast<int>(room_height));
    update();
}

void RoomDiagram::paintEvent(QPaintEvent*)
{
    using Kind = RoomState::Kind;
    const double w = width();
    const double h = room_height;
    const Kind kind = state_.kind;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath room;
    room.addRoundedRect(QRectF(0, 0, w, h), 20, 20);
    painter.fillPath(room, hex(0xEAE6DD));
    // Clipping to the rounded room keeps the square-cornered wall and stage-band fills inside its
    // corners.
    painter.setClipPath(room);

    // The wall.
    QLinearGradient wall(0, 0, 0, 384);
    wall.setColorAt(0, hex(0xEFEBE3));
    wall.setColorAt(1, hex(0xE6E1D7));
    painter.fillRect(QRectF(0, 0, w, 384), wall);

    // Only the demo scene has the two arched windows, at 7% and 84% of the width and each 9% wide.
    // The arch radius is half the window width, so the arc from 180 to 0 degrees spans the
    // window's top. The bottom corners are rounded by 4 px with quadratic curves.
    if (kind == Kind::Demo) {
        for (const double left : {0.07 * w, 0.84 * w}) {
            const QRectF window(left, 60, 0.09 * w, 204);
            const double arch = 0.045 * w;
            QPainterPath path;
            path.moveTo(window.left(), window.bottom() - 4);
            path.lineTo(window.left(), window.top() + arch);
            path.arcTo(QRectF(window.left(), window.top(), 2 * arch, 2 * arch), 180, -180);
            path.lineTo(window.right(), window.bottom() - 4);
            path.quadTo(window.bottomRight(), QPointF(window.right() - 4, window.bottom()));
            path.lineTo(window.left() + 4, window.bottom());
            path.quadTo(window.bottomLeft(), QPointF(window.left(), window.bottom() - 4));
            painter.fillPath(path, hex(0xF7F5F0));
            painter.setPen(QPen(hex(0xE0DACE), 6));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }

    // The screen.
    const QRectF screen(0.22 * w, 0.09 * h, 0.56 * w, 0.56 * w * 9 / 16);
    const QColor white(255, 255, 255);
    // The screen is a 16:9 box 56% of the width across, starting 9% down; at width 660 it is 369.6
    // by 207.9 at (145.2, 54). It is lit in the demo, and in Roles only once an audience display
    // exists, so audience always holds a value where it is dereferenced below.
    const bool lit = kind == Kind::Demo || (kind == Kind::Roles && state_.audience);
    if (lit) {
        shadow(painter, screen, 4, 0.25, 18, 40);
        fill(painter, screen, 4, screen_dark(palette_).color());
        if (kind == Kind::Demo) {
            painter.setFont(font_of(17, 700));
            painter.setPen(white);
            const double top = screen.center().y() - 22;
            painter.drawText(QRectF(screen.left(), top, screen.width(), 22), Qt::AlignCenter,
                QStringLiteral("Amazing grace! How sweet the sound"));
            painter.drawText(QRectF(screen.left(), top + 22, screen.width(), 22), Qt::AlignCenter,
                QStringLiteral("That saved a wretch like me!"));
        } else {
            // Shows the 1-based position of the first audience display.
            centred(painter, screen, QString::number(*state_.audience), 120, 800, white);
        }
    } else if (kind == Kind::Roles) {
        // A Roles state with no audience shows an empty dashed slot marked with a dash.
        dashed(painter, screen, 4, hex(0xDCD6CB));
        centred(painter, screen, QStringLiteral("–"), 120, 800, hex(0xA39C90));
    } else {
        // Only NoProjector reaches this branch, because Demo is always lit.
        dashed(painter, screen, 4, hex(0xE3DDD2));
        const QColor grey = hex(0x6B7178);
        // A 36 px icon, an 8 px gap and an 18 px text line make a 62 px column, centred vertically
        // in the screen.
        const double column = 36 + 8 + 18;
        const double top = screen.center().y() - column / 2;
        projector_icon(painter, QRectF(screen.center().x() - 18, top, 36, 36), grey);
        painter.setFont(font_of(14, 600));
        painter.setPen(grey);
        painter.drawText(QRectF(screen.left(), top + 44, screen.width(), 18), Qt::AlignCenter, tr_key("setup.none.placeholder"));
    }

    // NoProjector gets no screen label; the demo always counts as having its audience chosen.
    if (kind != Kind::NoProjector) {
        const bool audience_chosen = kind == Kind::Demo || state_.audience;
        label(painter, {0.22 * w, 28},
            role_text("setup.room.screen", audience_chosen ? "setup.room.audience_role" : "setup.room.not_chosen"));
    }

    // The stage band.
    painter.fillRect(QRectF(0, 384, w, 36), hex(0xD6CFC2));

    // The monitor is a 16:9 box 18% of the width across, starting at 57% of the height; at width
    // 660 it runs from 342 down to about 408.8, over the stage band. Past Demo only Roles reaches
    // here, so stage is dereferenced only when it is set.
    if (kind != Kind::NoProjector) {
        const QRectF monitor(0.41 * w, 0.57 * h, 0.18 * w, 0.18 * w * 9 / 16);
        if (kind == Kind::Demo || state_.stage) {
            shadow(painter, monitor, 3, 0.2, 10, 20);
            fill(painter, monitor, 3, QColor(0, 0, 0));
            if (kind == Kind::Demo) {
                const QRectF inner = monitor.adjusted(8, 6, -8, -6);
                fill(painter, QRectF(inner.left(), inner.top(), inner.width() * 0.7, 4), 2, white);
                fill(painter, QRectF(inner.left(), inner.top() + 7, inner.width() * 0.55, 4), 2, white);
                fill(painter, QRectF(inner.left(), inner.bottom() - 3, inner.width() * 0.4, 3), 2, hex(0x8E8E93));
            } else {
                centred(painter, monitor, QString::number(*state_.stage), 40, 800, white);
            }
        } else {
            dashed(painter, monitor, 3, hex(0xDCD6CB));
        }
        // The demo keeps the short stage label; Roles names either the stage role or the
        // not-chosen text.
        QString stage_label = tr_key("setup.room.stage_short");
        if (kind == Kind::Roles)
            stage_label = role_text("setup.room.stage", state_.stage ? "setup.room.stage_role" : "setup.room.not_chosen");
        label(painter, {0.61 * w, 360}, stage_label);
    }

    // The pews, front to back.
    const QRgb pews[] = {0xC9C0B0, 0xC2B8A7, 0xBBB09E};
    // Each pew row is two equal bars split by an aisle 6% of the pew width. At width 660 the pews
    // span 528 px, the aisle is 31.68 px and each bar is 248.16 px. Rows are 16 px high with 14 px
    // between them, at 456, 486 and 516, coloured front to back.
    const double pew_width = 0.8 * w;
    const double aisle = 0.06 * pew_width;
    const double bar = (pew_width - aisle) / 2;
    for (int row = 0; row < 3; ++row) {
        const double top = 456 + row * (16 + 14);
        fill(painter, QRectF(0.1 * w, top, bar, 16), 8, hex(pews[row]));
        fill(painter, QRectF(0.1 * w + bar + aisle, top, bar, 16), 8, hex(pews[row]));
    }

    // The no-projector room stops here, without the operator's card.
    if (kind == Kind::NoProjector)
        return;

    // The operator's card.
    const bool demo = kind == Kind::Demo;
    const QString title = tr_key(demo ? "setup.room.you" : "setup.room.this_machine");
    const QString hint = tr_key(demo ? "setup.room.you_hint" : "setup.room.this_machine_hint");
    const QFont title_font = font_of(13, 600);
    const QFont hint_font = font_of(11, 400);
    const double icon_width = 28;
    const double icon_height = demo ? 20 : 28;
    const double text_width_px = std::max(QFontMetricsF(title_font).horizontalAdvance(title), QFontMetricsF(hint_font).horizontalAdvance(hint));
    const double text_height = QFontMetricsF(title_font).height() + QFontMetricsF(hint_font).height();
    // The card grows to fit the wider of its two texts, with 14 px side padding, a 28 px wide icon
    // and a 10 px gap. Its height is the taller of the icon and the stacked text, plus 10 px above
    // and below. It sits 5% of the width from the right edge and 30 px above the bottom.
    const double card_width = 14 + icon_width + 10 + text_width_px + 14;
    const double card_height = 10 + std::max(icon_height, text_height) + 10;
    const QRectF card(w - 0.05 * w - card_width, h - 30 - card_height, card_width, card_height);
    shadow(painter, card, 12, 0.12, 8, 24);
    fill(painter, card, 12, white);
    const QRectF icon(card.left() + 14, card.center().y() - icon_height / 2, icon_width, icon_height);
    // The demo icon is an outlined rounded box 20 px high; otherwise a filled 28 px tile shows the
    // digit 1.
    if (demo) {
        painter.setPen(QPen(hex(0x1C2226), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(icon.adjusted(1, 1, -1, -1), 3, 3);
    } else {
        fill(painter, icon, 6, hex(0xF1EEE8));
        centred(painter, icon, QStringLiteral("1"), 13, 800, hex(0x1C2226));
    }
    const double text_left = icon.right() + 10;
    const double text_top = card.center().y() - text_height / 2;
    painter.setFont(title_font);
    painter.setPen(hex(0x1C2226));
    // Each text box is 2 px wider than the measured advance, and the title and hint lines stack
    // from a top that centres them both on the card.
    painter.drawText(QRectF(text_left, text_top, text_width_px + 2, QFontMetricsF(title_font).height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(hint_font);
    painter.setPen(hex(0x59616A));
    painter.drawText(QRectF(text_left, text_top + QFontMetricsF(title_font).height(), text_width_px + 2, QFontMetricsF(hint_font).height()),
        Qt::AlignLeft | Qt::AlignVCenter, hint);
}

} // namespace kelvra::views::setup
