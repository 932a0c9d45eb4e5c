#pragma once

#include "window/kit/palette.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QString>

#include <vector>

class QWidget;

namespace kelvra::views::testing {

inline const theme::Palette light = theme::Palette::for_appearance(0);
inline const theme::Palette dark = theme::Palette::for_appearance(2);

inline QString scheme_name(const theme::Palette& palette)
{
    return &palette == &light ? QStringLiteral("light") : QStringLiteral("dark");
}

// The widget drawn on the window colour of `palette`, as the window shows it.
QImage grab(QWidget& widget, const theme::Palette& palette);
// Writes `image` as NAME.png under $KELVRA_TEST_OUT when it is set.
void save_png(const QImage& image, const QString& name);
// Pictures of one control's states stacked on the window colour, each saved
// alone as well, so one look shows them all.
class PictureSheet {
public:
    PictureSheet(QString name, const theme::Palette& palette);
    ~PictureSheet();
    void add(const QString& state, const QImage& image);

private:
    QString name_;
    const theme::Palette& palette_;
    std::vector<QImage> images_;
};

// `colour` drawn over `under`, as an 8-bit pixel.
QRgb blended(const theme::Hsla& colour, const theme::Hsla& under, double opacity = 1.0);
QRgb blended(const theme::Hsla& colour, QRgb under, double opacity = 1.0);
// Whether two pixels differ by at most `tolerance` in each channel.
bool near(QRgb a, QRgb b, int tolerance = 3);

void click(QWidget& widget, QPoint point);
void click(QWidget& widget);

} // namespace kelvra::views::testing
