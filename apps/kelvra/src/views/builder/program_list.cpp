/*
 * Shows the running order as a flat list of items (insert marker, heading, entry, end drop box),
 * and the Header and Entry items point by index into the rows of a shared ProgramView. The model
 * keeps those items and that view, and a delegate paints every row from them, adding the list's
 * hover and drop state. ProgramListView hit-tests the mouse, keyboard and drags against the part
 * rectangles that row painting lays out, and passes every click and drop outward through its
 * ListActions callbacks. update must get the items and the view that they index in the same call,
 * so that row_of stays in step.
 */
#include "views/builder/program_list.hpp"

#include "views/builder/row_painting.hpp"
#include "views/sidebar/dragging.hpp"
#include "views/sidebar/drops.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

namespace kelvra::views::builder {

int ProgramListModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: only the invisible root has children; each item is one row.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ProgramListModel::data(const QModelIndex&, int) const
{
    // The delegate paints every row straight from the items and the view, so the model gives Qt no
    // display data.
    return {};
}

bool ProgramListModel::update(std::vector<ListItem> items, std::shared_ptr<const ProgramView> view,
    const model::ItemId& service)
{
    // With no view yet, or with another service, rows are not spliced against an unrelated list; a
    // full reset is done and true is returned, the only case that reports a reset.
    if (!view_ || service_ != service) {
        beginResetModel();
        items_ = std::move(items);
        view_ = std::move(view);
        service_ = service;
        endResetModel();
        return true;
    }
    view_ = std::move(view);
    // splice_of reports one contiguous change: the first differing position, how many old items go
    // and how many new ones come in at it.
    const auto change = splice_of(items_, items);
    if (!change) {
        // The rows may still read differently (a new title): repaint them.
        if (!items_.empty())
            emit dataChanged(index(0), index(static_cast<int>(items_.size()) - 1));
        return false;
    }
    const int at = static_cast<int>(change->at);
    if (change->removed > 0) {
        // Removal and insertion share the same start: with old [A,B,C] and new [A,X,Y,C], at is 1,
        // one item is removed and two are inserted, which gives the view rows 1 and 2.
        beginRemoveRows({}, at, at + static_cast<int>(change->removed) - 1);
        items_.erase(items_.begin() + at, items_.begin() + at + static_cast<std::ptrdiff_t>(change->removed));
        endRemoveRows();
    }
    if (change->inserted > 0) {
        beginInsertRows({}, at, at + static_cast<int>(change->inserted) - 1);
        // Inserted items are taken from the new list at the same positions, so items_ already
        // matches the new length before being replaced.
        items_.insert(items_.begin() + at, items.begin() + at, items.begin() + at + static_cast<std::ptrdiff_t>(change->inserted));
        endInsertRows();
    }
    // Replacing the whole list also takes up items whose content changed outside the spliced
    // range; the dataChanged that follows repaints all of them.
    items_ = std::move(items);
    if (!items_.empty())
        emit dataChanged(index(0), index(static_cast<int>(items_.size()) - 1));
    return false;
}

const ProgramRow* ProgramListModel::row_of(const ListItem& item) const
{
    // Insert and End items have no program row; their item.row is not read.
    if (!view_ || (item.kind != ListItem::Kind::Header && item.kind != ListItem::Kind::Entry))
        return nullptr;
    // A stale item whose row lies beyond the current view yields nullptr, and every caller skips
    // such items.
    return item.row < view_->rows.size() ? &view_->rows[item.row] : nullptr;
}

namespace {

// Sizes and paints each row from the view's item list and not from model data; rows outside that
// list get an empty size and no painting.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(ProgramListView& view)
        : QStyledItemDelegate(&view)
        , view_(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const auto& items = view_.list().items();
        const auto at = static_cast<std::size_t>(index.row());
        if (at >= items.size())
            return {};
        const ProgramRow* row = view_.list().row_of(items[at]);
        // The width is nominal because the list has no horizontal scroll bar and stretches rows;
        // the height depends on the item kind, and item_height is also told whether the row is
        // entry 0.
        return { 100, item_height(items[at], row && row->index == 0) };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& items = view_.list().items();
        const auto at = static_cast<std::size_t>(index.row());
        if (at >= items.size())
            return;
        const ListItem& item = items[at];
        RowLook look { view_.palette(), view_.focus_on_main(), view_.show_summary() };
        // Hover and drop marks are kept by the view as item positions, so they are compared with
        // this row's position.
        look.hovered = view_.hovered_item() == at;
        look.drop_line = view_.drop_item() == at;
        // The painter is saved and restored around the kind-specific painting so that pen and
        // brush changes do not leak into the next row.
        painter->save();
        switch (item.kind) {
        case ListItem::Kind::Insert:
            paint_insert(*painter, option.rect, look);
            break;
        case ListItem::Kind::Header:
            if (const ProgramRow* row = view_.list().row_of(item)) {
                // A heading shows its section add button only while hovered.
                look.section_add_shown = look.hovered;
                paint_header(*painter, option.rect, item, *row, look);
            }
            break;
        case ListItem::Kind::Entry:
            if (const ProgramRow* row = view_.list().row_of(item)) {
                const auto point = view_.hover_point();
                // The gap above an entry lights up only while the pointer is inside that gap, not
                // anywhere on the row.
                look.gap_hovered = look.hovered && point && entry_parts(option.rect).gap.contains(*point);
                paint_entry(*painter, option.rect, *row, look);
            }
            break;
        case ListItem::Kind::End:
            paint_drop(*painter, option.rect, look);
            break;
        }
        painter->restore();
    }

private:
    ProgramListView& view_;
};

}

