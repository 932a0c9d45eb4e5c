/*
 * Shows one service: a start page when no service is open, otherwise a list column beside an
 * inspector column, swapped through a stacked layout. Every change ends in `redraw`, which reruns
 * `sync` with the last palette; `sync` reads the Operator's view state and refreshes the header,
 * the list, the add popover, the next-week card, banners and the item or summary inspector. Local
 * state kept between syncs covers folded headings, the heading being renamed, the open add
 * popover, the summary toggle and the next-week dismissal. Commands go out through `dispatch`,
 * which first flushes pending notes. When asked for, it also writes an element map of painted rows
 * for tests.
 */
#include "views/builder/program_builder.hpp"
#include "views/builder/builder_parts.hpp"

#include "views/live/banners.hpp"
#include "views/live/pill.hpp"
#include "views/media/media_title.hpp"
#include "views/setup_wizard/element_map.hpp"
#include "views/sidebar/dragging.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"
#include "window/window_actions.hpp"

#include "kelvra/appcore/program/dates.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace kelvra::views::builder {

namespace {

// Fixed width of the list column while it has rows; the header box takes one pixel less so the
// border strip stays clear.
constexpr int list_width = 380;

// The list column: a 1 px border on its right while entries show.
class ListColumn : public QWidget {
public:
    using QWidget::QWidget;
    // Set on each sync: true while the service has rows.
    bool border = false;
    theme::Hsla colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!border)
            return;
        QPainter painter(this);
        // The strip is painted in the last pixel column, which the list layout's 1 px right margin
        // keeps free of children.
        painter.fillRect(QRect(width() - 1, 0, 1, height()), colour.color());
    }
};

// The area an empty service shows: drop files or library items here, or
// add from the button.
class EmptyArea : public QWidget {
public:
    EmptyArea(std::function<void(const appcore::Command&)> dispatch, std::function<void(std::vector<std::filesystem::path>)> import,
        QWidget* parent)
        : QWidget(parent)
        , dispatch_(std::move(dispatch))
        , import_(std::move(import))
    {
        setObjectName(QStringLiteral("program-empty"));
        setAcceptDrops(true);
    }
    // Set on each sync before painting; `held` marks a drag that would be taken, so the area fills
    // with the highlight colour.
    theme::Palette palette;
    bool held = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (held)
            fill_rounded(painter, r, 14, palette.highlight_soft);
        painter.setPen(QPen(palette.text.faded(0.18F).color(), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, 14, 14);
    }
    bool takes(const QMimeData* data) const
    {
        // A drag carrying this app's payload is taken only when it is a library item; any other
        // payload is refused even if it also carries URLs. Without a payload, any URLs will do.
        const auto payload = payload_of(data);
        return payload ? std::holds_alternative<DraggedLibraryItem>(*payload) : data->hasUrls();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!takes(event->mimeData())) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        held = true;
        update();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        held = false;
        update();
    }
    void dropEvent(QDropEvent* event) override
    {
        // The highlight is cleared before the check, so it goes away even for a drop that is then
        // refused.
        held = false;
        update();
        if (!takes(event->mimeData()))
            return;
        event->acceptProposedAction();
        if (const auto payload = payload_of(event->mimeData())) {
            // A library item is added to the service directly by its id, without importing
            // anything.
            dispatch_(appcore::command::AddToService { std::get<DraggedLibraryItem>(*payload).id });
            return;
        }
        std::vector<std::filesystem::path> paths;
        // Only local files are imported; other URLs are dropped, and the import is called even
        // when no paths remain.
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.emplace_back(url.toLocalFile().toStdString());
        import_(paths);
    }

private:
    std::function<void(const appcore::Command&)> dispatch_;
    std::function<void(std::vector<std::filesystem::path>)> import_;
};

// Empties a layout: widgets are handed to `retire`, nested layouts are emptied the same way, and
// every layout item is deleted.
void clear_layout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            retire(widget);
        } else if (QLayout* inner = item->layout()) {
            clear_layout(inner);
        }
        delete item;
    }
}

// True when any library row is a service; the start page uses it to decide whether to offer
// duplicating the last one.
bool library_has_service(const appcore::ViewState& view)
{
    const auto& rows = *view.library_rows.rows;
    return std::any_of(rows.begin(), rows.end(),
        [](const appcore::LibraryRow& row) { return row.kind.of == appcore::LibraryKind::Of::Service; });
}

