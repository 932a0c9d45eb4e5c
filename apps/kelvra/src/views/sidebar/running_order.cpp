/*
 * Builds the running order of the open service, used both as a standalone sidebar block
 * (service_block) and as an indented copy inside the library list (program_items with `indented`).
 * program_items reads the service from calls.view() and hands each entry to entry_row. entry_row
 * wraps every entry in an EntryDropTarget, then builds either a draggable HeadingLine or a
 * RowShell with a live dot, a title, an optional changed badge, meta text and hover-only tools.
 * Every row reports the pointer through report_hover, which keeps flags.hovered_entry and the
 * Operator's hovered entry in step. Rows also read hovered_entry when they are rebuilt, so the
 * hover state carries over each redraw.
 */
#include "views/sidebar/running_order.hpp"

#include "views/sidebar/drop_target.hpp"
#include "views/sidebar/headings.hpp"
#include "views/sidebar/rows.hpp"

#include "window/kit/icons.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/program/dates.hpp"

#include <QEnterEvent>
#include <QMouseEvent>

#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::sidebar {
namespace {

using appcore::EntryKind;

// Deck and Presentation share the screen icon; any kind not listed here, not only songs, falls to
// the music note.
Icon entry_icon(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Heading: return Icon::LetterT;
    case EntryKind::Missing: return Icon::Warning;
    case EntryKind::Deck:
    case EntryKind::Presentation: return Icon::Screen;
    case EntryKind::Scripture: return Icon::Book;
    default: return Icon::MusicNote;
    }
}

// The 8 px dot before an entry, filled while it is live.
class LiveDot : public QWidget {
public:
    // Fixed at 8 × 8 and transparent to the mouse, so presses on the dot reach the RowShell for
    // clicks and drags.
    LiveDot(bool live, const theme::Hsla& colour)
        : live_(live)
        , colour_(colour)
    {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A dot that is not live paints nothing but keeps its 8 px, so titles line up whether or
        // not a row is live.
        if (!live_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_.color());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool live_;
    theme::Hsla colour_;
};

// A heading entry: its title on a line of its own. It can be dragged like
// any entry and reports the pointer, but it has no click and no tools.
class HeadingLine : public QLabel {
public:
    // `indent` becomes the left margin: entry_row passes 30 inside the library list and 8 in the
    // standalone block, matching the indented rows' 30 px inset.
    HeadingLine(const QString& text, int indent, const theme::Palette& palette)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(ui_font(11, 600));
        paint_text_in(*this, palette.text_muted);
        setContentsMargins(indent, 14, 8, 4);
    }

