#pragma once

// Shows a current value with a caret; a click calls `on_click`, which opens
// the caller's menu.

#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QString>

#include <functional>
#include <optional>

namespace kelvra::views {

struct PopupButton {
    PopupButton() = default;
    PopupButton(QString id, QString label, const theme::Palette& palette)
        : id(std::move(id))
        , label(std::move(label))
        , palette(palette)
    {
    }

    QString id;
    QString label;
    theme::Palette palette;
    float height = 26;
    std::optional<theme::Hsla> swatch;
    bool disabled = false;
    std::function<void()> on_click;
};

// Up to 30 px high a popup button is small; taller it has more room.
struct PopupButtonBox {
    int padding = 10;
    double radius = 6;
    bool operator==(const PopupButtonBox&) const = default;
};

PopupButtonBox box_of(const PopupButton& button);

class PopupButtonWidget : public Control {
public:
    explicit PopupButtonWidget(QWidget* parent = nullptr);

    void sync(PopupButton button);
    QSize sizeHint() const override;
    // Where the swatch, the label and the caret are drawn, left to right.
    QRect swatch_rect() const;
    QRect label_rect() const;
    QRect caret_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(QPoint point) override;

private:
    PopupButton button_;
};

} // namespace kelvra::views