// Builds a push button already synced with its text, height, primary look, optional hint and
// click.
PushButtonWidget* push(const QString& id, const QString& text, float height, bool primary, std::optional<QString> hint,
    const theme::Palette& palette, std::function<void()> click, QWidget* parent)
{
    auto* widget = new PushButtonWidget(parent);
    widget->setObjectName(id);
    PushButton b(id, text, palette);
    b.height = height;
    b.primary = primary;
    b.hint = std::move(hint);
    b.on_click = std::move(click);
    widget->sync(b);
    return widget;
}

// A text-only pill in the accent colour with no padding, used as a link.
PillWidget* link(const QString& id, const QString& text, const theme::Palette& palette, std::function<void()> click,
    QWidget* parent)
{
    auto* widget = new PillWidget(parent);
    widget->setObjectName(id);
    Pill p;
    p.id = id;
    p.text = text;
    p.text_colour = palette.accent_text;
    p.font_px = 12;
    p.height = 20;
    p.pad_left = 0;
    p.pad_right = 0;
    p.on_click = std::move(click);
    widget->sync(p);
    return widget;
}

}

// The three line edits are created here and handed elsewhere later: the name field to the header,
// the heading field onto the list's viewport, the filter to the add popover.
ProgramBuilder::ProgramBuilder(OperatorCalls& calls, PictureSource& pictures, Timers& timers, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , pictures_(pictures)
    , timers_(timers)
{
    setObjectName(QStringLiteral("program-builder"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setPlaceholderText(tr_key("program.name_placeholder"));
    // Both filtered fields have Return, Escape and focus loss handled in `eventFilter`.
    name_->installEventFilter(this);
    heading_ = new QLineEdit(this);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setPlaceholderText(tr_key("service.header_placeholder"));
    heading_->setFont(ui_font(11, 600));
    heading_->installEventFilter(this);
    heading_->hide();
    add_filter_ = new QLineEdit(this);
    add_filter_->setObjectName(QStringLiteral("add-filter"));
    add_filter_->setPlaceholderText(tr_key("program.add_filter"));
    add_filter_->hide();
    // Typing in the add filter redraws, so the popover re-syncs with the new text.
    connect(add_filter_, &QLineEdit::textChanged, this, [this] { redraw(); });

    pages_ = new QStackedLayout(this);
    start_ = new QWidget(this);
    start_->setObjectName(QStringLiteral("program-start"));
    new QVBoxLayout(start_);
    // The start page's column is filled on every sync with no service, by `sync_start`.
    pages_->addWidget(start_);
    build_service_page();
    pages_->addWidget(service_page_);
}

ProgramBuilder::~ProgramBuilder() = default;

// Builds the service page once; the rows, chips and cards inside it are filled by the sync
// methods.
void ProgramBuilder::build_service_page()
{
    service_page_ = new QWidget(this);
    auto* row = new QHBoxLayout(service_page_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    list_column_ = new ListColumn(service_page_);
    list_column_->setObjectName(QStringLiteral("program-list"));
    auto* list_layout = new QVBoxLayout(list_column_);
    list_layout->setContentsMargins(0, 0, 1, 0);
    list_layout->setSpacing(0);
    header_box_ = new QWidget(list_column_);
    auto* header_layout = new QVBoxLayout(header_box_);
    HeaderActions actions;
    actions.show_summary = [this] {
        show_summary_ = true;
        redraw();
    };
    // The header gives points in its own coordinates; the popover is placed in the builder's.
    actions.open_add = [this](QPoint at) { open_add(header_->mapTo(this, at)); };
    // Menus from the header and the inspector go through `menu_runner_` when one is set, so it can
    // replace `exec`.
    actions.show_menu = [this](QMenu& menu, QPoint at) {
        if (menu_runner_)
            menu_runner_(menu, at);
        else
            menu.exec(at);
    };
    header_ = new ListHeader(calls_, *name_, actions, header_box_);
    header_layout->addWidget(header_);
    list_layout->addWidget(header_box_, 0, Qt::AlignLeft);
    // The next-week card sits inside a margin widget; showing or hiding that parent shows or hides
    // the card with its margins.
    next_week_ = new Box({}, {}, 10, list_column_);
    next_week_->setObjectName(QStringLiteral("program-next-week"));
    new QVBoxLayout(next_week_);
    auto* next_week_margin = new QWidget(list_column_);
    auto* next_week_layout = new QVBoxLayout(next_week_margin);
    next_week_layout->setContentsMargins(16, 12, 16, 0);
    next_week_layout->addWidget(next_week_);
    list_layout->addWidget(next_week_margin);
    empty_banners_ = new StatusBanners(StatusBanners::Form::Lines, calls_, list_column_);
    list_layout->addWidget(empty_banners_);

    ListActions list_actions;
    list_actions.row_clicked = [this](std::size_t entry, bool edit, bool keyboard) { row_clicked(entry, edit, keyboard); };
    // Folding toggles: an unfolded heading's key is added to `folded_`, a folded one's key is
    // removed.
    list_actions.toggle_fold = [this](const HeadingKey& key) {
        const auto found = std::find(folded_.begin(), folded_.end(), key);
        if (found == folded_.end())
            folded_.push_back(key);
        else
            folded_.erase(found);
        redraw();
    };
    list_actions.edit_heading = [this](std::size_t entry, const std::string& title) { start_header_edit(entry, title); };
    // An anchor means the insert was picked with the pointer, so the add popover opens there;
    // without one only the insert point moves.
    list_actions.insert_at = [this](std::optional<std::size_t> at, std::optional<QPoint> anchor) {
        dispatch(appcore::command::SetInsertPoint { at });
        if (anchor)
            open_add(list_->viewport()->mapTo(this, *anchor));
        else
            redraw();
    };
    list_actions.open_import = [this] { app::run_window_action(calls_, app::WindowAction::Import); };
    list_actions.open_templates = [this] { app::run_window_action(calls_, app::WindowAction::AddTemplate); };
    list_actions.dispatch = [this](const appcore::Command& command) { dispatch(command); };
    list_actions.import_paths = [this](const std::vector<std::filesystem::path>& paths) { import_dropped(paths); };
    list_actions.background_clicked = [this] {
        show_summary_ = true;
        redraw();
    };
    list_ = new ProgramListView(std::move(list_actions), list_column_);
    list_layout->addWidget(list_, 1);

    auto* empty_margin = new QWidget(list_column_);
    auto* empty_layout = new QVBoxLayout(empty_margin);
    empty_layout->setContentsMargins(28, 28, 28, 28);
    // The empty area also sits in a margin widget, which `sync` toggles against the list.
    empty_ = new EmptyArea([this](const appcore::Command& command) { dispatch(command); },
        [this](std::vector<std::filesystem::path> paths) { import_dropped(paths); }, empty_margin);
    new QVBoxLayout(empty_);
    empty_layout->addWidget(empty_);
    list_layout->addWidget(empty_margin, 1);
    row->addWidget(list_column_);

    inspector_column_ = new QWidget(service_page_);
    auto* inspector_layout = new QVBoxLayout(inspector_column_);
    inspector_layout->setContentsMargins(0, 0, 0, 0);
    inspector_layout->setSpacing(0);
    banners_ = new StatusBanners(StatusBanners::Form::Lines, calls_, inspector_column_);
    auto* banner_margin = new QWidget(inspector_column_);
    auto* banner_layout = new QVBoxLayout(banner_margin);
    banner_layout->setContentsMargins(28, 18, 28, 0);
    banner_layout->addWidget(banners_);
    // The banners follow the inspector content's width limit: 760 plus the 28 px margins on both
    // sides.
    banner_margin->setMaximumWidth(760 + 56);
    inspector_layout->addWidget(banner_margin);
    inspector_scroll_ = new QScrollArea(inspector_column_);
    inspector_scroll_->setObjectName(QStringLiteral("program-inspector"));
    inspector_scroll_->setFrameShape(QFrame::NoFrame);
    inspector_scroll_->setWidgetResizable(true);
    inspector_scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inside = new QWidget;
    inside->setObjectName(QStringLiteral("program-inspector-content"));
    auto* inside_layout = new QVBoxLayout(inside);
    inside_layout->setContentsMargins(28, 22, 28, 32);
    inside_layout->setSpacing(20);
    // The notes editor and the media title are made here and lent to the item inspector, which
    // places them in its own content.
    notes_ = new EntryNotesEditor(calls_, timers_, inside);
    media_title_ = new media::MediaTitle(calls_, inside);
    media_title_->hide();
    item_inspector_ = new ItemInspector(calls_, pictures_, inspector_state_, *notes_, *media_title_, [this] { redraw(); }, inside);
    item_inspector_->show_menu = [this](QMenu& menu, QPoint at) {
        if (menu_runner_)
            menu_runner_(menu, at);
        else
            menu.exec(at);
    };
    // The summary opens an entry the same way a row click would, without entering edit.
    summary_ = new SummaryInspector(calls_, [this](std::size_t entry) { open_row(entry); }, inside);
    inside_layout->addWidget(item_inspector_);
    inside_layout->addWidget(summary_);
    inside_layout->addStretch(1);
    inspector_scroll_->setWidget(inside);
    inspector_layout->addWidget(inspector_scroll_, 1);
    row->addWidget(inspector_column_, 1);
}

void ProgramBuilder::set_menu_runner(std::function<void(QMenu&, QPoint)> run)
{
    menu_runner_ = std::move(run);
}

void ProgramBuilder::dispatch(const appcore::Command& command)
{
    // Pending notes are flushed first when the command renumbers entries, so they are written
    // before the numbering changes.
    if (renumbers_entries(command))
        notes_->flush();
    calls_.dispatch(command);
}

// Every redraw repaints with the palette from the last `sync`.
void ProgramBuilder::redraw()
{
    sync(palette_);
}

void ProgramBuilder::sync(const theme::Palette& palette)
{
    // Calls made during a sync can ask for a redraw; the flag makes those calls return at once
    // instead of running `sync` again inside itself.
    if (syncing_)
        return;
    syncing_ = true;
    palette_ = palette;
    // A new style sheet polishes every child again: only when the colours change.
    if (styled_ != palette) {
        styled_ = palette;
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; } QLineEdit#heading { border: 1px solid %2; border-radius: 5px; padding: 3px 6px; }"
                                     " QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                     " QPlainTextEdit { background: transparent; color: %1; border: 1px solid %3; border-radius: 6px; }")
                          .arg(palette.text.color().name(QColor::HexArgb), palette.accent.color().name(QColor::HexArgb),
                              palette.border.color().name(QColor::HexArgb)));
    }
    const appcore::ViewState& view = calls_.view();
    // Without an open service the builder drops the heading edit and the add popover and stops
    // asking for a large picture before showing the start page.
    if (!view.program || !view.service) {
        heading_edit_.reset();
        add_open_ = false;
        if (add_popover_)
            add_popover_->hide();
        pictures_.want_large(std::nullopt, {});
        sync_start(palette);
        pages_->setCurrentWidget(start_);
        syncing_ = false;
        return;
    }
    const ProgramView& program = *view.program;
    pages_->setCurrentWidget(service_page_);
    if (heading_edit_) {
        // Rows can move while a heading is being renamed; the edit follows its heading to its new
        // index, or ends when the heading is gone.
        const auto followed = follow_heading(program, heading_edit_->first, heading_edit_->second);
        if (followed)
            heading_edit_->first = *followed;
        else
            heading_edit_.reset();
    }
    const std::pair<model::ItemId, std::string> name { view.service->id, program.name };
    // The name is written only while the field lacks focus, so typing is never overwritten; the
    // stored pair changes when the service or its name changes.
    if (!name_->hasFocus() && synced_name_ != name) {
        synced_name_ = name;
        name_->setText(q(program.name));
    }
    header_->sync(program, palette);

    if (add_open_) {
        // The popover is made on first use and kept, then shown or hidden on each sync.
        if (!add_popover_)
            add_popover_ = new AddPopover(*add_filter_, [this](const AddChoice& choice) { pick_add(choice); },
                [this] { close_add(); }, this);
        add_popover_->show();
        add_popover_->sync(add_anchor_, palette);
    } else if (add_popover_) {
        add_popover_->hide();
    }

    const bool empty = program.rows.empty();
    // `list_column_` is always a `ListColumn`, made in `build_service_page`.
    static_cast<ListColumn*>(list_column_)->border = !empty;
    static_cast<ListColumn*>(list_column_)->colour = palette.border;
    // An empty service lets the column fill the page, and its header box takes the 380 px width
    // plus the 28 px margins on each side.
    if (empty) {
        list_column_->setMinimumWidth(0);
        list_column_->setMaximumWidth(QWIDGETSIZE_MAX);
        header_box_->layout()->setContentsMargins(28, 20, 28, 0);
        header_box_->setFixedWidth(list_width + 56);
    } else {
        list_column_->setFixedWidth(list_width);
        header_box_->layout()->setContentsMargins(20, 18, 20, 0);
        header_box_->setFixedWidth(list_width - 1);
    }
    list_->setVisible(!empty);
    empty_->parentWidget()->setVisible(empty);
    inspector_column_->setVisible(!empty);
    const auto banners = calls_.banners();
    // Banners show under the empty area only when there are any; otherwise the inspector column's
    // banner box shows them.
    empty_banners_->setVisible(empty && !banners.empty());
    if (empty) {
        empty_banners_->sync(banners, palette);
        sync_empty(palette);
        next_week_->parentWidget()->hide();
    } else {
        sync_next_week(program, palette);
        sync_list(program);
        list_->set_look(palette, calls_.main_has_focus(), show_summary_);
        banners_->parentWidget()->setVisible(!banners.empty());
        banners_->sync(banners, palette);
        sync_inspector(program, palette);
    }
    list_column_->update();
    // The sound check's line by what it says: pending, or done with where
    // the sound went or why not (read here, not at every paint: the default
    // output is asked of the sound server).
    sound_mark_.clear();
    // The sound check line is read only when the map is wanted, so nothing is asked of the sound
    // server otherwise.
    if (const auto line = map_wanted() ? sound_line(calls_) : std::nullopt) {
        static constexpr const char* kinds[] = { "audio-check-pending", "audio-check-done-success", "audio-check-done-problem" };
        // The mark names the line's kind, taken from the table by its enum value, and gives it a
        // 1×1 box at the origin.
        sound_mark_ = QByteArray(kinds[static_cast<int>(line->kind)]) + " 0 0 1 1\n";
    }
    write_map();
    syncing_ = false;
}

// Needs all three: the environment variable set, the element map asked for, and no setup open.
bool ProgramBuilder::map_wanted() const
{
    // Only when asked for as well: the setup wizard and the settings window
    // write the same map, and the builder must not write over theirs.
    return std::getenv("KELVRA_BUILDER_MAP") && setup::element_map_wanted() && !calls_.setup_open();
}

void ProgramBuilder::write_map() const
{
    if (!map_wanted())
        return;
    // Another window of the app being active means it owns the map; with no active window the
    // builder still writes.
    if (const QWidget* active = QApplication::activeWindow(); active && active != window())
        return;
    setup::write_element_map(*window());
}

// Lists each painted element as "id x y width height" in window coordinates, one per line, and
// ends with the sound mark.
QByteArray ProgramBuilder::painted_elements() const
{
    const appcore::ViewState& view = calls_.view();
    // Nothing is listed unless the map is wanted and the service page is showing.
    if (!map_wanted() || !view.program || !view.service || pages_->currentWidget() != service_page_)
        return {};
    QByteArray painted;
    auto add = [&](const QString& id, QRect rect) {
        // Rows the list has not laid out or that are folded away give empty rects and are skipped.
        if (rect.isEmpty())
            return;
        const QPoint at = list_->viewport()->mapTo(window(), rect.topLeft());
        painted += id.toUtf8() + ' ' + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) + ' '
            + QByteArray::number(rect.width()) + ' ' + QByteArray::number(rect.height()) + '\n';
    };
    if (list_->isVisible()) {
        for (const ProgramRow& row : view.program->rows) {
            const bool heading = row.kind == EntryKind::Heading;
            const QRect rect = list_->element(heading ? QStringLiteral("program-header") : QStringLiteral("program-row"), row.index);
            add(QStringLiteral("program-row-%1").arg(row.index), rect);
            // Which kind of row it is, so a test can tell headings from items.
            add(QStringLiteral("program-%1-%2").arg(heading ? QLatin1String("heading") : QLatin1String("item")).arg(row.index), rect);
        }
        add(QStringLiteral("program-drop"), list_->element(QStringLiteral("program-drop")));
    }
    return painted + sound_mark_;
}

void ProgramBuilder::sync_list(const ProgramView& view)
{
    // The list scrolls to the top when `update` returns true.
    if (list_->list().update(list_items(view, calls_.insert_point(), folded_), std::make_shared<const ProgramView>(view),
            view.service))
        list_->scrollToTop();
    // The heading field is placed after the list has its new rows, so its row rect is current.
    sync_heading_editor();
}

void ProgramBuilder::sync_heading_editor()
{
    std::optional<std::size_t> at;
    if (heading_edit_)
        at = list_->item_of_entry(heading_edit_->first);
    // An edit whose entry has no visible item, such as under a folded heading, hides the field but
    // keeps the edit.
    if (!at) {
        heading_->hide();
        return;
    }
    // The field lies over its heading row, in the row's own margins.
    if (heading_->parentWidget() != list_->viewport()) {
        // Moved onto the viewport once, with a connection so each scroll places the field again.
        heading_->setParent(list_->viewport());
        connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, heading_, [this] { sync_heading_editor(); });
    }
    const QRect row = list_->visualRect(list_->model()->index(static_cast<int>(*at), 0));
    // The field spans the row's width less 12 px on each side and ends 2 px above its bottom,
    // making it 28 px tall; for a 44 px row at y 100 it runs from y 114 to y 141.
    heading_->setGeometry(row.adjusted(12, row.height() - 30, -12, -2));
    heading_->show();
    heading_->raise();
}

