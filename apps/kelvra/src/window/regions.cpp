/*
 * Maps each RegionName to its text name and builds the ten Region widgets that redraw on demand. A
 * notify marks a region stale and queues a single zero-delay render however many notifies arrive
 * in one turn. That render runs only if the region is visible; otherwise showEvent catches up
 * later. Each render hands the persistent body, the calls and a fresh palette to the RenderFn, or
 * clears the body once the owner is gone.
 */
#include "window/regions.hpp"

#include <QHBoxLayout>
#include <QTimer>

namespace kelvra::region {
namespace {

// Indexed by the enum's value, so the order here must match RegionName's; the static_assert only
// checks the count.
constexpr std::string_view names[] = {
    "sidebar",
    "show_center",
    "audience",
    "stage",
    "program",
    "bible",
    "empty",
    "song_editor",
    "canvas_editor",
    "shell",
};
static_assert(std::size(names) == region_count);

} // namespace

std::string_view region_name(RegionName name)
{
    return names[static_cast<std::size_t>(name)];
}

Region::Region(RegionName name, QPointer<QObject> owner, views::OperatorCalls& calls,
    std::function<theme::Palette()> palette, bool count_renders, QWidget* parent)
    : QWidget(parent)
    , name_(name)
    , owner_(std::move(owner))
    , calls_(calls)
    , palette_(std::move(palette))
    , count_renders_(count_renders)
    , body_(new QWidget(this))
{
    // The size is passed explicitly, so the name does not depend on a terminating null after the
    // string_view.
    setObjectName(QString::fromLatin1(region_name(name).data(), qsizetype(region_name(name).size())));
    body_->setObjectName(objectName() + QStringLiteral("-body"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(body_);
}

void Region::set_render(RenderFn render)
{
    render_ = std::move(render);
    // Notifying here means a newly set RenderFn fills the body on the next turn of the event loop.
    notify();
}

void Region::notify()
{
    stale_ = true;
    if (queued_)
        return;
    // queued_ swallows repeat notifies until the timer fires; three notifies in one turn give one
    // render.
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        if (isVisible())
            render();
    });
}

void Region::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a region left stale by a notify renders on show; one shown with nothing new keeps its
    // body as it is.
    if (stale_)
        render();
}

void Region::render()
{
    stale_ = false;
    // Counts one per render under the region's name; the string copy is the key that operator[]
    // inserts.
    if (count_renders_)
        ++frame_timing::REGIONS[std::string(name())];
    // QPointer reads null once the owner is destroyed, so the body's direct children and its
    // layout are deleted and the region shows nothing.
    if (!owner_) {
        // The Operator is gone: an empty region, and nothing to report.
        qDeleteAll(body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        delete body_->layout();
        return;
    }
    if (render_)
        render_(*body_, calls_, palette_());
}

Regions::Regions(QObject& owner, views::OperatorCalls& calls, std::function<theme::Palette()> palette,
    bool count_renders, QWidget& parent)
{
    for (std::size_t i = 0; i < region_count; ++i) {
        // Each Region is a Qt child of parent, which deletes it; regions_ only keeps the pointers
        // for lookup by name.
        regions_[i] = new Region(static_cast<RegionName>(i), QPointer<QObject>(&owner), calls, palette,
            count_renders, &parent);
    }
}

void Regions::notify_all()
{
    for (auto* region : regions_)
        region->notify();
}

} // namespace kelvra::region
