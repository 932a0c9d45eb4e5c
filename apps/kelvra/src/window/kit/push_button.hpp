#pragma once

// The button of every view: plain, primary, on air or danger, compact up to
// 26 px high, with an optional smaller hint after the label.

#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace kelvra::views {

struct PushButton {
    PushButton() = default;
    PushButton(QString id, QString label, const theme::Palette& palette)
        : id(std::move(id))
        , label(std::move(label))
        , palette(palette)
    {
    }

    QString id;
    QString label;
    theme::Palette palette;
    std::optional<QString> hint;
    float height = 32;
    bool on_air = false;
    bool primary = false;
    bool danger = false;
    bool disabled = false;
    std::function<void()> on_click;
};

// The colours and type a button is drawn with.
struct PushButtonLook {
    theme::Hsla fill;
    theme::Hsla label;
    theme::Hsla hint;
    theme::Hsla pressed_fill;
    int label_px = 13;
    int padding = 14;
    int weight = 500;
    bool operator==(const PushButtonLook&) const = default;
};

PushButtonLook look_of(const PushButton& button);

class PushButtonWidget : public Control {
public:
    explicit PushButtonWidget(QWidget* parent = nullptr);

    void sync(PushButton button);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(QPoint point) override;

private:
    PushButton button_;
};

} // namespace kelvra::views
