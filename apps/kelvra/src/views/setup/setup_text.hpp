#pragma once

// The text and button pieces of the setup views, which the templates sheet
// borrows: the small upper-case line above a title, a serif title, a lead
// paragraph and a small button. Each returns a new widget; the caller adds
// the click action.

#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QLabel>
#include <QString>

#include <functional>

namespace kelvra::views::setup {

// 11.5 px, weight 600, muted, in upper case.
QLabel* eyebrow(const QString& text, const theme::Palette& palette);
// In the serif face, weight 600, at `size` px.
QLabel* serif_title(const QString& text, double size);
// A wrapping paragraph at `size` px, muted.
QLabel* lead(const QString& text, const theme::Palette& palette, double size);

// A 34 px button that keeps its natural width: ink on a secondary control
// fill with a hairline border, or the page colour on ink when primary; drawn
// at 0.85 opacity while hovered.
class SmallButton : public Control {
public:
    SmallButton(const QString& id, const QString& label, bool primary, const theme::Palette& palette,
        QWidget* parent = nullptr);

    std::function<void()> on_click;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(QPoint point) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString label_;
    bool primary_;
    theme::Palette palette_;
    bool hovered_ = false;
};

SmallButton* small_button(const QString& id, const QString& label, const theme::Palette& palette);

} // namespace kelvra::views::setup
