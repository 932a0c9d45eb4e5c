/*
 * Builds the list of Bible search hits: a tinted box with one row per hit, where clicking a row
 * sends `OpenBibleHit` with its index and returns focus to the main view. Reference hits show a
 * book icon and a bold label. Other hits show a small label over a `HitText`, which draws at most
 * two lines of verse with the matched ranges in bold. `heightForWidth` and painting both use
 * `lay_out_lines`, so the measured height and the drawn lines always agree.
 */
#include "views/bible/hit_list.hpp"

#include "views/bible/bible_parts.hpp"
#include "window/kit/icons.hpp"
#include "window/kit/painting.hpp"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace kelvra::views::bible {
namespace {

constexpr int hit_line_height = 19;
// With 19 px rows, a hit's text is at most 38 px tall.
constexpr int hit_lines = 2;

QLabel* hit_label(const QString& text, const QFont& font, const theme::Hsla& colour)
{
    QLabel* label = plain_label(text, font, colour);
    // Labels let the mouse through so hover and click reach the row underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Lays `text` out in lines of `width` with 19 px between baselines.
void lay_out_lines(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // Lines stop after the second, so longer text is neither measured nor drawn.
    for (int count = 0; count < hit_lines; ++count) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so a short verse gives one line and a height
        // of 19.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += hit_line_height;
    }
    layout.endLayout();
}

// One hit: filled while the pointer is over it.
class HitRow : public HoverClick {
public:
    HitRow(std::size_t index, const theme::Palette& palette)
        : fill_(palette.hover)
    {
        setObjectName(QStringLiteral("bible-hit-%1").arg(index));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Nothing is painted until the pointer is over the row.
        if (!hovered())
            return;
        QPainter painter(this);
        fill_rounded(painter, QRectF(rect()), 6, fill_);
    }

private:
    theme::Hsla fill_;
};

QWidget* hit_row(OperatorCalls& calls, const appcore::bible::BibleHit& hit, std::size_t index,
                 const theme::Palette& palette)
{
    auto* row = new HitRow(index, palette);
    // `calls` is captured by reference and so must outlive the row. The index is the hit's
    // position in the list passed to `hit_list`.
    row->on_click = [&calls, index] {
        calls.act(appcore::command::OpenBibleHit { index });
        calls.focus_main();
    };
    if (hit.is_reference) {
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 7, 10, 7);
        line->setSpacing(8);
        line->addWidget(new IconView(Icon::Book, 14, palette.text_muted));
        line->addWidget(hit_label(qt_text(hit.label), ui_font(13, 600), palette.text), 1);
        return row;
    }
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(10, 7, 10, 7);
    column->setSpacing(2);
    column->addWidget(hit_label(qt_text(hit.label), ui_font(11, 500), palette.text_muted));
    auto* text = new HitText(hit.text, hit.highlights, palette);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(text);
    return row;
}

// The list's tinted box.
class HitBox : public QWidget {
public:
    explicit HitBox(const theme::Palette& palette)
        : fill_(palette.control.faded(0.5f))
    {
        setObjectName(QStringLiteral("bible-hits"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        fill_rounded(painter, QRectF(rect()), 10, fill_);
    }

private:
    theme::Hsla fill_;
};

} // namespace

HitText::HitText(const std::string& text, const std::vector<kelvra::bible::Highlight>& highlights,
                 const theme::Palette& palette, QWidget* parent)
    : QWidget(parent)
    , text_(qt_text(text))
    , palette_(palette)
{
    setFont(verse_font(14));
    // Ignoring the width hint lets the layout set the width, while the height follows
    // `heightForWidth`.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (const kelvra::bible::Highlight& range : highlights) {
        // Each highlight is converted to a span in the Qt string's units. Empty spans are dropped.
        const TextSpan span = utf16_span(text, range.start, range.end);
        if (span.length > 0)
            marks_.push_back(span);
    }
}

int HitText::heightForWidth(int width) const
{
    QTextLayout layout(text_, font());
    // The width is kept at least 1 so a collapsed widget can still be laid out.
    lay_out_lines(layout, std::max(1, width));
    return layout.lineCount() * hit_line_height;
}

QSize HitText::sizeHint() const
{
    // The hint asks for 300 px and the height that width needs.
    return { 300, heightForWidth(300) };
}

void HitText::paintEvent(QPaintEvent*)
{
    QList<QTextLayout::FormatRange> formats;
    for (const TextSpan& mark : marks_) {
        QTextLayout::FormatRange range;
        range.start = mark.start;
        range.length = mark.length;
        // Marked ranges are bold in the full text colour; the rest is drawn in the muted pen set
        // below.
        range.format.setFontWeight(700);
        range.format.setForeground(palette_.text.color());
        formats.push_back(range);
    }
    QTextLayout layout(text_, font());
    layout.setFormats(formats);
    lay_out_lines(layout, width());
    QPainter painter(this);
    // The clip keeps a line wider than the widget from drawing outside it.
    painter.setClipRect(rect());
    painter.setPen(palette_.text_muted.color());
    // Lines sit in 19 px rows; the face's own line is shorter, so each is
    // moved down by half the difference.
    const double lead = (hit_line_height - QFontMetricsF(font()).height()) / 2;
    layout.draw(&painter, QPointF(0, lead));
}

QWidget* hit_list(OperatorCalls& calls, const std::vector<appcore::bible::BibleHit>& hits,
                  const theme::Palette& palette)
{
    auto* box = new HitBox(palette);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    for (std::size_t i = 0; i < hits.size(); ++i)
        column->addWidget(hit_row(calls, hits[i], i, palette));
    return box;
}

} // namespace kelvra::views::bible
