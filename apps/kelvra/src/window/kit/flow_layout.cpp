/*
 * Lays items left to right and starts a new line when the next item would overflow the width.
 * arrange does both the measuring for heightForWidth and the placing for setGeometry, so the
 * reported height always matches what is laid out. The layout owns its items and deletes them when
 * destroyed.
 */
#include "window/kit/flow_layout.hpp"

#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace kelvra::views {

FlowLayout::FlowLayout(int gap, QWidget* parent)
    : QLayout(parent)
    , gap_(gap)
    , centred_()
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) shrinks the list each time and returns null once it is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    // The hint is only the largest single item, so the layout may be given a width as small as one
    // item per line.
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

namespace {

// An item's size on its line: its width as it hints, and the height it
// needs at that width.
QSize placed_size(const QLayoutItem& item)
{
    const QSize hint = item.sizeHint();
    return item.hasHeightForWidth() ? QSize(hint.width(), item.heightForWidth(hint.width())) : hint;
}

} // namespace

int FlowLayout::arrange(const QRect& outer, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect rect = outer.marginsRemoved(margins);
    struct Line {
        std::vector<std::pair<QLayoutItem*, QSize>> items;
        int width = 0;
        int height = 0;
    };
    std::vector<Line> lines(1);
    for (QLayoutItem* item : items_) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize size = placed_size(*item);
        Line* line = &lines.back();
        // An item starts a new line only when the line already holds something, so an item wider
        // than the rect sits alone on its own line. With width 100, gap 8 and items 40 wide, the
        // first two make 88 and the third would make 136, so it wraps.
        if (!line->items.empty() && line->width + gap_ + size.width() > rect.width()) {
            lines.emplace_back();
            line = &lines.back();
        }
        line->width += (line->items.empty() ? 0 : gap_) + size.width();
        line->height = std::max(line->height, size.height());
        line->items.emplace_back(item, size);
    }
    int used = 0;
    for (const Line& line : lines)
        used += line.height;
    used += gap_ * static_cast<int>(lines.size() - 1);
    if (apply) {
        int y = rect.y();
        if (centred_ & Qt::Vertical)
            y += std::max(0, (rect.height() - used) / 2);
        for (const Line& line : lines) {
            int x = rect.x();
            if (centred_ & Qt::Horizontal)
                x += std::max(0, (rect.width() - line.width) / 2);
            for (const auto& [item, size] : line.items) {
                const int top = centred_ & Qt::Vertical ? y + (line.height - size.height()) / 2 : y;
                item->setGeometry(QRect(QPoint(x, top), size));
                x += size.width() + gap_;
            }
            y += line.height + gap_;
        }
    }
    return used + margins.top() + margins.bottom();
}

} // namespace kelvra::views
