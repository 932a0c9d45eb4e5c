#pragma once

// Pieces the live panels share: plain-text labels, painted cards, a row that
// wraps, and the two roads a command takes from a click.

#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"

#include <QLabel>
#include <QWidget>

#include <optional>

namespace kelvra::views {

// A label that always shows its text as plain text.
QLabel* plain_label(int pixel_size, int weight, QWidget* parent, bool wraps = false);
void set_text_colour(QWidget& widget, const theme::Hsla& colour);

// A rounded box with an optional border and an optional bar down its left edge.
class Card : public QWidget {
public:
    explicit Card(QWidget* parent = nullptr);

    void sync(const theme::Hsla& fill, std::optional<theme::Hsla> border, double radius, std::optional<theme::Hsla> left_bar = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    theme::Hsla fill_;
    std::optional<theme::Hsla> border_;
    std::optional<theme::Hsla> left_bar_;
    double radius_ = 8;
};

// Lays its children out left to right, wrapping onto new lines.
class FlowRow : public QWidget {
public:
    FlowRow(int gap, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Places the children for the current width.
    void arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool move) const;

    int gap_;
};

// Lays out `root` at once after a sync changed the sizes its parts want:
// inner layouts first, so each outer one sees its parts' new sizes. Left to
// the event loop, every level of nesting would cost a frame.
void settle_layouts(QWidget& root);

// The click's end: the command through `act` (or `dispatch`), then the main
// focus back unless text is being edited in place.
void act_then_focus(OperatorCalls& calls, const appcore::Command& command, bool editing_text);
void dispatch_then_focus(OperatorCalls& calls, const appcore::Command& command, bool editing_text);

} // namespace kelvra::views
