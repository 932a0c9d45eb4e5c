/*
 * Paints one slide face into any rectangle and wraps it as a widget of fixed size. `paint_face`
 * clips to the rounded face and fills the look's background colour. It then draws either the
 * rendered slide picture stretched over the whole rect, or the song's background picture scaled to
 * cover the face with the placeholder text in the safe rect; the dashed guides of the safe rect
 * are drawn in both cases when asked. `SlideFace` sizes itself from the face scale and can add a
 * dashed amber frame.
 */
#include "views/song_editor/slide_face.hpp"

#include "window/kit/text.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

namespace kelvra::views::song_editor {

namespace {

// Background pictures decoded once per path and width step.
const QImage& background_picture(const std::filesystem::path& path, int width)
{
    // Never evicted: one decoded image stays per path and step, so at most four copies of each
    // file.
    static std::map<std::pair<std::string, int>, QImage> decoded;
    int step = 2048;
    // Picks the smallest step at least twice the drawn width: width 128 (scale 1/15) gives 256,
    // width 600 gives 2048 because 1024 < 1200, and any width over 1024 stays at 2048.
    for (const int size : { 256, 512, 1024, 2048 }) {
        if (size >= 2 * width) {
            step = size;
            break;
        }
    }
    // `operator[]` inserts a null image on first use; a file that fails to load leaves it null, so
    // it is read again on the next call.
    auto& image = decoded[{ path.string(), step }];
    if (image.isNull()) {
        QImage file(QString::fromStdString(path.string()));
        if (!file.isNull())
            image = file.scaledToWidth(step, Qt::SmoothTransformation);
    }
    return image;
}

}

theme::Hsla hsla(const model::Color& colour)
{
    const QColor rgb(colour.r, colour.g, colour.b, colour.a);
    float h = 0, s = 0, l = 0, a = 0;
    // Qt reports hue -1 for colours without hue (greys), which is clamped to 0.
    rgb.getHslF(&h, &s, &l, &a);
    return { std::max(h, 0.0f), s, l, a };
}

void paint_face(QPainter& painter, const QRectF& rect, const Face& face)
{
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(rect, face.radius, face.radius);
    painter.setClipPath(clip);
    painter.fillRect(rect, hsla(face.look.background_color).color());
    const float s = face.scale;
    // `safe_rect` is x, y, width, height in 1920 x 1080 units; e.g. x 96 at scale 1/15 lands 6.4
    // px right of the rect's left edge.
    const QRectF box(rect.x() + face.look.safe_rect[0] * s, rect.y() + face.look.safe_rect[1] * s,
        face.look.safe_rect[2] * s, face.look.safe_rect[3] * s);
    const auto guides = [&] {
        if (!face.guides)
            return;
        QPen pen(QColor(128, 128, 128, static_cast<int>(0.35 * 255)));
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Inset by half a pixel so the 1 px line falls on whole pixels inside the box.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    // A rendered picture replaces the background picture and the placeholder, and is stretched to
    // the rect without keeping its aspect.
    if (!face.content.picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, face.content.picture);
        guides();
    } else {
        if (face.background) {
            const QImage& picture = background_picture(*face.background, static_cast<int>(1920 * s));
            if (!picture.isNull()) {
                // Covering the face, cut to its shape.
                const QSizeF scaled = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
                // Centred, so the clip cuts the overflow equally from both sides.
                const QRectF target(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2,
                    scaled.width(), scaled.height());
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(target, picture);
            }
        }
        guides();
        if (!face.content.placeholder.isEmpty()) {
            painter.setPen(QColor(128, 128, 128, static_cast<int>(0.7 * 255)));
            // 48 units at the face scale, never under 9 points: at 1/15 that is 3.2, so 9.
            painter.setFont(ui_font(std::max(9, static_cast<int>(48 * s))));
            const int vertical = face.look.lyric_position == model::LyricPosition::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
            painter.drawText(box, Qt::AlignHCenter | vertical | Qt::TextWordWrap, face.content.placeholder);
        }
    }
    // Undoes the clip, pen, font and hints so the caller's painter is left as it was.
    painter.restore();
}

SlideFace::SlideFace(Face face, QWidget* parent)
    : QWidget(parent)
    , face_(std::move(face))
{
    setFixedSize(sizeHint());
}

QSize SlideFace::sizeHint() const
{
    // Adds 0.5 to round: at 1/15 this gives 128 x 72.
    return { static_cast<int>(1920 * face_.scale + 0.5f), static_cast<int>(1080 * face_.scale + 0.5f) };
}

void SlideFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_face(painter, rect(), face_);
    if (dashed_) {
        QPen pen(amber.color());
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Uses the face's radius so the frame follows the same corners as the clip.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), face_.radius, face_.radius);
    }
}

}
