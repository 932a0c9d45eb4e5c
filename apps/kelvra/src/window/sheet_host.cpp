/*
 * Keeps at most one widget per sheet slot under the root, building it on open, deleting it on
 * close and restacking children into slot order. The QPointer slots read null if a sheet is
 * destroyed elsewhere, so the next open sync builds it again.
 */
#include "window/sheet_host.hpp"

#include <QTimer>
#include <QToolTip>

namespace kelvra::views {

SheetHost::SheetHost(QWidget& root)
    : root_(root)
{
}

void SheetHost::sync(SheetSlot slot, bool open, const std::function<QWidget*(QWidget& root)>& build)
{
    auto& child = children_[static_cast<std::size_t>(slot)];
    if (!open) {
        delete child.data();
        child = nullptr;
        return;
    }
    if (child)
        return;
    child = build(root_);
    child->show();
    restack();
    // Timer, Setup and Shell neither count as openings nor hide the tooltip.
    if (slot == SheetSlot::Timer || slot == SheetSlot::Setup || slot == SheetSlot::Shell)
        return;
    ++openings_;
    // The tooltip of the control that opened the sheet would stay over it.
    QTimer::singleShot(0, &root_, [] { QToolTip::hideText(); });
}

QWidget* SheetHost::child(SheetSlot slot) const
{
    return children_[static_cast<std::size_t>(slot)].data();
}

// Raising each open child in array order leaves the highest slot in front, so a newly built sheet
// lands at its slot's depth, not simply on top.
void SheetHost::restack()
{
    for (const auto& child : children_) {
        if (child)
            child->raise();
    }
}

} // namespace kelvra::views
