#pragma once

// Fonts and text drawing for the program's own controls: Inter at a pixel
// size and weight, catalogue look-ups, and digits of equal width.

#include <QFont>
#include <QRect>
#include <QString>

#include <cstddef>
#include <string_view>

class QPainter;

namespace kelvra::views {

QFont ui_font(int pixel_size, int weight = 400);
// Inter at a size between whole pixels (11.5 px): a point size at the
// screen's logical resolution, since pixel sizes are whole.
QFont ui_font_at(double pixel_size, int weight = 400);

// UTF-8 text from the core as Qt text.
QString qt_text(std::string_view text);

// The current language's text for a catalogue key.
QString tr_key(std::string_view key);

// Where bytes [begin, end) of the UTF-8 `text` stand in its UTF-16 form, for
// styling found ranges with text formats; a range past the text is cut to it.
struct TextSpan {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};
TextSpan utf16_span(std::string_view text, std::size_t begin, std::size_t end);

// Inter's digits are proportional, and this Qt cannot switch on "tnum": a text
// drawn tabular puts each digit in a cell as wide as the widest digit.
struct TextRun {
    QString text;
    bool tabular = false;
};

int text_width(const QFont& font, const TextRun& run);
// Draws `run` in `rect`, aligned as `alignment` says (horizontal and vertical
// flags), always as plain text; a plain run too wide for `rect` is cut short
// with an ellipsis.
void draw_text(QPainter& painter, const QRect& rect, int alignment, const TextRun& run);

} // namespace kelvra::views
