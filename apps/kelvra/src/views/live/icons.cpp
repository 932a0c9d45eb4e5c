/*
 * Draws each Icon as vector paths on a 24 by 24 view box. paint_icon saves the painter, moves and
 * scales it so the view box fills the given rectangle, and calls draw, which builds the chosen
 * icon's path and hands it either to stroke_path for outlines or to fill_path for solid shapes.
 * The painter is restored afterwards, so the caller's pen, brush and transform come back
 * unchanged.
 */
#include "views/live/icons.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelvra::views {
namespace {

// Stroke width in view-box units.
constexpr double stroke = 2;

// Width is in view-box units, so it scales with the box like the path does; most icons pass the
// shared stroke, Check and Cross pass 2.4.
void stroke_path(QPainter& painter, const QPainterPath& path, const QColor& colour, double width)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void fill_path(QPainter& painter, const QPainterPath& path, const QColor& colour)
{
    // The 1.5-unit pen with round joins traces the fill's edge, rounding the corners of solid
    // shapes such as the play triangle.
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(path);
}

// The first point starts a subpath and each later one draws a line to it; closed adds the edge
// back to the first point. An empty list gives an empty path.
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

// Every case returns after drawing, and None draws nothing.
void draw(QPainter& painter, Icon icon, const QColor& colour, double width)
{
    QPainterPath path;
    switch (icon) {
    case Icon::None:
        return;
    case Icon::Warning:
        // The closed triangle forms the outline; the moves below start the mark's separate strokes
        // inside it.
        path = polyline({{12, 3}, {22, 20.5}, {2, 20.5}}, true);
        path.moveTo(12, 9.5);
        path.lineTo(12, 14);
        // A segment 0.1 units long drawn with round caps shows as a round dot about the stroke
        // width across.
        path.moveTo(12, 17.2);
        path.lineTo(12, 17.3);
        return stroke_path(painter, path, colour, width);
    case Icon::EyeSlash:
        path.moveTo(2, 12);
        // Two quadratic curves meeting at x 2 and 22 form the eye's outline around the pupil, and
        // the diagonal strikes through it.
        path.quadTo(12, 2, 22, 12);
        path.quadTo(12, 22, 2, 12);
        path.addEllipse(QPointF(12, 12), 3, 3);
        path.moveTo(3, 3);
        path.lineTo(21, 21);
        return stroke_path(painter, path, colour, width);
    case Icon::ChevronRight:
        return stroke_path(painter, polyline({{9, 5}, {16, 12}, {9, 19}}), colour, width);
    case Icon::Check:
        // Drawn with a heavier 2.4 stroke.
        return stroke_path(painter, polyline({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}}), colour, 2.4);
    case Icon::LetterT:
        path = polyline({{5, 5}, {19, 5}});
        path.moveTo(12, 5);
        path.lineTo(12, 19);
        return stroke_path(painter, path, colour, width);
    case Icon::Play:
        // Closed so the fill covers the whole triangle.
        return fill_path(painter, polyline({{7, 4.5}, {19.5, 12}, {7, 19.5}}, true), colour);
    case Icon::Pause:
        // Two filled bars 4 units wide, with a 4-unit gap between x 10 and 14.
        path.addRoundedRect(QRectF(6, 4.5, 4, 15), 1.5, 1.5);
        path.addRoundedRect(QRectF(14, 4.5, 4, 15), 1.5, 1.5);
        return fill_path(painter, path, colour);
    case Icon::Stop:
        path.addRoundedRect(QRectF(5.5, 5.5, 13, 13), 2.5, 2.5);
        return fill_path(painter, path, colour);
    case Icon::Waveform:
        // Five vertical bars centred on y 12; the middle one at x 12 with height 16 runs from 4 to
        // 20.
        for (const auto& [x, h] : {std::pair{4.0, 4.0}, {8.0, 10.0}, {12.0, 16.0}, {16.0, 10.0}, {20.0, 4.0}}) {
            path.moveTo(x, 12 - h / 2);
            path.lineTo(x, 12 + h / 2);
        }
        return stroke_path(painter, path, colour, width);
    case Icon::Camera:
        path.addRoundedRect(QRectF(2.5, 6.5, 13, 11), 2, 2);
        // The open lens shape is added as its own subpath beside the body rectangle.
        path.addPath(polyline({{15.5, 10.5}, {21.5, 7}, {21.5, 17}, {15.5, 13.5}}));
        return stroke_path(painter, path, colour, width);
    case Icon::Loop:
        // The top arrowhead first, then its shaft runs left and curves down; the lower half
        // mirrors it from the bottom-left arrowhead.
        path = polyline({{17, 3}, {20, 6}, {17, 9}});
        path.moveTo(20, 6);
        path.lineTo(8, 6);
        path.quadTo(4, 6, 4, 10);
        path.lineTo(4, 12);
        path.moveTo(7, 21);
        path.lineTo(4, 18);
        path.lineTo(7, 15);
        path.moveTo(4, 18);
        path.lineTo(16, 18);
        path.quadTo(20, 18, 20, 14);
        path.lineTo(20, 12);
        return stroke_path(painter, path, colour, width);
    case Icon::Speaker:
    case Icon::SpeakerMuted:
        // Both speaker icons share the closed body; the branch adds sound waves or a cross beside
        // it.
        path = polyline({{3, 9}, {7, 9}, {12, 5}, {12, 19}, {7, 15}, {3, 15}}, true);
        if (icon == Icon::Speaker) {
            path.moveTo(15.5, 9);
            path.quadTo(17.5, 12, 15.5, 15);
            path.moveTo(18.5, 6);
            path.quadTo(23, 12, 18.5, 18);
        } else {
            path.moveTo(16, 9);
            path.lineTo(22, 15);
            path.moveTo(22, 9);
            path.lineTo(16, 15);
        }
        return stroke_path(painter, path, colour, width);
    case Icon::MonitorOff:
        path.addRoundedRect(QRectF(2.5, 4, 19, 13), 2, 2);
        path.moveTo(8, 21);
        path.lineTo(16, 21);
        path.moveTo(12, 17);
        path.lineTo(12, 21);
        // The diagonal from top-left to bottom-right crosses the monitor out.
        path.moveTo(3, 2);
        path.lineTo(21, 22);
        return stroke_path(painter, path, colour, width);
    case Icon::BookPlus:
        path.addRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        path.moveTo(8, 3);
        path.lineTo(8, 21);
        path.moveTo(14, 9);
        path.lineTo(14, 15);
        path.moveTo(11, 12);
        path.lineTo(17, 12);
        return stroke_path(painter, path, colour, width);
    case Icon::ChevronLeft:
        return stroke_path(painter, polyline({{15, 5}, {8, 12}, {15, 19}}), colour, width);
    case Icon::ChevronDown:
        return stroke_path(painter, polyline({{5, 9}, {12, 16}, {19, 9}}), colour, width);
    case Icon::Plus:
        path = polyline({{12, 5}, {12, 19}});
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        return stroke_path(painter, path, colour, width);
    case Icon::Cross:
        path = polyline({{6, 6}, {18, 18}});
        path.moveTo(18, 6);
        path.lineTo(6, 18);
        return stroke_path(painter, path, colour, 2.4);
    case Icon::Dots:
        for (const double x : {5.0, 12.0, 19.0})
            path.addEllipse(QPointF(x, 12), 1.6, 1.6);
        return fill_path(painter, path, colour);
    case Icon::Grip:
        for (const double x : {9.0, 15.0})
            for (const double y : {6.0, 12.0, 18.0})
                path.addEllipse(QPointF(x, y), 1.4, 1.4);
        return fill_path(painter, path, colour);
    case Icon::Info:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(12, 11);
        path.lineTo(12, 16.5);
        // The same near-zero segment as in Warning, drawn as the dot of the i.
        path.moveTo(12, 7.8);
        path.lineTo(12, 7.9);
        return stroke_path(painter, path, colour, width);
    case Icon::Checklist:
        path = polyline({{3, 7}, {5, 9}, {8.5, 5}});
        path.addPath(polyline({{3, 16}, {5, 18}, {8.5, 14}}));
        for (const double y : {7.0, 12.0, 17.0}) {
            path.moveTo(12, y);
            path.lineTo(21, y);
        }
        return stroke_path(painter, path, colour, width);
    case Icon::Calendar:
        path.addRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        path.moveTo(3, 10);
        path.lineTo(21, 10);
        path.moveTo(8, 3);
        path.lineTo(8, 7);
        path.moveTo(16, 3);
        path.lineTo(16, 7);
        return stroke_path(painter, path, colour, width);
    case Icon::Upload:
        path = polyline({{4, 14}, {4, 20}, {20, 20}, {20, 14}});
        path.moveTo(12, 15);
        path.lineTo(12, 4);
        path.addPath(polyline({{7, 9}, {12, 4}, {17, 9}}));
        return stroke_path(painter, path, colour, width);
    case Icon::MusicNote:
        path.addEllipse(QPointF(7, 17), 3, 3);
        path.addEllipse(QPointF(17, 15), 3, 3);
        // The stems and the joining beam are one open polyline added beside the two note heads.
        path.addPath(polyline({{10, 17}, {10, 5}, {20, 3}, {20, 15}}));
        return stroke_path(painter, path, colour, width);
    case Icon::Document:
        path = polyline({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}, true);
        path.addPath(polyline({{14, 3}, {14, 8}, {19, 8}}));
        path.moveTo(9, 13);
        path.lineTo(16, 13);
        path.moveTo(9, 17);
        path.lineTo(16, 17);
        return stroke_path(painter, path, colour, width);
    case Icon::Book:
        path.addRoundedRect(QRectF(5, 3, 14, 18), 1.5, 1.5);
        path.moveTo(12, 7);
        path.lineTo(12, 15);
        path.moveTo(9, 10);
        path.lineTo(15, 10);
        return stroke_path(painter, path, colour, width);
    case Icon::Slides:
        path.addRoundedRect(QRectF(3, 8, 15, 11), 1.5, 1.5);
        path.addPath(polyline({{6, 5}, {21, 5}, {21, 15}}));
        return stroke_path(painter, path, colour, width);
    }
}

} // namespace

void paint_icon(QPainter& painter, Icon icon, const QRectF& box, const theme::Hsla& colour)
{
    // An empty box, with zero width or height, is skipped before scaling by it.
    if (icon == Icon::None || box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // A 10 by 10 box scales by 10 / 24, so the stroke of 2 becomes about 0.83 px.
    painter.scale(box.width() / 24, box.height() / 24);
    draw(painter, icon, colour.color(), stroke);
    painter.restore();
}

} // namespace kelvra::views