    void on_drag(std::function<DragPayload()> payload) { payload_ = std::move(payload); }
    void on_hover(std::function<void(bool)> report) { hover_ = std::move(report); }

protected:
    void enterEvent(QEnterEvent*) override
    {
        if (hover_)
            hover_(true);
    }
    void leaveEvent(QEvent*) override
    {
        if (hover_)
            hover_(false);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Other buttons are ignored so the event goes on to the parent widget; only the left
        // button arms a drag.
        if (event->button() != Qt::LeftButton)
            return event->ignore();
        drag_.press(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A fresh payload is built on every move and handed to drag_ together with the point
        // recorded at the press; without on_drag, moves do nothing.
        if (payload_)
            drag_.move(*this, event->position().toPoint(), payload_());
    }
    void mouseReleaseEvent(QMouseEvent*) override { drag_.release(); }

private:
    std::function<DragPayload()> payload_;
    std::function<void(bool)> hover_;
    DragStarter drag_;
};

// The service's title, and its short date unless the title is the long date.
QWidget* service_heading(const appcore::ServiceView& service, const theme::Palette& palette)
{
    // The title takes the free width (stretch 1), and the date sits on the same baseline to its
    // right.
    auto* heading = new QWidget;
    heading->setObjectName(QStringLiteral("service-heading"));
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(8, 14, 8, 6);
    row->setSpacing(8);
    auto* name = new TitleText(qt_text(service.title), {}, palette.text, palette);
    name->setObjectName(QStringLiteral("service-title"));
    name->setFont(ui_font(13, 600));
    row->addWidget(name, 1, Qt::AlignBaseline);
    // The short date appears only when there is a date and the title differs from date_title of
    // that date. A service whose title is exactly its long date therefore shows no second date.
    if (service.date && service.title != appcore::program::date_title(*service.date)) {
        QLabel* date = meta(qt_text(appcore::program::short_date(*service.date)), palette.text_muted);
        date->setObjectName(QStringLiteral("service-date"));
        row->addWidget(date, 0, Qt::AlignBaseline);
    }
    return heading;
}

// The meta of a row while the pointer is elsewhere: the cover label of the
// live row, "Missing", or the row's own short text.
QLabel* entry_meta(const appcore::EntryRow& entry, const SidebarContext& context, const theme::Palette& palette)
{
    // The live check comes first, so a live entry shows the cover label even if it is also Missing
    // or has its own detail. With none of the three, nullptr is returned and the caller adds no
    // label.
    if (entry.live)
        return text_label(tr_key(cover_label_key(context.cover)), 11, 600, mark_colour(context.cover, palette));
    if (entry.kind == EntryKind::Missing)
        return meta(tr_key("program.missing"), palette.warning_text);
    if (entry.detail)
        return meta(qt_text(*entry.detail), palette.text_muted);
    return nullptr;
}

QWidget* changed_badge(std::size_t i, const theme::Palette& palette)
{
    // Warning colours on a badge; the tooltip carries the longer explanation.
    QLabel* changed = badge(tr_key("service.changed"), palette.warning_bg, palette.warning_text);
    changed->setObjectName(element_id("entry-changed", i));
    changed->setToolTip(tr_key("service.changed_tip"));
    return changed;
}

QWidget* entry_tools(OperatorCalls& calls, std::size_t i, std::size_t count, const theme::Palette& palette)
{
    // Gives nullopt when the move is not possible. For i == 0 the `i - 1` argument wraps around,
    // but `enabled` is false then and the value is dropped. Example with count 3 and i 2: up gives
    // MoveEntry{2,1}, down gives nullopt.
    const auto move_to = [&](bool enabled, std::size_t to) -> std::optional<appcore::Command> {
        if (!enabled)
            return std::nullopt;
        return appcore::command::MoveEntry { i, to };
    };
    auto* tools = new QWidget;
    auto* tool_row = new QHBoxLayout(tools);
    tool_row->setContentsMargins(0, 0, 0, 0);
    tool_row->setSpacing(2);
    tool_row->addWidget(row_tools(palette, i, "entry-up", Icon::ArrowUp, "service.move_up", move_to(i > 0, i - 1), calls));
    tool_row->addWidget(row_tools(palette, i, "entry-down", Icon::ArrowDown, "service.move_down",
                                  move_to(i + 1 < count, i + 1), calls));
    tool_row->addWidget(row_tools(palette, i, "entry-remove", Icon::Cross, "service.remove_entry",
                                  appcore::command::RemoveEntry { i }, calls));
    return tools;
}

// Entering a row names it the hovered entry; leaving clears that only when
// it still names this row. A report that changes nothing is not passed on.
void report_hover(OperatorCalls& calls, SidebarFlags& flags, std::size_t i, bool entered)
{
    // Entering the row that is already named changes nothing and is not reported again.
    if (entered) {
        if (flags.hovered_entry == i)
            return;
        flags.hovered_entry = i;
        calls.set_hovered_entry(i);
        return;
    }
    // A leave clears only this row's own claim. If another row has already been entered and named
    // itself, that claim stays.
    if (flags.hovered_entry != i)
        return;
    flags.hovered_entry.reset();
    calls.set_hovered_entry(std::nullopt);
}

bool ring_names_entry(const SidebarContext& context, std::size_t i)
{
    // True only when a ring exists, it targets an entry, and that entry is this index.
    return context.ring && context.ring->kind == CoachTarget::Entry && context.ring->entry == i;
}

// Where an entry sits: its index, the number of entries (which bounds the move tools and the drop
// targets) and whether it is the indented copy.
struct EntrySpot {
    std::size_t index = 0;
    std::size_t count = 0;
    bool indented = false;
};

QWidget* entry_row(OperatorCalls& calls, SidebarFlags& flags, const SidebarContext& context,
                   const appcore::EntryRow& entry, EntrySpot spot, const theme::Palette& palette)
{
    const std::size_t i = spot.index;
    // The drop target is the returned widget and the row sits inside it, so drops land on the slot
    // for index i of `count`.
    auto* target = new EntryDropTarget(element_id("entry-drop", i), DropTarget { i, spot.count }, calls, palette);
    auto* column = new QVBoxLayout(target);
    column->setContentsMargins(0, 0, 0, 0);
    const QString title_text = qt_text(entry.title);
    const Icon icon = entry_icon(entry.kind);
    // The drag lambda runs later, after entry_row has returned, so it copies the title, icon,
    // index and palette instead of referring to locals.
    const theme::Palette copy = palette;
    const auto payload = [title_text, icon, i, copy]() -> DragPayload { return DraggedEntry { title_text, icon, i, copy }; };
    // A heading returns early: no click, no tools, no badge and no meta, only drag and hover.
    if (entry.kind == EntryKind::Heading) {
        auto* heading = new HeadingLine(title_text, spot.indented ? 30 : 8, palette);
        heading->setObjectName(element_id("entry-header", i));
        heading->on_drag(payload);
        // Captures calls and flags by reference, so both must outlive the rows built here.
        heading->on_hover([&calls, &flags, i](bool entered) { report_hover(calls, flags, i, entered); });
        column->addWidget(heading);
        return target;
    }
    auto* row = new RowShell(element_id("entry", i), entry.focused, palette);
    if (spot.indented)
        row->row()->setContentsMargins(30, 0, 8, 0);
    const bool missing = entry.kind == EntryKind::Missing;
    // A missing entry gets a warning icon in place of the dot and a faded, struck-through title.
    // Further down it gets no click, but it can still be dragged and its tools still act.
    if (missing)
        row->row()->addWidget(new IconView(Icon::Warning, 14, palette.warning));
    else
        row->row()->addWidget(new LiveDot(entry.live, mark_colour(context.cover, palette)));
    auto* title_line = new TitleText(title_text, {}, missing ? palette.text.faded(0.45f) : palette.text, palette);
    if (missing) {
        QFont struck = row->font();
        struck.setStrikeOut(true);
        title_line->setFont(struck);
    }
    row->row()->addWidget(title_line, 1);
    if (entry.changed) {
        QWidget* changed = changed_badge(i, palette);
        row->row()->addWidget(changed, 0, Qt::AlignVCenter);
        // Shown only while the pointer is away, and it gives up its width when hidden, so the
        // tools can take that room.
        row->add_hover_child(changed, false, false);
    }
    if (QLabel* meta_label = entry_meta(entry, context, palette)) {
        row->row()->addWidget(meta_label);
        row->add_hover_child(meta_label, false, false);
    }
    // The tools take the place of the badge and the meta while the pointer
    // is over the row.
    QWidget* tools = entry_tools(calls, i, spot.count, palette);
    row->row()->addWidget(tools);
    row->add_hover_child(tools, true, false);
    // Rows are rebuilt on each render, and a row built under the pointer gets no enter event. It
    // therefore takes its hover state from flags.hovered_entry.
    row->set_hovered(flags.hovered_entry == i);
    row->on_hover([&calls, &flags, i](bool entered) { report_hover(calls, flags, i, entered); });
    if (!missing)
        row->on_click([&calls, i](int) { act_from_row(calls, appcore::command::FocusEntry { i }); });
    row->on_drag(payload);
    column->addWidget(row);
    return target;
}

}