ProgramListView::ProgramListView(ListActions actions, QWidget* parent)
    : QListView(parent)
    , actions_(std::move(actions))
    , model_(this)
{
    setObjectName(QStringLiteral("program-rows"));
    // The model is a member, so the view owns it and it lives as long as the view.
    setModel(&model_);
    setItemDelegate(new RowDelegate(*this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are never selected; focus and hover are drawn by the delegate, and clicks are handled
    // by hand in the mouse handlers below.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Tracking is needed so that mouseMoveEvent sees moves with no button down and can keep hover
    // and the cursor current.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // DropOnly: drags out of the list are started by hand in mouseMoveEvent, not by Qt's item
    // dragging.
    setDragDropMode(QAbstractItemView::DropOnly);
    setViewportMargins(0, 10, 0, 0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void ProgramListView::set_look(const theme::Palette& palette, bool focus_on_main, bool show_summary)
{
    palette_ = palette;
    focus_on_main_ = focus_on_main;
    show_summary_ = show_summary;
    // Only a repaint is needed, because RowDelegate reads these values from the view on each
    // paint.
    viewport()->update();
}

std::size_t ProgramListView::entries() const
{
    // Counts program rows, not list items; with no view it is 0, which drops use as the position
    // after the last entry.
    return model_.view() ? model_.view()->rows.size() : 0;
}

std::optional<std::size_t> ProgramListView::item_of_entry(std::size_t entry) const
{
    const auto& items = model_.items();
    // A linear scan that returns the first item whose row has the given entry index, heading or
    // entry alike; nullopt if none does, for instance while the view is unset.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (const ProgramRow* row = model_.row_of(items[i]); row && row->index == entry)
            return i;
    return std::nullopt;
}

QRect ProgramListView::element(const QString& id, std::size_t entry) const
{
    const auto& items = model_.items();
    auto rect_of = [&](std::size_t item) { return visualRect(model_.index(static_cast<int>(item))); };
    if (id == QLatin1String("program-drop") || id == QLatin1String("program-drop-template")) {
        if (items.empty())
            return {};
        // The drop box and template link are taken from the last item, which is where the end drop
        // box is expected to sit.
        const DropParts parts = drop_parts(rect_of(items.size() - 1));
        return id == QLatin1String("program-drop") ? parts.box : parts.template_link;
    }
    if (id == QLatin1String("program-insert-cancel")) {
        // Only the first Insert item found is used for the cancel button.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == ListItem::Kind::Insert)
                return insert_cancel(rect_of(i));
        return {};
    }
    const auto item = item_of_entry(entry);
    if (!item)
        return {};
    const QRect rect = rect_of(*item);
    if (items[*item].kind == ListItem::Kind::Header) {
        const HeaderParts parts = header_parts(rect, entry == 0);
        if (id == QLatin1String("program-fold"))
            return parts.fold;
        if (id == QLatin1String("program-section-add"))
            return parts.section_add;
        // The clickable title runs from the title's left edge to 40 pixels short of the section
        // add button, over the full row height; hit uses this same rectangle.
        if (id == QLatin1String("program-header-title"))
            return QRect(parts.title.left(), parts.row.top(), parts.section_add.left() - parts.title.left() - 40,
                parts.row.height());
        if (id == QLatin1String("program-header"))
            return parts.row;
        return {};
    }
    const EntryParts parts = entry_parts(rect);
    if (id == QLatin1String("program-row"))
        return parts.row.adjusted(0, 7, 0, 0);
    if (id == QLatin1String("program-gap"))
        return entry == 0 ? QRect() : parts.gap;
    return {};
}

// Maps a point to the part under it. The order of tests decides overlaps: on a heading, fold, then
// section add, then title, then the rest of the row; on an entry, the gap before the row. A point
// on no part gives a Hit whose part is None.
Hit ProgramListView::hit(QPoint at) const
{
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return {};
    const auto item = static_cast<std::size_t>(index.row());
    const ListItem& list_item = model_.items()[item];
    const QRect rect = visualRect(index);
    switch (list_item.kind) {
    case ListItem::Kind::Insert:
        if (insert_cancel(rect).contains(at))
            return { Hit::Part::InsertCancel, item, insert_cancel(rect) };
        return {};
    case ListItem::Kind::End: {
        const DropParts parts = drop_parts(rect);
        if (parts.template_link.contains(at))
            return { Hit::Part::DropTemplate, item, parts.template_link };
        if (parts.box.contains(at))
            return { Hit::Part::Drop, item, parts.box };
        return {};
    }
    case ListItem::Kind::Header: {
        const ProgramRow* row = model_.row_of(list_item);
        if (!row)
            return {};
        const HeaderParts parts = header_parts(rect, row->index == 0);
        if (parts.fold.contains(at))
            return { Hit::Part::Fold, item, parts.fold };
        if (parts.section_add.contains(at))
            return { Hit::Part::SectionAdd, item, parts.section_add };
        // Reuses element's title rectangle so that tests and clicks agree on where the title is.
        const QRect title = element(QStringLiteral("program-header-title"), row->index);
        if (title.contains(at))
            return { Hit::Part::HeadingTitle, item, title };
        if (parts.row.contains(at))
            return { Hit::Part::Row, item, parts.row };
        return {};
    }
    case ListItem::Kind::Entry: {
        const ProgramRow* row = model_.row_of(list_item);
        if (!row)
            return {};
        const EntryParts parts = entry_parts(rect);
        if (row->index != 0 && parts.gap.contains(at))
            return { Hit::Part::Gap, item, parts.gap };
        if (parts.row.contains(at))
            return { Hit::Part::Row, item, parts.row };
        return {};
    }
    }
    return {};
}

void ProgramListView::click(const Hit& hit, bool keyboard, QPoint at)
{
    const auto& items = model_.items();
    // A click on empty space or on no part of a row goes to the optional background callback, the
    // only action that is checked for being set.
    if (hit.part == Hit::Part::None) {
        if (actions_.background_clicked)
            actions_.background_clicked();
        return;
    }
    const ListItem& item = items[hit.item];
    const ProgramRow* row = model_.row_of(item);
    // From the keyboard a popover hangs from the element's bottom-left corner.
    const QPoint anchor = keyboard ? hit.rect.bottomLeft() : at;
    switch (hit.part) {
    case Hit::Part::None:
        break;
    case Hit::Part::Row:
        // Clicking a heading row's body does nothing; headings are edited through their title
        // instead.
        if (row && row->kind != EntryKind::Heading)
            actions_.row_clicked(static_cast<std::size_t>(row->index), false, keyboard);
        break;
    case Hit::Part::Gap:
        if (row)
            actions_.insert_at(static_cast<std::size_t>(row->index), anchor);
        break;
    case Hit::Part::Fold:
        if (row)
            actions_.toggle_fold(heading_key(*row));
        break;
    case Hit::Part::HeadingTitle:
        if (row)
            actions_.edit_heading(static_cast<std::size_t>(row->index), row->title);
        break;
    case Hit::Part::SectionAdd:
        // The section add button inserts at the position stored on its list item, not at the
        // heading's own index.
        actions_.insert_at(item.insert_at, anchor);
        break;
    case Hit::Part::InsertCancel:
        // Two nullopts clear the pending insert position and anchor.
        actions_.insert_at(std::nullopt, std::nullopt);
        break;
    case Hit::Part::Drop:
        actions_.open_import();
        break;
    case Hit::Part::DropTemplate:
        actions_.open_templates();
        break;
    }
}

void ProgramListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only the press point and its part are stored; the click waits for the release so that it can
    // turn into a drag instead.
    pressed_at_ = event->position().toPoint();
    pressed_ = hit(*pressed_at_);
}

void ProgramListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const std::optional<std::size_t> hovered = index.isValid() ? std::optional(static_cast<std::size_t>(index.row())) : std::nullopt;
    // Repaints only when the hovered item or the pointer point has changed, because the gap
    // highlight follows the exact point.
    if (hovered != hovered_ || hover_point_ != at) {
        hovered_ = hovered;
        hover_point_ = at;
        viewport()->update();
    }
    const Hit under = hit(at);
    viewport()->setCursor(under.part == Hit::Part::HeadingTitle ? Qt::IBeamCursor
            : under.part == Hit::Part::None                   ? Qt::ArrowCursor
                                                              : Qt::PointingHandCursor);
    if (!pressed_at_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Below the platform's drag distance the move still counts as part of a click.
    if ((at - *pressed_at_).manhattanLength() < QApplication::startDragDistance())
        return;
    const bool draggable = pressed_.part == Hit::Part::Row || pressed_.part == Hit::Part::HeadingTitle;
    // Once the distance is crossed the press is used up whether or not a drag starts, so the
    // release will not click.
    pressed_at_.reset();
    if (!draggable)
        return;
    const ProgramRow* row = model_.row_of(model_.items()[pressed_.item]);
    if (!row)
        return;
    // The drag chip shows the kind's icon.
    const Icon icon = row->kind == EntryKind::Heading ? Icon::LetterT
        : row->kind == EntryKind::Missing                     ? Icon::Warning
        : row->kind == EntryKind::Scripture                   ? Icon::Book
        : row->kind == EntryKind::Deck || row->kind == EntryKind::Presentation ? Icon::Screen
                                                                               : Icon::MusicNote;
    // The drag carries the entry index, title, icon and palette; a drop back on the list reads the
    // index to move the entry.
    start_drag(*this, DraggedEntry { QString::fromStdString(row->title), icon,
                                   static_cast<std::size_t>(row->index), palette_ });
}

void ProgramListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_at_)
        return;
    pressed_at_.reset();
    const QPoint at = event->position().toPoint();
    const Hit released = hit(at);
    // A click counts only when press and release land on the same part of the same item; sliding
    // off cancels it.
    if (released.part != pressed_.part || released.item != pressed_.item)
        return;
    click(released, false, at);
}

void ProgramListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A double click on a non-heading row opens it for editing, with edit set to true.
    pressed_at_.reset(); // the release that follows is no click of its own
    const Hit clicked = hit(event->position().toPoint());
    if (clicked.part != Hit::Part::Row)
        return;
    const ProgramRow* row = model_.row_of(model_.items()[clicked.item]);
    if (row && row->kind != EntryKind::Heading)
        actions_.row_clicked(static_cast<std::size_t>(row->index), true, false);
}

