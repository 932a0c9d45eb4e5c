/*
 * Draws the program's icons as vector paths in a 24 by 24 view box. shape_of picks a path, a fill
 * flag and a stroke width for each icon, using small helpers grouped by kind. paint_icon scales
 * that box onto the target rectangle and strokes, and fills where set, with round caps and joins.
 * IconView is a fixed square widget holding one icon and colour that repaints only when sync
 * changes either.
 */
#include "window/kit/icons.hpp"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>
#include <utility>

namespace kelvra::views {
namespace {

// Stroke widths in view-box units; the library's outline drawings are a
// little lighter than the panels' marks.
constexpr double line = 2;
constexpr double light_line = 1.8;
constexpr double bold_line = 2.4;

// A path with its drawing rule: filled shapes also use the pen colour as brush, and width is the
// stroke in view-box units.
struct Shape {
    QPainterPath path;
    bool filled = false;
    double width = line;
};

// Joins the points with straight segments from the first; closed adds the segment back to the
// start. An empty list gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    bool first = true;
    for (const auto& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// Each call begins a new subpath, so separate strokes in one path never join.
void add_line(QPainterPath& path, QPointF from, QPointF to)
{
    path.moveTo(from);
    path.lineTo(to);
}

QPainterPath arrow(bool up)
{
    // Shaft and head flip with the direction: up runs the shaft from 19 to the tip at 5 with the
    // head's arms at 11, down mirrors that to 5, 19 and 13.
    const double tip = up ? 5 : 19;
    const double tail = up ? 19 : 5;
    const double back = up ? 11 : 13;
    QPainterPath path;
    add_line(path, {12, tail}, {12, tip});
    path.addPath(polyline({{6, back}, {12, tip}, {18, back}}));
    return path;
}

QPainterPath speaker(bool muted)
{
    QPainterPath path = polyline({{3, 9}, {7, 9}, {12, 5}, {12, 19}, {7, 15}, {3, 15}}, true);
    // Muted replaces the sound waves with a cross to the right of the closed speaker body.
    if (muted) {
        add_line(path, {16, 9}, {22, 15});
        add_line(path, {22, 9}, {16, 15});
        return path;
    }
    // Two quadratic arcs of growing size stand for sound, each starting a fresh subpath.
    path.moveTo(15.5, 9);
    path.quadTo(17.5, 12, 15.5, 15);
    path.moveTo(18.5, 6);
    path.quadTo(23, 12, 18.5, 18);
    return path;
}

QPainterPath loop()
{
    // A right-pointing head at the top and a left-pointing head at the bottom, each leading into a
    // line that turns through a rounded corner toward the middle height.
    QPainterPath path = polyline({{17, 3}, {20, 6}, {17, 9}});
    path.moveTo(20, 6);
    path.lineTo(8, 6);
    path.quadTo(4, 6, 4, 10);
    path.lineTo(4, 12);
    path.addPath(polyline({{7, 21}, {4, 18}, {7, 15}}));
    path.moveTo(4, 18);
    path.lineTo(16, 18);
    path.quadTo(20, 18, 20, 14);
    path.lineTo(20, 12);
    return path;
}

// Three dots in a row, or a grip of six.
QPainterPath dots(bool grip)
{
    QPainterPath path;
    // The row is three dots of radius 1.6 at x 5, 12 and 19 on the centre line; the grip is two
    // columns of three smaller dots.
    if (!grip) {
        for (const double x : {5.0, 12.0, 19.0})
            path.addEllipse(QPointF(x, 12), 1.6, 1.6);
        return path;
    }
    for (const double x : {9.0, 15.0})
        for (const double y : {6.0, 12.0, 18.0})
            path.addEllipse(QPointF(x, y), 1.4, 1.4);
    return path;
}

QPainterPath media_transport(Icon icon)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Play:
        return polyline({{7, 4.5}, {19.5, 12}, {7, 19.5}}, true);
    case Icon::Pause:
        path.addRoundedRect(QRectF(6, 4.5, 4, 15), 1.5, 1.5);
        path.addRoundedRect(QRectF(14, 4.5, 4, 15), 1.5, 1.5);
        return path;
    case Icon::Stop:
        path.addRoundedRect(QRectF(5.5, 5.5, 13, 13), 2.5, 2.5);
        return path;
    case Icon::Previous:
        path.addRect(QRectF(4.5, 5.5, 2.5, 13));
        path.addPath(polyline({{19.5, 5.5}, {9, 12}, {19.5, 18.5}}, true));
        return path;
    // Any icon other than the four above draws Next.
    default: // Next
        path.addPath(polyline({{4.5, 5.5}, {15, 12}, {4.5, 18.5}}, true));
        path.addRect(QRectF(17, 5.5, 2.5, 13));
        return path;
    }
}

QPainterPath books(Icon icon)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Book:
        path.addRoundedRect(QRectF(5, 3, 14, 18), 1.5, 1.5);
        add_line(path, {12, 7}, {12, 15});
        add_line(path, {9, 10}, {15, 10});
        return path;
    case Icon::BookPlus:
        path.addRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        add_line(path, {8, 3}, {8, 21});
        add_line(path, {14, 9}, {14, 15});
        add_line(path, {11, 12}, {17, 12});
        return path;
    case Icon::OpenBook:
        path = polyline({{12, 6}, {3, 4}, {3, 18}, {12, 20}}, true);
        path.addPath(polyline({{12, 6}, {21, 4}, {21, 18}, {12, 20}}, true));
        return path;
    // Any other icon draws the bookmark.
    default: // Bookmark
        return polyline({{6, 3}, {18, 3}, {18, 21}, {12, 16.5}, {6, 21}}, true);
    }
}

