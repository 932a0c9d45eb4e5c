/*
 * Checks tabular digit runs: measuring gives every digit one width, and drawing a right-aligned
 * run stays inside the width measured for it.
 */
#include "window/kit/text.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

TEST(Text, TabularDigitsTakeEqualWidths)
{
    const auto font = ui_font(13, 500);
    const QStringList clocks = {QStringLiteral("11:11"), QStringLiteral("00:00"), QStringLiteral("18:47")};
    // Without the tabular flag the widths differ; with it, each clock string measures the same as
    // 00:00.
    EXPECT_NE(text_width(font, {clocks[0]}), text_width(font, {clocks[1]})) << "Inter's own digits are proportional";
    for (const auto& clock : clocks)
        EXPECT_EQ(text_width(font, {clock, true}), text_width(font, {clocks[1], true})) << clock.toStdString();
}

TEST(Text, ATabularRunDrawsWithinItsMeasuredWidth)
{
    QImage image(200, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(ui_font(13));
    painter.setPen(Qt::black);
    const TextRun run{QStringLiteral("1:11"), true};
    draw_text(painter, QRect(0, 0, 200, 30), Qt::AlignRight | Qt::AlignVCenter, run);
    painter.end();
    const int left_edge = 200 - text_width(ui_font(13), run);
    int first_ink = 200;
    // Scan columns from the left and stop at the first one holding a pixel darker than mid-grey.
    // If none is found, first_ink stays 200 and the second check fails.
    for (int x = 0; x < 200 && first_ink == 200; ++x) {
        for (int y = 0; y < 30; ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                first_ink = x;
                break;
            }
        }
    }
    EXPECT_GE(first_ink, left_edge);
    EXPECT_LT(first_ink, 200);
}

} // namespace
} // namespace kelvra::views
