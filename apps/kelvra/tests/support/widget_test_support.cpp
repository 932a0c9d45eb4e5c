/*
 * Helpers for widget tests. They render a widget onto the window colour, stack several renders
 * into one sheet, work out the pixel a colour makes over another, compare pixels loosely and send
 * synthetic left clicks. Images are written only when KELVRA_TEST_OUT is set, so tests behave the
 * same without it.
 */
#include "widget_test_support.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace kelvra::views::testing {

QImage grab(QWidget& widget, const theme::Palette& palette)
{
    // Polishing first applies the style, so the size hint and the drawing use styled metrics. A
    // size the test set with resize() is kept; otherwise the widget takes its size hint.
    widget.ensurePolished();
    if (!widget.testAttribute(Qt::WA_Resized))
        widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    // Rendering with only DrawChildren skips the widget's own window background, so this fill
    // makes translucent areas look as they do on the window.
    image.fill(palette.bg.color());
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

void save_png(const QImage& image, const QString& name)
{
    const char* out = std::getenv("KELVRA_TEST_OUT");
    if (!out)
        return;
    QDir().mkpath(QString::fromLocal8Bit(out));
    image.save(QString::fromLocal8Bit(out) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

PictureSheet::PictureSheet(QString name, const theme::Palette& palette)
    : name_(std::move(name))
    , palette_(palette)
{
}

PictureSheet::~PictureSheet()
{
    // Images are left-aligned with an 8 px margin and gap. For example, images of 100×20 and 80×30
    // give a sheet 116 wide and 8+28+38 = 74 high. With no images, a 16×8 sheet is still saved.
    constexpr int gap = 8;
    int width = 0;
    int height = gap;
    for (const auto& image : images_) {
        width = std::max(width, image.width());
        height += image.height() + gap;
    }
    QImage sheet(width + 2 * gap, height, QImage::Format_ARGB32);
    sheet.fill(palette_.bg.color());
    QPainter painter(&sheet);
    int y = gap;
    for (const auto& image : images_) {
        painter.drawImage(gap, y, image);
        y += image.height() + gap;
    }
    painter.end();
    save_png(sheet, name_);
}

void PictureSheet::add(const QString& state, const QImage& image)
{
    save_png(image, name_ + QLatin1Char('-') + state);
    images_.push_back(image);
}

QRgb blended(const theme::Hsla& colour, const theme::Hsla& under, double opacity)
{
    return blended(colour, under.color().rgb(), opacity);
}

QRgb blended(const theme::Hsla& colour, QRgb under, double opacity)
{
    // Painting one real pixel lets Qt do the compositing and rounding, so the result matches
    // rendered pixels. The opacity scales the colour's own alpha as well.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(QColor(under));
    QPainter painter(&pixel);
    painter.setOpacity(opacity);
    painter.fillRect(0, 0, 1, 1, colour.color());
    painter.end();
    return pixel.pixel(0, 0);
}

bool near(QRgb a, QRgb b, int tolerance)
{
    // Alpha is ignored and the bound is inclusive.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void click(QWidget& widget, QPoint point)
{
    const QPointF local(point);
    const QPointF global(widget.mapToGlobal(point));
    // The press lists LeftButton as held and the release lists nothing. sendEvent delivers at once
    // and only to this widget, never to a child under the point.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

void click(QWidget& widget)
{
    click(widget, widget.rect().center());
}

} // namespace kelvra::views::testing
