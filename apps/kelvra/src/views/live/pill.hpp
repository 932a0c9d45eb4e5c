#pragma once

// The live panels' painted box: chips, pills, small buttons, cue and layout
// rows, key caps and status lines are all one row of optional parts (icon,
// dot, text, hint, key cap, trailing icon) in a rounded box, painted in one
// paint event. Every text is drawn as plain text and cut with an ellipsis.

#include "window/kit/icons.hpp"
#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QString>

#include <functional>
#include <optional>

namespace kelvra::views {

inline constexpr double fully_rounded = 9999;

struct Pill {
    QString id;
    QString text;
    theme::Hsla fill{0, 0, 0, 0};
    std::optional<theme::Hsla> hover_fill;
    std::optional<theme::Hsla> pressed_fill;
    std::optional<theme::Hsla> border;
    bool dashed = false;
    theme::Hsla text_colour;
    int font_px = 11;
    int weight = 400;
    bool tabular = false;
    int height = 28;
    int pad_left = 12;
    int pad_right = 12;
    double radius = 6;
    int gap = 8;
    std::optional<theme::Hsla> dot;
    int dot_size = 8;
    Icon icon = Icon::None;
    theme::Hsla icon_colour;
    int icon_size = 14;
    std::optional<QString> hint;
    theme::Hsla hint_colour;
    std::optional<QString> keycap;
    theme::Hsla keycap_fill;
    theme::Hsla keycap_border;
    theme::Hsla keycap_text;
    Icon trailing_icon = Icon::None;
    theme::Hsla trailing_colour;
    int trailing_size = 10;
    bool centred = false;     // the parts centred in a box wider than they need
    bool text_grows = false;  // the text takes the room left, pushing what follows to the end
    double opacity = 1;
    double hover_opacity = 1;
    double pressed_opacity = 1;
    bool arrow_cursor = false; // clickable, but drawn without the pointing hand
    QString tooltip;
    QString accessible_name;
    std::function<void()> on_click;

    // The width all parts need, paddings included.
    int natural_width() const;
};

// A line of text without a box: no paddings, 8 px taller than its text.
Pill text_line(const QString& text, int pixel_size, int weight, const theme::Hsla& colour);

class PillWidget : public Control {
public:
    explicit PillWidget(QWidget* parent = nullptr);

    void sync(Pill pill);
    const Pill& pill() const { return pill_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(QPoint point) override;

private:
    Pill pill_;
};

} // namespace kelvra::views
