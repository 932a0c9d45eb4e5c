/*
 * Builds the setup screens' text labels and a small button. Each label helper returns a plain-text
 * QLabel with no parent and a font set at creation. eyebrow and lead also set a muted colour, and
 * nothing here colours them again later. SmallButton keeps its label, kind and palette from
 * construction, sizes itself from the label, and paints a filled primary or a bordered secondary
 * shape, dimmed while hovered.
 */
#include "views/setup/setup_text.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>

namespace kelvra::views::setup {
namespace {

constexpr int button_height = 34;
constexpr int button_padding = 14;
constexpr double button_radius = 8;
constexpr int button_label_px = 13;

// Pixel sizes are whole, so a half size is rounded.
QFont sized(QFont font, double pixels)
{
    // qRound sends 13.5 to 14 and 11.4 to 11.
    font.setPixelSize(qRound(pixels));
    return font;
}

// The secondary border: the hairline with ink laid over it at 8 %.
QColor border_of(const theme::Palette& palette)
{
    const QColor hairline = palette.border.color();
    const QColor ink = palette.text.color();
    QColor mixed;
    // A hairline channel of 0.8 with ink at 0.0 gives 0.8 × 0.92 = 0.736. The alpha comes from the
    // hairline unchanged.
    mixed.setRgbF(hairline.redF() * 0.92f + ink.redF() * 0.08f, hairline.greenF() * 0.92f + ink.greenF() * 0.08f,
        hairline.blueF() * 0.92f + ink.blueF() * 0.08f, hairline.alphaF());
    return mixed;
}

} // namespace

QLabel* eyebrow(const QString& text, const theme::Palette& palette)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    // Only the shown text is upper-cased; the caller's string is left as it is.
    label->setText(text.toUpper());
    label->setFont(ui_font_at(11.5, 600));
    set_text_colour(*label, palette.text_muted);
    return label;
}

QLabel* serif_title(const QString& text, double size)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font(QStringLiteral("Source Serif 4"));
    // The serif style hint guides the fallback when the named family is not installed.
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::DemiBold);
    label->setFont(sized(font, size));
    // A fixed vertical policy keeps the title at its text height inside a stretching column.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

QLabel* lead(const QString& text, const theme::Palette& palette, double size)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    // The font starts from the 14 px UI font and is resized to `size`, so the family and weight
    // come from ui_font.
    label->setFont(sized(ui_font(14), size));
    set_text_colour(*label, palette.text_muted);
    return label;
}

SmallButton::SmallButton(const QString& id, const QString& label, bool primary, const theme::Palette& palette,
    QWidget* parent)
    : Control(parent)
    , label_(label)
    , primary_(primary)
    , palette_(palette)
{
    setObjectName(id);
    setAccessibleName(label);
    setFixedHeight(button_height);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    set_interactive(true);
}

QSize SmallButton::sizeHint() const
{
    const QFont font = ui_font(button_label_px, primary_ ? 600 : 400);
    // A 40 px label gives a button 68 wide and 34 high. A primary label is measured in its heavier
    // weight, as paintEvent draws it.
    return {2 * button_padding + text_width(font, {label_}), button_height};
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything drawn after it, label included.
    if (hovered_)
        painter.setOpacity(0.85);
    const QRectF box(rect());
    if (primary_) {
        fill_rounded(painter, box, button_radius, palette_.text);
    } else {
        fill_rounded(painter, box, button_radius, palette_.control);
        painter.setPen(QPen(border_of(palette_), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1 px stroke on whole pixels inside the widget's rectangle.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), button_radius, button_radius);
    }
    painter.setFont(ui_font(button_label_px, primary_ ? 600 : 400));
    // The primary label uses the canvas colour on a fill of text colour, so its colours are
    // reversed.
    painter.setPen(primary_ ? palette_.bg.color() : palette_.text.color());
    draw_text(painter, rect(), Qt::AlignCenter, {label_});
}

void SmallButton::clicked(QPoint)
{
    if (on_click)
        on_click();
}

void SmallButton::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void SmallButton::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

SmallButton* small_button(const QString& id, const QString& label, const theme::Palette& palette)
{
    // Always a secondary button, with no parent.
    return new SmallButton(id, label, false, palette);
}

} // namespace kelvra::views::setup
