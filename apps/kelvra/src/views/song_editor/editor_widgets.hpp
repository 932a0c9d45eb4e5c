#pragma once

// Small pieces the song editor's screen and the arrangement controls build
// from: plain-text labels in a palette colour, a rounded box that reports
// clicks, and the painted pill of the live panels under an element id.

#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

namespace kelvra::views::song_editor {

inline QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

// A label as wide as its text (or wrapping), never shown as rich text.
QLabel* text_label(const QString& text, int px, int weight, const theme::Hsla& colour, QWidget* parent,
    bool wraps = false);

// Adds `child` to `to`'s box layout.
void add(QWidget* to, QWidget* child, int stretch = 0);

PillWidget* pill_widget(Pill pill, QWidget* parent);

// A section's label as a small chip (semibold on `fill`).
Pill label_chip(const QString& text, const theme::Hsla& fill, const theme::Hsla& colour, int px);
// A 26 px toolbar button in the text colour, tinted while active, hovered or pressed.
Pill toolbar_button(const QString& id, bool active, const QString& tooltip, const theme::Palette& palette);

// A rounded box that runs `on_click` when the left button is released on it.
class ClickCard : public Card {
public:
    std::function<void()> on_click;
    using Card::Card;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}
