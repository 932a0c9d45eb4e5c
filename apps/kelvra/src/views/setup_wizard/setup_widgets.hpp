#pragma once

// The small pieces every setup page is built from: the big and small
// buttons, the back link, the serif heading, the lead paragraph, the eyebrow,
// the note that a choice can change later, the number badge and one colour
// for a theme's background. None keeps state beyond what it draws.

#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/model/theme.hpp"

#include <QLabel>
#include <QString>

#include <cstdint>
#include <functional>

namespace kelvra::views::setup {

// The wizard's buttons: big (44 high) and small (34 high), primary (filled
// with ink) or secondary (a bordered control).
struct SetupButton {
    QString id;
    QString label;
    bool primary = false;
    bool disabled = false;
    bool big = true;
    std::function<void()> on_click;
};

class SetupButtonWidget : public Control {
public:
    explicit SetupButtonWidget(QWidget* parent = nullptr);

    void sync(SetupButton button, const theme::Palette& palette);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void clicked(QPoint point) override;

private:
    SetupButton button_;
    theme::Palette palette_;
    bool hovered_ = false;
};

// hairline with ink laid over it at 8 %: the secondary button's border.
theme::Hsla secondary_border(const theme::Palette& palette);

// Text pieces: each restyles `label` (made when null) and returns it.
QLabel* serif_title(QLabel* label, const QString& text, int size);
QLabel* lead(QLabel* label, const QString& text, const theme::Palette& palette, int size);
QLabel* eyebrow(QLabel* label, const QString& text, const theme::Palette& palette);
QLabel* later_note(QLabel* label, const theme::Palette& palette);

// A square with the number in it, on wash.
class NumberBadge : public QWidget {
public:
    explicit NumberBadge(QWidget* parent = nullptr);

    void sync(std::uint64_t number, const theme::Palette& palette, int edge);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    theme::Palette palette_;
    int edge_ = 36;
};

// One colour for the theme's background: its colour, else its backdrop,
// else the dark screen colour.
theme::Hsla theme_bg(const model::Theme& theme, const theme::Palette& palette);

// The colour of four bytes as hue, saturation, lightness and alpha.
theme::Hsla hsla_of(const model::Color& colour);

} // namespace kelvra::views::setup
