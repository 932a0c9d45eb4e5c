#pragma once

// Pieces the Bible panel's views share: UTF-8 text as Qt text, plain labels,
// the serif face of verses, and a box that is outlined or filled while the
// pointer is over it and acts on a click.

#include "window/kit/palette.hpp"
#include "window/kit/text.hpp"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>

namespace kelvra::views::bible {

// A plain-text label in `font` and `colour`.
QLabel* plain_label(const QString& text, const QFont& font, const theme::Hsla& colour);

// The serif face of verses, at a pixel size.
QFont verse_font(int pixel_size, int weight = 400);

// A box that knows whether the pointer is over it and runs `on_click` for a
// left click released over it; the click goes no further.
class HoverClick : public QWidget {
public:
    std::function<void()> on_click;

protected:
    bool hovered() const { return hovered_; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace kelvra::views::bible
