/*
 * Small widget helpers for the live panels. They cover plain-text labels, setting a palette text
 * colour, a rounded Card with an optional left bar, and FlowRow, which wraps its visible children
 * into lines. A pass re-activates nested layouts, and two calls send a command and then focus the
 * main view unless text is being edited.
 */
#include "views/live/live_widgets.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvra::views {

QLabel* plain_label(int pixel_size, int weight, QWidget* parent, bool wraps)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui_font(pixel_size, weight));
    label->setWordWrap(wraps);
    label->setMinimumWidth(0);
    // Non-wrapping labels get an Ignored horizontal policy, so long text can shrink below its
    // natural width instead of widening the panel.
    label->setSizePolicy(wraps ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void set_text_colour(QWidget& widget, const theme::Hsla& colour)
{
    QPalette colours = widget.palette();
    if (colours.color(QPalette::WindowText) == colour.color())
        return;
    colours.setColor(QPalette::WindowText, colour.color());
    widget.setPalette(colours);
}

Card::Card(QWidget* parent)
    : QWidget(parent)
{
}

void Card::sync(const theme::Hsla& fill, std::optional<theme::Hsla> border, double radius, std::optional<theme::Hsla> left_bar)
{
    fill_ = fill;
    border_ = border;
    radius_ = radius;
    left_bar_ = left_bar;
    update();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (border_)
        fill_bordered(painter, box, radius_, fill_, *border_);
    else
        fill_rounded(painter, box, radius_, fill_);
    if (!left_bar_)
        return;
    QPainterPath clip;
    clip.addRoundedRect(box, radius_, radius_);
    painter.setClipPath(clip);
    // The bar is a 3 px strip at the left edge, clipped to the rounded box so that it follows the
    // corners.
    painter.fillRect(QRectF(0, 0, 3, height()), left_bar_->color());
}

FlowRow::FlowRow(int gap, QWidget* parent)
    : QWidget(parent)
    , gap_(gap)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FlowRow::place(int width, bool move) const
{
    const QMargins margins = contentsMargins();
    const int right = width - margins.right();
    int x = margins.left();
    int y = margins.top();
    int line_height = 0;
    for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        const QSize size = child->sizeHint();
        // A child wider than the content width is narrowed to fit. A child at the start of a line
        // never wraps, so each line holds at least one child.
        const int child_width = std::min(size.width(), right - margins.left());
        // Example: width 300, no margins, gap 8 and children 120 wide. The first two sit at x 0
        // and 128; the third would end at 376, past 300, so it moves to x 0 on the next line.
        if (x > margins.left() && x + child_width > right) {
            x = margins.left();
            y += line_height + gap_;
            line_height = 0;
        }
        if (move)
            child->setGeometry(x, y, child_width, size.height());
        x += child_width + gap_;
        line_height = std::max(line_height, size.height());
    }
    return y + line_height + margins.bottom();
}

int FlowRow::heightForWidth(int width) const
{
    return place(width, false);
}

QSize FlowRow::sizeHint() const
{
    // Widths under 200 are measured as 200, so a row that has not yet been laid out does not
    // report a very tall height.
    return {width(), heightForWidth(std::max(width(), 200))};
}

void FlowRow::arrange()
{
    place(width(), true);
    updateGeometry();
}

void FlowRow::resizeEvent(QResizeEvent*)
{
    place(width(), true);
}

void settle_layouts(QWidget& root)
{
    const auto widgets = root.findChildren<QWidget*>();
    // findChildren lists each widget before its descendants, so walking the list backwards
    // activates inner layouts before the layouts that hold them. Hidden widgets are skipped.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        if (auto* layout = (*it)->layout(); layout && !(*it)->isHidden()) {
            layout->invalidate();
            layout->activate();
        }
    }
    if (auto* layout = root.layout()) {
        layout->invalidate();
        layout->activate();
    }
}

void act_then_focus(OperatorCalls& calls, const appcore::Command& command, bool editing_text)
{
    calls.act(command);
    if (!editing_text)
        calls.focus_main();
}

void dispatch_then_focus(OperatorCalls& calls, const appcore::Command& command, bool editing_text)
{
    calls.dispatch(command);
    if (!editing_text)
        calls.focus_main();
}

} // namespace kelvra::views