QPainterPath outlines(Icon icon)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Warning:
        path = polyline({{12, 3}, {22, 20.5}, {2, 20.5}}, true);
        add_line(path, {12, 9.5}, {12, 14});
        // A segment a tenth of a unit long becomes a round dot under the round cap, forming the
        // point of the exclamation mark; Info uses the same trick for its dot.
        add_line(path, {12, 17.2}, {12, 17.3});
        return path;
    case Icon::EyeSlash:
        path.moveTo(2, 12);
        path.quadTo(12, 2, 22, 12);
        path.quadTo(12, 22, 2, 12);
        path.addEllipse(QPointF(12, 12), 3, 3);
        add_line(path, {3, 3}, {21, 21});
        return path;
    case Icon::ChevronRight:
        return polyline({{9, 5}, {16, 12}, {9, 19}});
    case Icon::ChevronDown:
        return polyline({{5, 9}, {12, 16}, {19, 9}});
    case Icon::LetterT:
        add_line(path, {5, 5}, {19, 5});
        add_line(path, {12, 5}, {12, 19});
        return path;
    case Icon::Waveform:
        // Each bar of height h is centred on y 12: the middle one, 16 high, runs from 4 to 20.
        for (const auto& [x, h] : {std::pair {4.0, 4.0}, {8.0, 10.0}, {12.0, 16.0}, {16.0, 10.0}, {20.0, 4.0}})
            add_line(path, {x, 12 - h / 2}, {x, 12 + h / 2});
        return path;
    case Icon::Camera:
        path.addRoundedRect(QRectF(2.5, 6.5, 13, 11), 2, 2);
        path.addPath(polyline({{15.5, 10.5}, {21.5, 7}, {21.5, 17}, {15.5, 13.5}}));
        return path;
    case Icon::MonitorOff:
        path.addRoundedRect(QRectF(2.5, 4, 19, 13), 2, 2);
        add_line(path, {8, 21}, {16, 21});
        add_line(path, {12, 17}, {12, 21});
        add_line(path, {3, 2}, {21, 22});
        return path;
    case Icon::MusicNote:
        path.addEllipse(QPointF(7, 17), 3, 3);
        path.addEllipse(QPointF(17, 15), 3, 3);
        path.addPath(polyline({{10, 17}, {10, 5}, {20, 3}, {20, 15}}));
        return path;
    case Icon::Screen:
        path.addRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
        add_line(path, {12, 16}, {12, 20});
        add_line(path, {8, 20}, {16, 20});
        return path;
    case Icon::Calendar:
        path.addRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        add_line(path, {3, 10}, {21, 10});
        add_line(path, {8, 3}, {8, 7});
        add_line(path, {16, 3}, {16, 7});
        return path;
    case Icon::Plus:
        add_line(path, {12, 5}, {12, 19});
        add_line(path, {5, 12}, {19, 12});
        return path;
    case Icon::Upload:
        path = polyline({{4, 14}, {4, 20}, {20, 20}, {20, 14}});
        add_line(path, {12, 15}, {12, 4});
        path.addPath(polyline({{7, 9}, {12, 4}, {17, 9}}));
        return path;
    case Icon::Magnifier:
        path.addEllipse(QPointF(11, 11), 7, 7);
        add_line(path, {20, 20}, {16.5, 16.5});
        return path;
    case Icon::Cloud:
        path.moveTo(7, 19);
        // arcTo joins each arc's start to the current point with a line, so the three bumps chain
        // from lower left over the top, and closeSubpath draws the flat bottom.
        path.arcTo(QRectF(2, 10, 9, 9), 270, -180);
        path.arcTo(QRectF(6, 5, 11, 11), 160, -150);
        path.arcTo(QRectF(14, 10, 9, 9), 90, -180);
        path.closeSubpath();
        return path;
    case Icon::ChevronLeft:
        return polyline({{15, 5}, {8, 12}, {15, 19}});
    case Icon::Info:
        path.addEllipse(QPointF(12, 12), 9, 9);
        add_line(path, {12, 11}, {12, 16.5});
        add_line(path, {12, 7.8}, {12, 7.9});
        return path;
    case Icon::Checklist:
        path = polyline({{3, 7}, {5, 9}, {8.5, 5}});
        path.addPath(polyline({{3, 16}, {5, 18}, {8.5, 14}}));
        for (const double y : {7.0, 12.0, 17.0})
            add_line(path, {12, y}, {21, y});
        return path;
    case Icon::Document:
        path = polyline({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}, true);
        path.addPath(polyline({{14, 3}, {14, 8}, {19, 8}}));
        add_line(path, {9, 13}, {16, 13});
        add_line(path, {9, 17}, {16, 17});
        return path;
    case Icon::Slides:
        path.addRoundedRect(QRectF(3, 8, 15, 11), 1.5, 1.5);
        path.addPath(polyline({{6, 5}, {21, 5}, {21, 15}}));
        return path;
    // Every icon not matched above falls back to the pencil.
    default: // Pencil
        return polyline({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}}, true);
    }
}

