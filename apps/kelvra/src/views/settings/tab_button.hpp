#pragma once

// One tab of the settings window: the pane's icon over its label.

#include "views/settings/settings_sheet.hpp"
#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <functional>

namespace kelvra::views::settings {

class TabButton : public Control {
public:
    TabButton(Pane pane, QWidget* parent = nullptr);

    void sync(bool selected, const theme::Palette& palette);
    bool selected() const { return selected_; }
    QSize sizeHint() const override;

    std::function<void()> on_click;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void clicked(QPoint point) override;

private:
    Pane pane_;
    bool selected_ = false;
    bool hovered_ = false;
    theme::Palette palette_;
};

// Draws the pane's outline icon into `box`, stroked with `colour`.
void draw_pane_icon(QPainter& painter, Pane pane, const QRectF& box, const QColor& colour);

} // namespace kelvra::views::settings
