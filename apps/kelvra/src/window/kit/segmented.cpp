/*
 * Draws a row of equal segments inside a rounded track and turns clicks into on_change calls. sync
 * takes a whole Segmented description. segment_rect divides the current width, and hit testing,
 * painting and hover tracking all go through it. Hover is kept only for pickable segments, which
 * excludes the selected one and any listed as disabled. The widget never changes its own
 * selection.
 */
#include "window/kit/segmented.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvra::views {
namespace {

constexpr int inset = 2;
constexpr int gap = 2;
constexpr int segment_padding = 10;
constexpr double track_radius = 7;
constexpr double segment_radius = 5;
constexpr int label_px = 12;

} // namespace

SegmentedWidget::SegmentedWidget(QWidget* parent)
    : Control(parent)
{
    // Mouse tracking delivers move events without a pressed button, so hover and the cursor update
    // as the pointer passes.
    setMouseTracking(true);
}

void SegmentedWidget::sync(Segmented picker)
{
    picker_ = std::move(picker);
    setObjectName(picker_.id);
    set_interactive(true);
    unsetCursor(); // the cursor follows the segment under the pointer
    setFixedHeight(qRound(picker_.height));
    updateGeometry();
    update();
}

QSize SegmentedWidget::sizeHint() const
{
    int widest = 0;
    for (const auto& label : picker_.labels)
        widest = std::max(widest, text_width(ui_font(label_px, 600), {label}));
    const int count = static_cast<int>(picker_.labels.size());
    // Every segment is as wide as the widest label. Example: 3 labels with a widest of 40 give 2*2
    // + 3*(40+20) + 2*2 = 188.
    const int width = 2 * inset + count * (widest + 2 * segment_padding) + std::max(0, count - 1) * gap;
    return {width, qRound(picker_.height)};
}

QRect SegmentedWidget::segment_rect(std::size_t index) const
{
    const int count = static_cast<int>(picker_.labels.size());
    if (count == 0)
        return {};
    // Each segment takes an equal share of the track and gives the gap after it.
    const int span = width() - 2 * inset + gap;
    const int i = static_cast<int>(index);
    // Integer division spreads the leftover pixels over the segments. Example: width 100 with 3
    // labels gives a span of 98, lefts 2, 34 and 67, rights 32, 65 and 98, so the widths are 30,
    // 31 and 31, and the last one ends at the inset.
    const int left = inset + i * span / count;
    const int right = inset + (i + 1) * span / count - gap;
    return QRect(left, inset, right - left, height() - 2 * inset);
}

std::optional<std::size_t> SegmentedWidget::segment_at(QPoint point) const
{
    // The gaps between segments belong to no segment, so a point in a gap yields nothing.
    for (std::size_t i = 0; i < picker_.labels.size(); ++i) {
        if (segment_rect(i).contains(point))
            return i;
    }
    return std::nullopt;
}

bool SegmentedWidget::pickable(std::size_t index) const
{
    // The selected segment is never pickable, so clicking it again does not call on_change; when
    // nothing is selected, this test is false for every index.
    if (picker_.selected == index)
        return false;
    return std::ranges::find(picker_.disabled, index) == picker_.disabled.end();
}

void SegmentedWidget::paintEvent(QPaintEvent*)
{
    const auto& p = picker_.palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fill_rounded(painter, QRectF(rect()), track_radius, p.control);

    for (std::size_t i = 0; i < picker_.labels.size(); ++i) {
        const QRect segment = segment_rect(i);
        // Comparing the optional with i is false when nothing is selected, so no segment is lifted
        // then.
        const bool selected = picker_.selected == i;
        auto colour = p.text_muted;
        if (selected) {
            draw_lift(painter, segment, segment_radius);
            fill_rounded(painter, QRectF(segment), segment_radius, p.raised);
            colour = p.text;
        } else if (!pickable(i)) {
            colour = p.text_faint;
        } else if (hovered_ == i) {
            colour = p.text;
        }
        painter.setFont(ui_font(label_px, selected ? 600 : 400));
        painter.setPen(colour.color());
        draw_text(painter, segment.adjusted(segment_padding, 0, -segment_padding, 0), Qt::AlignCenter,
            {picker_.labels[i]});
    }
}

void SegmentedWidget::mouseMoveEvent(QMouseEvent* event)
{
    const auto segment = segment_at(event->position().toPoint());
    // The selected and disabled segments get neither the pointing cursor nor the hover highlight.
    const auto hovered = segment && pickable(*segment) ? segment : std::nullopt;
    if (hovered)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // Repaints only when the hovered segment changes, not on every pointer move.
    if (hovered != hovered_) {
        hovered_ = hovered;
        update();
    }
    Control::mouseMoveEvent(event);
}

void SegmentedWidget::leaveEvent(QEvent* event)
{
    // No move events arrive once the pointer is outside, so hover must be cleared here or the last
    // segment would stay highlighted.
    hovered_.reset();
    unsetCursor();
    update();
    Control::leaveEvent(event);
}

void SegmentedWidget::clicked(QPoint point)
{
    // pickable is checked again at click time, so a click on the selected segment, a disabled
    // segment or a gap does nothing.
    const auto segment = segment_at(point);
    // A copy runs: the pick may sync this picker with a new action.
    if (const auto on_change = picker_.on_change; segment && pickable(*segment) && on_change)
        on_change(*segment);
}

} // namespace kelvra::views
