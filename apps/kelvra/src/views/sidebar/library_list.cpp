/*
 * Keeps a scroll list of many lines while creating widgets, through the builder callback, only for
 * the lines that reach into the viewport. Each line built is measured and its real height stored;
 * lines not yet seen count at the estimated height, so the scroll range is approximate until they
 * are built. lay_out is the one place where widgets are built, placed and discarded, and it runs
 * on resize, scroll, layout requests and after replace or refresh. An application-wide event
 * filter notes presses inside the viewport so that rebuilding waits for the button's release.
 */
#include "views/sidebar/library_list.hpp"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <numeric>
#include <utility>

namespace kelvra::views::sidebar {
namespace {

// A line may be going away from inside its own click, so it is deleted on
// the next turn of the event loop; it leaves the list at once.
void discard(QWidget* line)
{
    line->hide();
    line->setParent(nullptr);
    line->deleteLater();
}

}

VirtualList::VirtualList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(estimated_height);
    // Installed on the whole application, not the viewport, because the release that ends a hold
    // can go to any widget, such as the drop target of a drag.
    qApp->installEventFilter(this);
}

VirtualList::~VirtualList()
{
    // Removing the filter keeps the application from calling into a list that is being destroyed.
    qApp->removeEventFilter(this);
}

bool VirtualList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && viewport()->isAncestorOf(static_cast<QWidget*>(watched)))
        held_ = true;
    // Any release ends the hold: after a drag it comes to the window.
    if (event->type() == QEvent::MouseButtonRelease && held_) {
        held_ = false;
        if (auto run = std::exchange(held_back_, nullptr))
            QTimer::singleShot(0, this, run);
    }
    return false;
}

void VirtualList::replace(std::size_t count, bool from_top)
{
    if (held_) {
        // Only the latest held-back call is kept, so a replace overwrites any refresh that waited
        // earlier.
        held_back_ = [this, count, from_top] { replace(count, from_top); };
        return;
    }
    for (auto& [index, widget] : built_)
        discard(widget);
    built_.clear();
    // Every line goes back to the estimated 28 px and counts as unmeasured: 100 lines give 2800
    // px, plus 8 px of padding, until they are built.
    heights_.assign(count, estimated_height);
    measured_.assign(count, false);
    if (from_top)
        verticalScrollBar()->setValue(0);
    update_range();
    lay_out();
}

void VirtualList::refresh()
{
    if (held_) {
        // A replacement held back already builds every line anew.
        if (!held_back_)
            held_back_ = [this] { refresh(); };
        return;
    }
    for (auto& [index, widget] : built_)
        discard(widget);
    built_.clear();
    lay_out();
}

int VirtualList::scroll_offset() const
{
    return verticalScrollBar()->value();
}

int VirtualList::line_top(std::size_t index) const
{
    // Sums the heights before `index`, clamped to the line count; lines not yet measured add their
    // estimated 28 px.
    return std::accumulate(heights_.begin(), heights_.begin() + static_cast<std::ptrdiff_t>(std::min(index, heights_.size())), 0);
}

int VirtualList::total_height() const
{
    return std::accumulate(heights_.begin(), heights_.end(), 0) + bottom_padding;
}

void VirtualList::update_range()
{
    const int page = viewport()->height();
    verticalScrollBar()->setPageStep(page);
    // For example, a total of 2808 px in a 500 px viewport gives a scroll range of 0 to 2308.
    // Content shorter than the viewport gives 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, total_height() - page));
}

void VirtualList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    update_range();
    lay_out();
}

void VirtualList::scrollContentsBy(int, int)
{
    lay_out();
}

bool VirtualList::viewportEvent(QEvent* event)
{
    // A line whose content changed size is measured again.
    if (event->type() == QEvent::LayoutRequest)
        lay_out();
    return QAbstractScrollArea::viewportEvent(event);
}

void VirtualList::lay_out()
{
    // The guard stops re-entry, because placing and showing lines can post layout requests that
    // come back here through viewportEvent. Nothing is built before a builder is set.
    if (laying_out_ || !builder_)
        return;
    laying_out_ = true;
    const int width = viewport()->width();
    const int top = scroll_offset();
    const int bottom = top + viewport()->height();
    std::map<std::size_t, QWidget*> keep;
    int y = 0;
    for (std::size_t index = 0; index < heights_.size() && y < bottom; ++index) {
        // A line above the view is skipped only once it has been measured. An unmeasured one is
        // built anyway so its real height replaces the estimate and the lines below it land in the
        // right place.
        if (y + heights_[index] <= top && measured_[index]) {
            y += heights_[index];
            continue;
        }
        QWidget* line = nullptr;
        if (const auto found = built_.find(index); found != built_.end()) {
            line = found->second;
            // Erasing reused lines from built_ leaves in it only those that dropped out of view,
            // and those are discarded after the loop.
            built_.erase(found);
        } else {
            line = builder_(index);
            line->setParent(viewport());
        }
        // heightForWidth lets wrapping lines, such as the word-wrapped empty note, grow to fit the
        // viewport width.
        const int height = line->hasHeightForWidth() ? line->heightForWidth(width) : line->sizeHint().height();
        heights_[index] = std::max(0, height);
        measured_[index] = true;
        if (y + heights_[index] <= top) {
            // Measured and found to lie above the view after all.
            discard(line);
            y += heights_[index];
            continue;
        }
        // Placed relative to the viewport, so a line starting at list position 300 with a scroll
        // of 280 sits 20 px from the viewport's top.
        line->setGeometry(0, y - top, width, heights_[index]);
        line->show();
        keep.emplace(index, line);
        y += heights_[index];
    }
    for (auto& [index, widget] : built_)
        discard(widget);
    built_ = std::move(keep);
    // Measuring may have changed the total height, so the scroll range is recomputed after each
    // pass.
    update_range();
    laying_out_ = false;
}

}
