#pragma once

// The two controls that edit a boolean. Neither stores the new value: each
// calls `on_change` with the negation of what it was synced with.

#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QString>

#include <functional>
#include <optional>

namespace kelvra::views {

struct Checkbox {
    Checkbox() = default;
    Checkbox(QString id, bool checked, const theme::Palette& palette)
        : id(std::move(id))
        , checked(checked)
        , palette(palette)
    {
    }

    QString id;
    bool checked = false;
    theme::Palette palette;
    bool disabled = false;
    std::optional<QString> label;
    std::function<void(bool)> on_change;
};

struct Switch {
    Switch() = default;
    Switch(QString id, bool on, const theme::Palette& palette)
        : id(std::move(id))
        , on(on)
        , palette(palette)
    {
    }

    QString id;
    bool on = false;
    theme::Palette palette;
    bool disabled = false;
    std::function<void(bool)> on_change;
};

class CheckboxWidget : public Control {
public:
    explicit CheckboxWidget(QWidget* parent = nullptr);

    void sync(Checkbox checkbox);
    QSize sizeHint() const override;
    // Where the 16 px box is drawn.
    static QRect box_rect(int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(QPoint point) override;

private:
    Checkbox checkbox_;
};

class SwitchWidget : public Control {
public:
    explicit SwitchWidget(QWidget* parent = nullptr);

    void sync(Switch control);
    QSize sizeHint() const override;
    QRect thumb_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(QPoint point) override;

private:
    Switch switch_;
};

} // namespace kelvra::views