// Icons not listed here take their path from outlines with the default stroke and no fill.
Shape shape_of(Icon icon)
{
    switch (icon) {
    case Icon::None:
        // None gives an empty path; paint_icon returns before drawing it.
        return {};
    case Icon::Check:
        return {polyline({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}}), false, bold_line};
    case Icon::Cross: {
        QPainterPath path;
        add_line(path, {6, 6}, {18, 18});
        add_line(path, {18, 6}, {6, 18});
        return {path, false, bold_line};
    }
    case Icon::Play:
    case Icon::Pause:
    case Icon::Stop:
    case Icon::Previous:
    case Icon::Next:
        // Filled icons draw both fill and stroke; the 1.5 stroke with round joins softens the
        // filled corners.
        return {media_transport(icon), true, 1.5};
    case Icon::Dots:
    case Icon::Grip:
        // A near-zero stroke leaves the dots at their ellipse size, since the fill does the
        // drawing.
        return {dots(icon == Icon::Grip), true, 0.1};
    case Icon::ArrowUp:
    case Icon::ArrowDown:
        return {arrow(icon == Icon::ArrowUp), false, light_line};
    case Icon::Speaker:
    case Icon::SpeakerMuted:
        return {speaker(icon == Icon::SpeakerMuted)};
    case Icon::Loop:
        return {loop()};
    case Icon::Book:
        // Book alone takes the lighter stroke; the other book icons use the default.
        return {books(icon), false, light_line};
    case Icon::BookPlus:
    case Icon::OpenBook:
    case Icon::Bookmark:
        return {books(icon)};
    case Icon::MusicNote:
    case Icon::Screen:
    case Icon::Calendar:
    case Icon::Upload:
        return {outlines(icon), false, light_line};
    default:
        return {outlines(icon)};
    }
}

} // namespace

void paint_icon(QPainter& painter, Icon icon, const QRectF& box, const theme::Hsla& colour)
{
    // An empty box or None draws nothing.
    if (icon == Icon::None || box.isEmpty())
        return;
    const Shape shape = shape_of(icon);
    const QColor ink = colour.color();
    // save and restore keep the transform, pen and brush changes from reaching the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Scaling by the box size over 24 maps the view box onto the box; a non-square box stretches
    // the icon, and strokes scale too, so a 48 box turns a 2 stroke into 4 pixels.
    painter.scale(box.width() / 24, box.height() / 24);
    painter.setPen(QPen(ink, shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(shape.filled ? QBrush(ink) : QBrush(Qt::NoBrush));
    painter.drawPath(shape.path);
    painter.restore();
}

IconView::IconView(Icon icon, int size, const theme::Hsla& colour, QWidget* parent)
    : QWidget(parent)
    , icon_(icon)
    , colour_(colour)
{
    setFixedSize(size, size);
    // Clicks pass through the icon to the widget beneath it, such as a control holding it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::sync(Icon icon, const theme::Hsla& colour)
{
    // An unchanged icon and colour skip the repaint.
    if (icon == icon_ && colour == colour_)
        return;
    icon_ = icon;
    colour_ = colour;
    update();
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_icon(painter, icon_, QRectF(rect()), colour_);
}

} // namespace kelvra::views