theme::Hsla mark_colour(const std::optional<show::Override>& cover, const theme::Palette& palette)
{
    // Any cover, black or logo, dims the live mark to the faint colour.
    return cover ? palette.text_faint : palette.live;
}

const char* cover_label_key(const std::optional<show::Override>& cover)
{
    // No cover gives "grid.live". Black gives "grid.behind_black", and every other override gives
    // "grid.behind_logo".
    if (!cover)
        return "grid.live";
    return *cover == show::Override::Black ? "grid.behind_black" : "grid.behind_logo";
}

void program_items(QVBoxLayout& column, OperatorCalls& calls, SidebarFlags& flags, const SidebarContext& context,
                   bool indented, const theme::Palette& palette)
{
    // The service comes from calls.view() on each call, not from `context`, so both block and list
    // copies show the current view model.
    const std::optional<appcore::ServiceView>& service = calls.view().service;
    if (!service)
        return;
    if (service->rows.empty()) {
        QLabel* note = empty_note(tr_key("service.empty"), palette);
        note->setObjectName(QStringLiteral("service-empty"));
        // The note is indented by 30 px to line up with the indented rows of the library copy.
        if (indented)
            note->setContentsMargins(30, 10, 8, 10);
        column.addWidget(note);
        return;
    }
    const std::size_t count = service->rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        QWidget* row = entry_row(calls, flags, context, service->rows[i], EntrySpot { i, count, indented }, palette);
        column.addWidget(row);
        // Rings lie over the row's neighbours, so the row must have its place first.
        ringed(*row, ring_names_entry(context, i), palette);
    }
    // The end zone has no index and only the count, so a drop on it targets the slot after the
    // last entry.
    auto* end = new EntryDropTarget(QStringLiteral("entry-end"), DropTarget { std::nullopt, count }, calls, palette);
    // In the standalone block the zone is at least 24 px and expands over the rest of the column,
    // so the whole empty area below the last row accepts drops. In the list it stays a thin 8 px
    // strip.
    end->setMinimumHeight(indented ? 8 : 24);
    if (!indented)
        end->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column.addWidget(end);
}

QWidget* service_block(OperatorCalls& calls, SidebarFlags& flags, const SidebarContext& context,
                       const theme::Palette& palette, QWidget& parent)
{
    // Parented to `parent` at once so the ring drawn by ringed has a parent to lie in.
    auto* block = new QWidget(&parent);
    block->setObjectName(QStringLiteral("service-block"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(10, 0, 10, 8);
    column->setSpacing(0);
    const std::optional<appcore::ServiceView>& service = calls.view().service;
    // Without an open service: a heading, a note, and a stretch that pushes both to the top.
    if (!service) {
        column->addWidget(padded_heading("service.current", palette));
        column->addWidget(empty_note(tr_key("service.none"), palette));
        column->addStretch(1);
    } else {
        column->addWidget(service_heading(*service, palette));
        program_items(*column, calls, flags, context, false, palette);
    }
    ringed(*block, context.ring && context.ring->kind == CoachTarget::Program, palette);
    return block;
}

}