void ProgramListView::keyPressEvent(QKeyEvent* event)
{
    // Return or Space on the current row clicks it, never twice over.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        const auto item = static_cast<std::size_t>(currentIndex().row());
        const QRect rect = visualRect(currentIndex());
        const ListItem& list_item = model_.items()[item];
        // Headings and entries are clicked as whole rows, the end item presses its drop box and an
        // insert marker presses its cancel button; being keyboard clicks, the popover anchor is
        // the bottom-left of that part.
        Hit target { Hit::Part::Row, item, rect };
        if (list_item.kind == ListItem::Kind::End)
            target = { Hit::Part::Drop, item, drop_parts(rect).box };
        else if (list_item.kind == ListItem::Kind::Insert)
            target = { Hit::Part::InsertCancel, item, insert_cancel(rect) };
        click(target, true, rect.bottomLeft());
        return;
    }
    // Other keys, such as arrows that move the current index, keep the list's default handling.
    QListView::keyPressEvent(event);
}

void ProgramListView::leaveEvent(QEvent* event)
{
    hovered_.reset();
    hover_point_.reset();
    viewport()->update();
    QListView::leaveEvent(event);
}

bool ProgramListView::takes(const QMimeData* data, const Hit& hit) const
{
    // Drags from inside the application may land on any row part or on the end box; files from
    // outside may land only on the end box or its template link.
    const bool rows = hit.part != Hit::Part::None && hit.part != Hit::Part::Drop && hit.part != Hit::Part::DropTemplate
        && hit.part != Hit::Part::InsertCancel;
    const bool end = hit.part == Hit::Part::Drop || hit.part == Hit::Part::DropTemplate;
    if (payload_of(data))
        return rows || end;
    return end && data->hasUrls();
}

void ProgramListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering accepts any possible payload, so that dragMoveEvent can decide place by place and
    // draw the drop line.
    if (payload_of(event->mimeData()) || event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ProgramListView::dragMoveEvent(QDragMoveEvent* event)
{
    const Hit target = hit(event->position().toPoint());
    std::optional<std::size_t> line;
    if (takes(event->mimeData(), target)) {
        line = target.item;
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    // drop_item_ is the item that shows the drop line, or none when the point would be refused;
    // repaints happen only when it changes.
    if (line != drop_item_) {
        drop_item_ = line;
        viewport()->update();
    }
}

void ProgramListView::dragLeaveEvent(QDragLeaveEvent*)
{
    drop_item_.reset();
    viewport()->update();
}

void ProgramListView::dropEvent(QDropEvent* event)
{
    drop_item_.reset();
    viewport()->update();
    const Hit target = hit(event->position().toPoint());
    if (!takes(event->mimeData(), target)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const bool end = target.part == Hit::Part::Drop || target.part == Hit::Part::DropTemplate;
    // A drop on the end box has no target row and goes after the last entry, with entries() as the
    // position; a drop on a row targets that row's entry index.
    sidebar::DropTarget where { std::nullopt, entries() };
    if (!end) {
        const ProgramRow* row = model_.row_of(model_.items()[target.item]);
        if (!row)
            return;
        where.row = static_cast<std::size_t>(row->index);
    }
    if (const auto payload = payload_of(event->mimeData())) {
        if (const auto* entry = std::get_if<DraggedEntry>(&*payload)) {
            // For a moved entry drop_command may give no command, and then nothing is sent; a
            // library item always yields one.
            if (auto command = sidebar::drop_command(sidebar::EntryDrop { entry->index }, where))
                actions_.dispatch(*command);
        } else if (const auto* item = std::get_if<DraggedLibraryItem>(&*payload)) {
            actions_.dispatch(sidebar::drop_command(sidebar::ItemDrop { item->id }, where));
        }
        return;
    }
    std::vector<std::filesystem::path> paths;
    // Only local file URLs are kept; the list handed to import_paths may end up empty.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toStdString());
    actions_.import_paths(paths);
}

}
