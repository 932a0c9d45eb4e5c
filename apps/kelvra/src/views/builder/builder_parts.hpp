#pragma once

// Small pieces the builder's views share: plain-text labels, boxes, lines
// that take a click, and taking a replaced part out of the view.

#include "window/kit/palette.hpp"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;

namespace kelvra::views::builder {

inline QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A plain-text label in the builder's type and a palette colour.
QLabel* label(const QString& text, int px, int weight, const theme::Hsla& colour, QWidget* parent);

// Takes a replaced part out of the view at once and deletes it once the
// event in hand is done (it may be its own click that replaced it).
void retire(QWidget* widget);

// A rounded box with a fill and an optional border around its children.
class Box : public QWidget {
public:
    Box(theme::Hsla fill, std::optional<theme::Hsla> border, double radius, QWidget* parent);
    void set_colours(theme::Hsla fill, std::optional<theme::Hsla> border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    theme::Hsla fill_;
    std::optional<theme::Hsla> border_;
    double radius_;
};

// A line that runs its handler when clicked (buttons inside it take their
// own clicks), with an optional 1 px separator along its top.
class ClickLine : public QWidget {
public:
    ClickLine(std::function<void()> click, QWidget* parent);

    std::optional<theme::Hsla> separator;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> click_;
};

}
