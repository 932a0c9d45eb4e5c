/*
 * Implements the wizard's buttons, text helpers, number badge and colour conversions.
 * SetupButtonWidget keeps the whole SetupButton from its last sync and sizes itself from the
 * label. It paints a primary button filled with ink and a secondary one bordered, and dims the
 * whole button while hovered. The label helpers restyle a given label or make a parentless one.
 * hsla_of turns 8-bit RGBA into float HSLA, and theme_bg uses it to reduce a theme's background to
 * one colour.
 */
#include "views/setup_wizard/setup_widgets.hpp"

#include "views/setup_wizard/setup_colours.hpp"
#include "views/live/live_widgets.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra::views::setup {
namespace {

// Hover dims the whole button, label included, instead of changing any colour.
constexpr double hover_opacity = 0.85;

QColor blend(const theme::Hsla& under, const theme::Hsla& over, double amount)
{
    const QColor a = under.color();
    const QColor b = over.color();
    QColor mixed = QColor::fromRgbF(static_cast<float>(a.redF() * (1 - amount) + b.redF() * amount),
        static_cast<float>(a.greenF() * (1 - amount) + b.greenF() * amount),
        static_cast<float>(a.blueF() * (1 - amount) + b.blueF() * amount));
    mixed.setAlphaF(a.alphaF());
    return mixed;
}

QLabel* made(QLabel* label)
{
    if (label)
        return label;
    // A new label has no parent; it belongs to the caller until it is put into a layout or given a
    // parent.
    return plain_label(13, 400, nullptr);
}

} // namespace

theme::Hsla secondary_border(const theme::Palette& palette)
{
    const QColor mixed = blend(hairline(palette), ink(palette), 0.08);
    // QColor reports a hue of -1 for greys, so the hue is clamped to 0 to keep it in range.
    return {mixed.hslHueF() < 0 ? 0 : mixed.hslHueF(), mixed.hslSaturationF(), mixed.lightnessF(), mixed.alphaF()};
}

SetupButtonWidget::SetupButtonWidget(QWidget* parent)
    : Control(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SetupButtonWidget::sync(SetupButton button, const theme::Palette& palette)
{
    button_ = std::move(button);
    palette_ = palette;
    setObjectName(button_.id);
    setAccessibleName(button_.label);
    set_interactive(!button_.disabled);
    // A button disabled under the pointer would otherwise stay dimmed, because enterEvent ignores
    // disabled buttons.
    if (button_.disabled)
        hovered_ = false;
    // minimumSizeHint returns the same size, so layouts can neither grow nor shrink the button.
    setFixedSize(sizeHint());
    update();
}

QSize SetupButtonWidget::sizeHint() const
{
    const int padding = button_.big ? 22 : 14;
    // This must match the font paintEvent uses so the measured width equals the drawn width. A big
    // button with a 80 px label gives 2·22 + 80 = 124 by 44; a small secondary one with a 60 px
    // label gives 88 by 34.
    const int weight = button_.big || button_.primary ? 600 : 400;
    return {2 * padding + text_width(ui_font(button_.big ? 14 : 13, weight), {button_.label}), button_.big ? 44 : 34};
}

void SetupButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_ && !button_.disabled)
        painter.setOpacity(hover_opacity);
    const double radius = button_.big ? 10 : 8;
    const QRectF box(rect());
    theme::Hsla label_colour = ink(palette_);
    if (button_.primary) {
        // A disabled primary button keeps its ink fill but faded, and its label keeps the canvas
        // colour.
        const theme::Hsla fill = button_.disabled ? ink(palette_).faded(0.16f) : ink(palette_);
        fill_rounded(painter, box, radius, fill);
        label_colour = canvas(palette_);
    } else {
        // Secondary buttons recompute their border from the palette on every paint.
        fill_bordered(painter, box, radius, control(palette_), secondary_border(palette_));
    }
    const int weight = button_.big || button_.primary ? 600 : 400;
    painter.setFont(ui_font(button_.big ? 14 : 13, weight));
    painter.setPen(label_colour.color());
    draw_text(painter, rect(), Qt::AlignCenter, {button_.label});
}

