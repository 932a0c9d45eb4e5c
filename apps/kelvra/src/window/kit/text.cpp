/*
 * Provides the kit's fonts, conversions from UTF-8 to Qt text, catalogue look-ups, and measuring
 * and drawing of single-line text. text_width and draw_text share digit_cell, so a tabular run is
 * measured and drawn with the same cell for every digit. Plain runs go straight through
 * QFontMetrics and QPainter::drawText, with a little slack before they are elided.
 */
#include "window/kit/text.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra::views {
namespace {

// The cell is the widest advance among '0' to '9' in this font, so every digit fits inside it.
int digit_cell(const QFontMetrics& metrics)
{
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

} // namespace

QFont ui_font(int pixel_size, int weight)
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(pixel_size);
    // weight is cast directly to QFont::Weight, so callers pass values on Qt's weight scale, such
    // as 400 or 600.
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QString qt_text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont ui_font_at(double pixel_size, int weight)
{
    // The rounded pixel size is only a starting point; when the primary screen's logical DPI is
    // known, a fractional point size replaces it. Example: 11.5 px at 96 dpi is 11.5*72/96 = 8.625
    // pt.
    QFont font = ui_font(static_cast<int>(std::lround(pixel_size)), weight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->logicalDotsPerInchY() > 0)
        font.setPointSizeF(pixel_size * 72.0 / screen->logicalDotsPerInchY());
    return font;
}

QString tr_key(std::string_view key)
{
    return qt_text(appcore::i18n::t_in(appcore::i18n::current_language(), key));
}

TextSpan utf16_span(std::string_view text, std::size_t begin, std::size_t end)
{
    // begin is clamped to the text and end to [begin, size], so a range past the end or a reversed
    // range gives an empty span, never a negative one.
    begin = std::min(begin, text.size());
    end = std::clamp(end, begin, text.size());
    const auto utf16_length = [](std::string_view part) {
        return static_cast<int>(QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())).size());
    };
    // Lengths come from converting each byte slice to UTF-16. Example: for "é1" (3 bytes), bytes
    // [2,3) give a start of 1 and a length of 1, because é is 2 bytes but one UTF-16 unit.
    return { utf16_length(text.substr(0, begin)), utf16_length(text.substr(begin, end - begin)) };
}

int text_width(const QFont& font, const TextRun& run)
{
    const QFontMetrics metrics(font);
    if (!run.tabular)
        return metrics.horizontalAdvance(run.text);
    // In a tabular run each digit counts as one cell and every other character as its own advance.
    const int cell = digit_cell(metrics);
    int width = 0;
    for (const QChar c : run.text)
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

void draw_text(QPainter& painter, const QRect& rect, int alignment, const TextRun& run)
{
    if (!run.tabular) {
        // A label wider than its place ends in an ellipsis rather than being
        // cut at both edges when centred.
        // Widths are measured for the screen; a picture of the window may
        // measure the same text a pixel wider, which is no reason to cut it.
        constexpr int measuring_slack = 2;
        const QFontMetrics metrics(painter.font());
        if (metrics.horizontalAdvance(run.text) <= rect.width() + measuring_slack) {
            // The rect is widened by the slack, so a run up to 2 px over the width is drawn whole
            // instead of being clipped.
            painter.drawText(rect.adjusted(0, 0, measuring_slack, 0), alignment | Qt::TextSingleLine, run.text);
            return;
        }
        // Elision measures against the unwidened width.
        painter.drawText(rect, alignment | Qt::TextSingleLine, metrics.elidedText(run.text, Qt::ElideRight, rect.width()));
        return;
    }
    const QFontMetrics metrics(painter.font());
    const int cell = digit_cell(metrics);
    const int width = text_width(painter.font(), run);
    int x = rect.left();
    // Tabular runs are never elided; centre and right alignment place the measured width, and left
    // is the default. right()+1 is the exclusive right edge.
    if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() + 1 - width;
    // The baseline centres the font's line height in the rect, whatever vertical alignment flag
    // was passed.
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    for (const QChar c : run.text) {
        const int advance = c.isDigit() ? cell : metrics.horizontalAdvance(c);
        // Each digit is centred in its cell: a 6 px digit in an 8 px cell is drawn 1 px in.
        const int offset = c.isDigit() ? (cell - metrics.horizontalAdvance(c)) / 2 : 0;
        painter.drawText(QPoint(x + offset, baseline), QString(c));
        x += advance;
    }
}

} // namespace kelvra::views