void ProgramBuilder::sync_start(const theme::Palette& palette)
{
    // The start page is torn down and built again on each sync with no service.
    auto* column = static_cast<QVBoxLayout*>(start_->layout());
    clear_layout(column);
    column->addStretch(1);
    auto* box = new QWidget(start_);
    box->setMaximumWidth(440);
    auto* inside = new QVBoxLayout(box);
    inside->setSpacing(12);
    const bool services = library_has_service(calls_.view());
    inside->addWidget(label(tr_key("program.start_title"), 20, 700, palette.text, box), 0, Qt::AlignHCenter);
    if (services) {
        auto* lead = label(tr_key("program.start_lead"), 13, 400, palette.text_muted, box);
        lead->setWordWrap(true);
        lead->setAlignment(Qt::AlignHCenter);
        inside->addWidget(lead);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // Duplicating is offered only when the library holds a service; then it is the primary button,
    // otherwise New is.
    if (services)
        buttons->addWidget(push(QStringLiteral("program-start-duplicate"), tr_key("program.start_duplicate"), 32, true,
            q(menu_chord_label(appcore::ShortcutId::DuplicateLastService)), palette,
            [this] { app::run_window_action(calls_, app::WindowAction::DuplicateLastService); }, box));
    buttons->addWidget(push(QStringLiteral("program-start-new"), tr_key("program.start_new"), 32, !services,
        q(menu_chord_label(appcore::ShortcutId::NewService)), palette,
        [this] { app::run_window_action(calls_, app::WindowAction::NewService); }, box));
    buttons->addStretch(1);
    inside->addLayout(buttons);
    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void ProgramBuilder::sync_empty(const theme::Palette& palette)
{
    auto* area = static_cast<EmptyArea*>(empty_);
    area->palette = palette;
    auto* column = static_cast<QVBoxLayout*>(area->layout());
    // The content is built once; later syncs only repaint the dashed frame with the new palette,
    // and the labels keep the colours they got first.
    if (column->count() > 0) {
        area->update();
        return;
    }
    column->setSpacing(14);
    column->addStretch(1);
    auto* icon = new QLabel(area);
    QPixmap pixmap(68, 68);
    // A 68 px pixmap at device ratio 2 is 34 logical pixels, the size of the rect the icon is
    // painted in.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint_icon(painter, Icon::Upload, QRectF(0, 0, 34, 34), palette.text_faint);
    }
    icon->setPixmap(pixmap);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(label(tr_key("program.empty_title"), 17, 600, palette.text, area), 0, Qt::AlignHCenter);
    auto* text = label(tr_key("program.empty_drop"), 13, 400, palette.text_muted, area);
    text->setFixedWidth(380);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    PushButtonWidget* add = nullptr;
    add = push(QStringLiteral("program-empty-add"), QStringLiteral("+  ") + tr_key("program.add"), 32, true, std::nullopt,
        palette, [this, area] {
            // The button is looked up by name at click time, since the click is made before `push`
            // returns the widget.
            auto* button = area->findChild<PushButtonWidget*>(QStringLiteral("program-empty-add"));
            const QPoint cursor = button->mapFromGlobal(QCursor::pos());
            // As in the header, a keyboard click anchors at the button's bottom-left corner, and
            // the point goes to builder coordinates.
            const QPoint local = button->rect().contains(cursor) ? cursor : button->rect().bottomLeft();
            open_add(button->mapTo(this, local));
        },
        area);
    column->addWidget(add, 0, Qt::AlignHCenter);
    column->addWidget(link(QStringLiteral("program-empty-template"), tr_key("program.drop_template"), palette,
                          [this] { app::run_window_action(calls_, app::WindowAction::AddTemplate); }, area),
        0, Qt::AlignHCenter);
    column->addStretch(1);
}

void ProgramBuilder::sync_next_week(const ProgramView& view, const theme::Palette& palette)
{
    const model::Date today = calls_.today();
    // Rebuilt on each sync while due; dismissal is kept per service, so another service can show
    // the card again.
    const bool due = next_week_due(view, next_week_dismissed_, today);
    next_week_->parentWidget()->setVisible(due);
    if (!due)
        return;
    auto* card = static_cast<Box*>(next_week_);
    card->set_colours(palette.panel, palette.border);
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    clear_layout(column);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    const NextWeek texts = next_week_texts(*view.date, today);
    column->addWidget(label(q(texts.title), 13, 600, palette.text, card));
    auto* detail = label(q(texts.detail), 12, 400, palette.text_muted, card);
    detail->setWordWrap(true);
    column->addWidget(detail);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* later = new PillWidget(card);
    later->setObjectName(QStringLiteral("next-week-later"));
    Pill p;
    p.id = later->objectName();
    p.text = tr_key("program.next_week_later");
    p.text_colour = palette.text_muted;
    p.font_px = 12;
    p.height = 26;
    p.pad_left = 0;
    p.pad_right = 0;
    p.on_click = [this, service = view.service] {
        // Stores the service, not a flag, so only this service's card stays hidden.
        next_week_dismissed_ = service;
        redraw();
    };
    later->sync(p);
    buttons->addWidget(later);
    buttons->addWidget(push(QStringLiteral("next-week-duplicate"), tr_key("program.next_week_duplicate"), 26, false,
        std::nullopt, palette, [this] { app::run_window_action(calls_, app::WindowAction::DuplicateLastService); }, card));
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void ProgramBuilder::sync_inspector(const ProgramView& view, const theme::Palette& palette)
{
    // The first focused row that is not a heading picks the item to inspect; a focused heading
    // alone shows the summary.
    const auto focused = std::find_if(view.rows.begin(), view.rows.end(),
        [](const ProgramRow& row) { return row.focused && row.kind != EntryKind::Heading; });
    const bool item = focused != view.rows.end() && !show_summary_;
    item_inspector_->setVisible(item);
    summary_->setVisible(!item);
    if (item) {
        item_inspector_->sync(*focused, calls_.view().themes, palette);
    } else {
        // The summary shows no large slide, so the request for one is cleared.
        pictures_.want_large(std::nullopt, {});
        summary_->sync(view, palette);
    }
}

void ProgramBuilder::import_dropped(const std::vector<std::filesystem::path>& paths)
{
    // Only an import these files start adds to the service: one already
    // running keeps what it was started for, and these files are refused.
    const bool running_before = calls_.sheets().import_running;
    calls_.import_paths(paths);
    if (!running_before && calls_.sheets().import_running)
        calls_.add_running_import_to_service();
}

void ProgramBuilder::commit_name()
{
    // An empty name is not sent; clearing the stored pair makes the next sync write the current
    // name back into the field.
    const QString trimmed = name_->text().trimmed();
    const appcore::ViewState& view = calls_.view();
    if (trimmed.isEmpty()) {
        synced_name_.reset();
    } else if (!view.program || trimmed.toStdString() != view.program->name) {
        dispatch(appcore::command::RenameService { trimmed.toStdString() });
    }
    redraw();
}

void ProgramBuilder::start_header_edit(std::size_t entry, const std::string& title)
{
    // The key holds the title at the start of the edit; `follow_heading` uses it to find the
    // heading when rows move.
    heading_edit_ = std::pair(entry, HeadingKey { EntryKind::Heading, std::nullopt, title });
    heading_->setText(q(title));
    // The redraw places the field over its row before it takes focus.
    redraw();
    heading_->setFocus(Qt::OtherFocusReason);
}

void ProgramBuilder::commit_heading()
{
    if (!heading_edit_)
        return;
    const std::size_t entry = heading_edit_->first;
    // The edit is cleared before dispatching, so the focus loss that `focus_main` causes calls
    // this again and returns at once.
    heading_edit_.reset();
    const QString trimmed = heading_->text().trimmed();
    // Clearing a heading's title removes the heading.
    if (trimmed.isEmpty())
        dispatch(appcore::command::RemoveEntry { entry });
    else
        dispatch(appcore::command::RenameHeader { entry, trimmed.toStdString() });
    calls_.focus_main();
    redraw();
}

void ProgramBuilder::add_heading()
{
    const appcore::ViewState& view = calls_.view();
    const std::string title = tr_key("program.new_header").toStdString();
    const bool open = view.program && view.service;
    // The new heading's index is taken before it is added: the insert point if set, else the end
    // of the rows, so with 5 rows and no insert point it is 5. Without an open service the edit
    // does not start.
    const std::size_t index = calls_.insert_point().value_or(open ? view.program->rows.size() : 0);
    dispatch(appcore::command::AddHeader { title });
    if (open)
        start_header_edit(index, title);
    redraw();
}

void ProgramBuilder::row_clicked(std::size_t entry, bool edit, bool keyboard)
{
    const ProgramView* view = list_->list().view();
    // Only songs and presentations can enter edit; the kind is looked up among the list's current
    // rows by entry number.
    bool editable = false;
    if (view)
        for (const ProgramRow& row : view->rows)
            if (row.index == entry)
                editable = row.kind == EntryKind::Song || row.kind == EntryKind::Presentation;
    show_summary_ = false;
    // A row click also leaves order editing and clears any insert point.
    inspector_state_.editing_order = false;
    if (calls_.insert_point())
        calls_.dispatch(appcore::command::SetInsertPoint { std::nullopt });
    // When the sidebar shows tab 2, it moves to tab 1.
    if (calls_.sidebar_tab() == 2)
        calls_.navigate(Navigation::to_tab(1));
    calls_.act(appcore::command::FocusEntry { entry });
    calls_.focus_main();
    // Edit mode starts only for a pointer click marked as edit on an editable row; keyboard opens
    // only focus the entry.
    if (edit && editable && !keyboard)
        calls_.dispatch(appcore::command::EnterEdit {});
    redraw();
}

// Opens an entry from the summary: like a row click, but without the edit, insert point and
// order-editing handling.
void ProgramBuilder::open_row(std::size_t entry)
{
    show_summary_ = false;
    if (calls_.sidebar_tab() == 2)
        calls_.navigate(Navigation::to_tab(1));
    calls_.act(appcore::command::FocusEntry { entry });
    calls_.focus_main();
    redraw();
}

void ProgramBuilder::open_add(QPoint anchor)
{
    add_open_ = true;
    add_anchor_ = anchor;
    // The filter is cleared and the redraw shows the popover before focus goes to the filter.
    add_filter_->clear();
    redraw();
    add_filter_->setFocus(Qt::OtherFocusReason);
}

void ProgramBuilder::pick_add(const AddChoice& choice)
{
    add_open_ = false;
    calls_.focus_main();
    // The popover is marked closed before the chosen action runs, so a redraw during the action
    // does not show it again.
    app::run_window_action(calls_, choice.action);
    redraw();
}

void ProgramBuilder::close_add()
{
    add_open_ = false;
    calls_.focus_main();
    redraw();
}

bool ProgramBuilder::eventFilter(QObject* watched, QEvent* event)
{
    // Return ends the typing and goes no further: a line edit lets it on to
    // the window, where it would open the chosen entry.
    if ((watched == name_ || watched == heading_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == name_) {
                commit_name();
                calls_.focus_main();
            } else {
                commit_heading();
            }
            return true;
        }
    }
    if (watched == name_ && event->type() == QEvent::FocusOut)
        commit_name();
    if (watched == heading_) {
        // Escape clears the edit before focus leaves, so the focus-loss commit below finds nothing
        // and the old title stays.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            heading_edit_.reset();
            calls_.focus_main();
            redraw();
            return true;
        }
        // Leaving the field any other way commits what was typed, the same as Return.
        if (event->type() == QEvent::FocusOut)
            commit_heading();
    }
    return QWidget::eventFilter(watched, event);
}

}