void SetupButtonWidget::enterEvent(QEnterEvent*)
{
    if (button_.disabled)
        return;
    hovered_ = true;
    update();
}

void SetupButtonWidget::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void SetupButtonWidget::clicked(QPoint)
{
    if (button_.on_click)
        button_.on_click();
}

QLabel* serif_title(QLabel* label, const QString& text, int size)
{
    label = made(label);
    // The family is asked for by name, and the size is in pixels rather than points.
    QFont font(QStringLiteral("Source Serif 4"));
    font.setPixelSize(size);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setText(text);
    return label;
}

QLabel* lead(QLabel* label, const QString& text, const theme::Palette& palette, int size)
{
    label = made(label);
    label->setFont(ui_font(size));
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    set_text_colour(*label, muted(palette));
    label->setText(text);
    return label;
}

QLabel* eyebrow(QLabel* label, const QString& text, const theme::Palette& palette)
{
    label = made(label);
    label->setFont(ui_font_at(11.5, 600));
    set_text_colour(*label, muted(palette));
    // Eyebrows are always shown in capitals, whatever the case of the given text.
    label->setText(text.toUpper());
    return label;
}

QLabel* later_note(QLabel* label, const theme::Palette& palette)
{
    label = made(label);
    label->setFont(ui_font_at(12.5));
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    set_text_colour(*label, muted(palette));
    // The caller supplies no text; the note is always the "setup.later" string.
    label->setText(tr_key("setup.later"));
    return label;
}

NumberBadge::NumberBadge(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void NumberBadge::sync(std::uint64_t number, const theme::Palette& palette, int edge)
{
    text_ = QString::number(number);
    palette_ = palette;
    edge_ = edge;
    setFixedSize(edge, edge);
    update();
}

void NumberBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The corner radius and font follow the edge: an edge of 36 gives radius 8 and font
    // round(16.92) = 17 px, bold.
    fill_rounded(painter, QRectF(rect()), edge_ / 4.5, wash(palette_));
    painter.setFont(ui_font(static_cast<int>(std::lround(edge_ * 0.47)), 700));
    painter.setPen(ink(palette_).color());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

theme::Hsla hsla_of(const model::Color& colour)
{
    const double r = colour.r / 255.0;
    const double g = colour.g / 255.0;
    const double b = colour.b / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    const double delta = high - low;
    double saturation = 0;
    // Saturation stays 0 at lightness 0 or 1, where the formulas would divide by zero. Pure red
    // (255, 0, 0) gives lightness 0.5, delta 1 and saturation 1/(2 − 1) = 1.
    if (lightness != 0 && lightness != 1)
        saturation = lightness < 0.5 ? delta / (2 * lightness) : delta / (2 - 2 * lightness);
    double hue = 0;
    if (delta != 0) {
        // The channel with the highest value picks the hue sector; on a tie red is checked first,
        // then green.
        if (high == r)
            hue = std::fmod((g - b) / delta, 6.0);
        else if (high == g)
            hue = (b - r) / delta + 2;
        else
            hue = (r - g) / delta + 4;
        // fmod keeps the sign of its input, so a negative sector is wrapped. For r=1, g=0, b=0.5:
        // (0 − 0.5)/1 = −0.5 becomes 5.5, and the hue is 5.5/6 ≈ 0.917.
        if (hue < 0)
            hue += 6;
        hue /= 6;
    }
    return {static_cast<float>(hue), static_cast<float>(saturation), static_cast<float>(lightness),
        static_cast<float>(colour.a / 255.0)};
}

theme::Hsla theme_bg(const model::Theme& theme, const theme::Palette& palette)
{
    // A plain-colour background wins. Any other kind falls back to the backdrop, and if there is
    // none, to the palette's screen colour.
    if (theme.background.kind == model::ThemeBackground::Case::Color)
        return hsla_of(theme.background.color);
    if (theme.backdrop)
        return hsla_of(*theme.backdrop);
    return screen_dark(palette);
}

} // namespace kelvra::views::setup
