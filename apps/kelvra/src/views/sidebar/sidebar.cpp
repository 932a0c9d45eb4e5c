/*
 * Runs the sidebar: a search row, a virtualised library list and a running-order block, of which
 * render shows either the first two or only the last. render snapshots rows from calls.view() and
 * decides the layout through shows_running_order. In library mode it updates the search field and
 * builds a plan of LibItems with plan_library, then lets list_change choose between refreshing or
 * replacing the VirtualList. The list builds each line on demand through line(), library_item and
 * one builder per item kind, all reading the snapshot taken by the last render. The rename state
 * in rename_ spans these rebuilds, redraws are queued to the event loop, and dropped files go to
 * import_paths.
 */
#include "views/sidebar/sidebar.hpp"

#include "views/sidebar/headings.hpp"
#include "views/media/clip_rename.hpp"
#include "window/kit/icons.hpp"
#include "views/sidebar/rows.hpp"
#include "views/sidebar/running_order.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/keys/keymap.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/show/media.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvra::views::sidebar {
namespace {

// The sidebar is held at this width in the constructor; it never resizes with the window.
constexpr int sidebar_width = 260;
using Of = appcore::LibraryKind::Of;

QLabel* text_line(const QString& text, int pixel_size, const theme::Hsla& colour)
{
    return text_label(text, pixel_size, 400, colour);
}

// The drop zone of an empty library: dashed, filled while files are held
// over it; the drop goes to `on_drop`.
class EmptyLibrary : public QWidget {
public:
    EmptyLibrary(const theme::Palette& palette, std::function<void(const QMimeData*)> on_drop)
        : palette_(palette)
        , on_drop_(std::move(on_drop))
    {
        setObjectName(QStringLiteral("library-empty"));
        setAcceptDrops(true);
    }

    bool files_over() const { return files_over_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1 px dashed line falls on whole pixels. The extra 12 px at
        // the top leaves a gap above the box, which empty_library's 12 + 16 top margin accounts
        // for.
        const QRectF box = QRectF(rect()).adjusted(0.5, 12.5, -0.5, -0.5);
        if (files_over_)
            fill_rounded(painter, box, 10, palette_.hover);
        QPen pen(palette_.text.faded(0.22f).color(), 1, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 10, 10);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only drags that carry URLs are accepted and highlighted. Whether they are local files is
        // decided later by dropped_paths.
        if (!event->mimeData()->hasUrls())
            return event->ignore();
        files_over_ = true;
        update();
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        files_over_ = false;
        update();
    }
    void dropEvent(QDropEvent* event) override
    {
        // The highlight is cleared before the callback runs, so the zone is redrawn plain even if
        // the import takes long or rebuilds the list.
        files_over_ = false;
        update();
        event->acceptProposedAction();
        on_drop_(event->mimeData());
    }

private:
    theme::Palette palette_;
    std::function<void(const QMimeData*)> on_drop_;
    bool files_over_ = false;
};

// The frame around the rename input in a media row; it gives the input back
// before it goes.
class RenameFrame : public QWidget {
public:
    RenameFrame(media::ClipRename& rename, const theme::Palette& palette)
        : rename_(rename)
        , border_(palette.accent)
    {
        setObjectName(QStringLiteral("media-rename-frame"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 1, 4, 1);
        // The one ClipRename input is placed in this frame; the destructor hands it back. This
        // lets the input pass from frame to frame as list lines are torn down and rebuilt.
        rename_.place(*this);
        QPalette colours = rename_.input().palette();
        // A transparent base lets the frame's accent border and the row's fill show through the
        // input.
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, palette.text.color());
        colours.setColor(QPalette::PlaceholderText, palette.text_faint.color());
        rename_.input().setPalette(colours);
    }
    ~RenameFrame() override { rename_.release(*this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(border_.color(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    media::ClipRename& rename_;
    theme::Hsla border_;
};

// A media row's title: a double click starts renaming and goes no further;
// single clicks pass to the row.
class DoubleClickTitle : public QWidget {
public:
    explicit DoubleClickTitle(QWidget* title)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(title);
        // Ignored horizontally so a long title never widens the row; the title inside elides
        // instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    std::function<void()> on_double_click;

protected:
    // Presses and releases are ignored so they reach the RowShell beneath, which handles single
    // clicks and drags.
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Accepting the left double click keeps it from reaching the row, so the row's
        // double-click handling does not also fire. Without a handler it passes on like any other
        // click.
        if (event->button() != Qt::LeftButton || !on_double_click)
            return event->ignore();
        event->accept();
        on_double_click();
    }
};

}

// Keeps only local-file URLs and drops the rest silently; a drop with none gives an empty vector.
std::vector<std::filesystem::path> dropped_paths(const QMimeData* data)
{
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toStdString());
    }
    return paths;
}

Sidebar::Sidebar(OperatorCalls& calls, SidebarFlags& flags, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , flags_(flags)
    , palette_(theme::Palette::for_appearance(0))
    , rename_(calls)
    , search_row_(new QWidget(this))
    , search_box_(new QWidget(search_row_))
    , field_(shell::library_search(calls, search_box_))
    , hint_(new QLabel(search_box_))
    , library_(new QWidget(this))
    , list_(new VirtualList(library_))
    , running_order_(new QWidget(this))
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(sidebar_width);
    setAcceptDrops(true);
    auto* root = new QVBoxLayout(this);
    // The 1 px right margin leaves room for the border line that paintEvent draws on the right
    // edge.
    root->setContentsMargins(0, 0, 1, 0);
    root->setSpacing(0);

    auto* search_layout = new QVBoxLayout(search_row_);
    search_layout->setContentsMargins(10, 10, 10, 2);
    search_layout->addWidget(search_box_);
    search_box_->setObjectName(QStringLiteral("library-search-box"));
    search_box_->setFixedHeight(28);
    auto* box = new QHBoxLayout(search_box_);
    box->setContentsMargins(8, 0, 8, 0);
    box->setSpacing(6);
    // The Operator's field: it sends each edit and acts on Return itself.
    field_->setFrame(false);
    field_->setFont(ui_font(13));
    // Wraps the handler that library_search installed: that report runs first, then the sidebar
    // tracks focus for its hint and plan.
    field_->on_focus = [this, report = field_->on_focus](bool focused) {
        report(focused);
        search_focus_changed(focused);
    };
    hint_->setObjectName(QStringLiteral("library-search-hint"));
    hint_->setTextFormat(Qt::PlainText);
    hint_->setFont(ui_font(11));
    box->addWidget(new IconView(Icon::Magnifier, 14, palette_.text_muted), 0);
    box->addWidget(field_, 1);
    box->addWidget(hint_, 0);

    library_->setObjectName(QStringLiteral("library"));
    auto* list_layout = new QVBoxLayout(library_);
    list_layout->setContentsMargins(0, 0, 0, 0);
    list_layout->addWidget(list_);
    // The VirtualList asks for line(index) whenever it needs a line, so building reads plan_ as
    // the last render left it.
    list_->set_builder([this](std::size_t index) { return line(index); });

    // After a commit or a dropped rename, on the next turn of the event loop:
    // the input that asks may be inside a line about to go.
    rename_.redraw = [this] { QMetaObject::invokeMethod(this, [this] { rerender(); }, Qt::QueuedConnection); };

    running_order_->setObjectName(QStringLiteral("service"));
    (new QVBoxLayout(running_order_))->setContentsMargins(0, 10, 0, 0);

    root->addWidget(search_row_);
    root->addWidget(library_, 1);
    // Both areas stretch equally, but render makes only one of them visible at a time.
    root->addWidget(running_order_, 1);
}

PlanInputs Sidebar::plan_inputs() const
{
    // Reads rows_ and media_visible_ by dereferencing them, so it relies on render having just
    // assigned them from the view.
    const appcore::ViewState& view = calls_.view();
    PlanInputs in;
    in.rows = *rows_.rows;
    in.media_positions = *media_visible_;
    in.search = view.search;
    in.recent = view.recent;
    if (view.service)
        in.open_service = view.service->id;
    in.reference_recognised = view.search_scripture.has_value();
    in.search_focused = flags_.search_focused;
    in.presenting = calls_.presenting();
    in.running_order_folded = flags_.running_order_folded;
    return in;
}

void Sidebar::render(const theme::Palette& palette, const SidebarContext& context)
{
    // Palette and context are stored first; rerender, line() and the click handlers reuse them
    // until the next render.
    palette_ = palette;
    context_ = context;
    const appcore::ViewState& view = calls_.view();
    // These snapshots are what later line() calls build from, even if the view model moves on
    // before the list asks for a line.
    rows_ = view.library_rows;
    media_rows_ = view.media.rows;
    media_visible_ = view.media.visible;
    const std::vector<appcore::LibraryRow>& rows = *rows_.rows;
    const std::string_view query = lyrics::trim(view.search);

    SidebarChoice choice;
    choice.editor_open = calls_.song_editor_open() || calls_.canvas_editor_open();
    choice.presenting = calls_.presenting();
    choice.any_row_but_services
        = std::any_of(rows.begin(), rows.end(), [](const appcore::LibraryRow& row) { return row.kind.of != Of::Service; });
    choice.search_blank = query.empty();
    // Tab 2 is the one bible_source treats as the Bible shown; tab 0 sets service_chosen.
    choice.bible_chosen = calls_.sidebar_tab() == 2;
    choice.service_chosen = calls_.sidebar_tab() == 0;
    choice.running_order_in_sidebar = flags_.running_order_in_sidebar;
    const bool order_only = shows_running_order(choice);
    search_row_->setVisible(!order_only);
    library_->setVisible(!order_only);
    running_order_->setVisible(order_only);
    update();
    if (order_only) {
        // Built anew from the view model, dropped on the next turn of the
        // event loop, as a click inside it may be what redraws.
        for (QWidget* old : running_order_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            old->hide();
            old->deleteLater();
        }
        running_order_->layout()->addWidget(service_block(calls_, flags_, context_, palette, *running_order_));
        return;
    }

    QPalette box = search_box_->palette();
    search_box_->setAutoFillBackground(false);
    QPalette field_colours = field_->palette();
    field_colours.setColor(QPalette::Base, Qt::transparent);
    field_colours.setColor(QPalette::Text, palette.text.color());
    field_colours.setColor(QPalette::PlaceholderText, palette.text_faint.color());
    field_->setPalette(field_colours);
    const QString text = qt_text(view.search);
    // The text is set only when it differs, so an edit that already put this text in the field
    // keeps its cursor and selection.
    if (field_->text() != text)
        field_->setText(text);
    // The hint lists the QuickFind shortcut's key labels joined by spaces. It shows only while the
    // search is empty and the field is unfocused.
    const auto labels = appcore::shortcut(appcore::ShortcutId::QuickFind).labels(false);
    QStringList keys;
    for (const std::string& label : labels)
        keys << QString::fromStdString(label);
    hint_->setText(keys.join(QLatin1Char(' ')));
    QPalette hint_colours = hint_->palette();
    hint_colours.setColor(QPalette::WindowText, palette.text_faint.color());
    hint_->setPalette(hint_colours);
    hint_->setVisible(view.search.empty() && !flags_.search_focused);

    const PlanInputs in = plan_inputs();
    has_slides_ = has_slides(rows);
    return_target_ = sidebar::return_target(in);
    std::vector<LibItem> plan = plan_library(in);
    // The new plan and trimmed query are compared with the last ones. On None the lines stay and
    // are only refreshed, since their rows may still have changed.
    const ListChange change = list_change(plan_, query_, plan, query);
    if (change == ListChange::None) {
        // The same lines may show changed rows (a title, the open service).
        rename_.hold_over([this] { list_->refresh(); });
        return;
    }
    plan_ = std::move(plan);
    // The query is copied into a string because `query` views view.search, which the view model
    // may change.
    query_ = std::string(query);
    // Each list update runs inside rename_.hold_over, which wraps the rebuild of lines that may
    // hold the rename input. The replace call receives whether the change is ReplaceFromTop.
    rename_.hold_over([this, change] { list_->replace(plan_.size(), change == ListChange::ReplaceFromTop); });
}

void Sidebar::rerender()
{
    // Redraws with the palette and context of the last render; the queued redraws and click
    // handlers use this.
    render(palette_, context_);
}

bool Sidebar::rename_clip(const media::RenameClip& action)
{
    // The clip list is read fresh from the view at the moment of the action.
    return rename_.handle(action, calls_.view().media.rows);
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background turns to the selected colour while files are held over the sidebar, and the
    // right edge gets a 1 px border.
    painter.fillRect(rect(), (files_over_ ? palette_.selected : palette_.bg_sunken).color());
    painter.fillRect(QRect(width() - 1, 0, 1, height()), palette_.border.color());
    if (search_row_->isVisible()) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The search box has no fill of its own, so its rounded background is painted here at its
        // position mapped into the sidebar.
        const QRect box(search_box_->mapTo(this, QPoint()), search_box_->size());
        fill_rounded(painter, QRectF(box), 7, palette_.control);
    }
}

void Sidebar::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without URLs are refused and leave no highlight, as in EmptyLibrary.
    if (!event->mimeData()->hasUrls())
        return event->ignore();
    files_over_ = true;
    update();
    event->acceptProposedAction();
}

void Sidebar::dragLeaveEvent(QDragLeaveEvent*)
{
    files_over_ = false;
    update();
}

void Sidebar::dropEvent(QDropEvent* event)
{
    files_over_ = false;
    update();
    event->acceptProposedAction();
    // Non-local URLs are filtered out, so import_paths may receive an empty list.
    calls_.import_paths(dropped_paths(event->mimeData()));
}

void Sidebar::search_focus_changed(bool focused)
{
    // Repeated reports of the same focus cause no redraw.
    if (flags_.search_focused == focused)
        return;
    flags_.search_focused = focused;
    // Focus moves while widgets are being torn down too: draw on the next
    // turn of the event loop, if the sidebar is still there.
    QMetaObject::invokeMethod(this, [this] { rerender(); }, Qt::QueuedConnection);
}

// Always returns a box, empty when the index lies past the plan or the item builds nothing, so the
// list never gets a null line.
QWidget* Sidebar::line(std::size_t index)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    if (index < plan_.size()) {
        if (QWidget* element = library_item(plan_[index])) {
            layout->addWidget(element);
            // Only the running-order item can carry the Program ring; the ring is laid over its
            // element once it is in the layout.
            if (plan_[index].kind == LibItem::Kind::RunningOrder)
                ringed(*element, context_.ring && context_.ring->kind == CoachTarget::Program, palette_);
        }
    }
    return box;
}

QWidget* Sidebar::library_item(const LibItem& item)
{
    const std::vector<appcore::LibraryRow>& rows = *rows_.rows;
    // Positioned items are checked against the library rows before indexing them. Media lines
    // index the media rows instead and are checked at their own case.
    if (item.has_position() && item.kind != LibItem::Kind::MediaLine && item.position >= rows.size())
        return nullptr;
    // Marks a row as the Return target only when the target is an item and its id is this row's.
    // Only song and slide rows pass the mark on; recent rows always pass false.
    const bool marked = [&] {
        return item.has_position() && item.position < rows.size()
            && return_target_.kind == ReturnTarget::Kind::Item && return_target_.item == rows[item.position].id;
    }();
    const std::string_view query = lyrics::trim(calls_.view().search);
    using K = LibItem::Kind;
    switch (item.kind) {
    case K::BibleSource: return bible_source();
    case K::EmptyLibrary: return empty_library();
    case K::RecentHeading: return padded_heading("library.recent", palette_);
    case K::RecentRow: return item_row("recent", rows[item.position], false, palette_, calls_);
    case K::ServicesHeading: return services_heading(palette_, calls_);
    case K::ServiceRow: return service_row(rows[item.position]);
    case K::RunningOrder: {
        auto* order = new QWidget;
        order->setObjectName(QStringLiteral("service"));
        auto* column = new QVBoxLayout(order);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        program_items(*column, calls_, flags_, context_, true, palette_);
        return order;
    }
    case K::SongsHeading: return group_heading("library.songs", has_slides_ || !query.empty(), palette_, calls_);
    case K::SongRow: return item_row("song", rows[item.position], marked, palette_, calls_);
    case K::BibleSearch: return bible_search();
    case K::SlidesHeading: return group_heading("library.slides", true, palette_, calls_);
    case K::SlideRow: return item_row("slide", rows[item.position], marked, palette_, calls_);
    case K::MediaHeading: return padded_heading("library.media", palette_);
    case K::MediaLine:
        if (item.position >= media_rows_->size())
            return nullptr;
        return media_line((*media_rows_)[item.position]);
    case K::NoResults: {
        // The localised note has its {query} placeholder replaced with the trimmed search.
        QString note = tr_key("library.no_results");
        note.replace(QStringLiteral("{query}"), qt_text(query));
        QLabel* label = empty_note(note, palette_);
        label->setObjectName(QStringLiteral("library-no-results"));
        return label;
    }
    case K::ReturnHint: return return_hint();
    }
    // Reached only for a kind the switch does not handle; line() then shows an empty box.
    return nullptr;
}

QWidget* Sidebar::bible_source()
{
    // The row is selected while tab 2 is chosen, and a click on it navigates there.
    const bool bible_shown = calls_.sidebar_tab() == 2;
    auto* row = new RowShell(QStringLiteral("src-bible"), bible_shown, palette_);
    row->row()->addWidget(new IconView(Icon::Book, 14, palette_.text_muted));
    row->row()->addWidget(title(tr_key("library.bible"), palette_), 1);
    const std::size_t translations = calls_.view().bible.translations.size();
    // Exactly one translation takes the singular key, and any other count, zero included, the
    // plural. For example, 3 becomes the plural text with {count} replaced by "3".
    QString count = translations == 1 ? tr_key("bible.source.translations_one") : tr_key("bible.source.translations");
    count.replace(QStringLiteral("{count}"), QString::number(translations));
    row->row()->addWidget(meta(count, palette_.text_muted));
    OperatorCalls& calls = calls_;
    row->on_click([&calls](int) { calls.navigate(shell::Navigation::to_tab(2)); });
    // With the Bible not shown the row stands alone. Otherwise the saved passages follow it,
    // indented 30 px.
    if (!bible_shown)
        return row;
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row);
    const std::vector<appcore::bible_view::SavedRow>& saved = calls_.view().bible.screen.saved;
    if (saved.empty()) {
        QLabel* note = text_line(tr_key("bible.saved_none"), 11, palette_.text_muted);
        note->setObjectName(QStringLiteral("saved-none"));
        note->setWordWrap(true);
        note->setContentsMargins(30, 4, 8, 4);
        column->addWidget(note);
    }
    for (std::size_t i = 0; i < saved.size(); ++i)
        column->addWidget(saved_row(saved[i], i));
    return group;
}

QWidget* Sidebar::saved_row(const appcore::bible_view::SavedRow& saved, std::size_t i)
{
    auto* row = new RowShell(element_id("saved", i), saved.current, palette_);
    row->row()->setContentsMargins(30, 0, 8, 0);
    // A passage whose translation is not installed gets faint text.
    row->row()->addWidget(new TitleText(qt_text(saved.label), {}, saved.installed ? palette_.text : palette_.text_faint,
                                        palette_), 1);
    row->row()->addWidget(meta(qt_text(saved.translation), palette_.text_muted));
    ToolButton* remove = remove_button(element_id("saved-remove", i), appcore::command::RemoveSavedPassage { i },
                                       palette_, calls_);
    row->row()->addWidget(remove);
    // With the default arguments the remove button shows only under the pointer and keeps its
    // place while hidden, so the meta does not shift.
    row->add_hover_child(remove);
    OperatorCalls& calls = calls_;
    row->on_click([&calls, i](int) { act_from_row(calls, appcore::command::OpenSavedPassage { i }); });
    return row;
}

QWidget* Sidebar::empty_library()
{
    OperatorCalls& calls = calls_;
    // A drop on the empty zone imports like a drop on the sidebar itself.
    auto* zone = new EmptyLibrary(palette_, [&calls](const QMimeData* data) { calls.import_paths(dropped_paths(data)); });
    auto* column = new QVBoxLayout(zone);
    column->setContentsMargins(12, 12 + 16, 12, 16);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignHCenter);
    column->addWidget(new IconView(Icon::Upload, 18, palette_.text_muted), 0, Qt::AlignHCenter);
    column->addWidget(text_line(tr_key("library.empty_drop"), 11, palette_.text_muted), 0, Qt::AlignHCenter);
    // The button is built from a PushButton description through sync. Its minimum width is fixed
    // to its hint so the centred column never squeezes it.
    auto* import = new PushButtonWidget;
    PushButton button(QStringLiteral("library-import"), tr_key("library.import_files"), palette_);
    button.on_click = [&calls] { calls.open_import(); };
    import->sync(button);
    import->setMinimumWidth(import->sizeHint().width());
    column->addWidget(import, 0, Qt::AlignHCenter);
    QLabel* hint = text_line(tr_key("library.import_hint"), 11, palette_.text_faint);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    return zone;
}

QWidget* Sidebar::service_row(const appcore::LibraryRow& service)
{
    // The row counts as open when its id matches the open service, and a selected row shows that.
    const bool open = calls_.view().service && calls_.view().service->id == service.id;
    const bool presenting = calls_.presenting();
    auto* row = new RowShell(element_id("svc", service.id), open, palette_);
    row->row()->addWidget(new IconView(Icon::Calendar, 14, palette_.text_muted));
    auto* texts = new QWidget;
    // The text box ignores the mouse so clicks and drags over the title reach the row.
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QHBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(highlighted_title(service.title, calls_.view().search, palette_), 1);
    column->addWidget(meta(qt_text(service.detail), palette_.text_muted));
    row->row()->addWidget(texts, 1);
    // The fold chevron appears only on the open service while presenting, pointing right when
    // folded and down when unfolded.
    if (open && presenting) {
        auto* chevron = new IconView(flags_.running_order_folded ? Icon::ChevronRight : Icon::ChevronDown, 10,
                                     palette_.text_faint);
        chevron->setObjectName(QStringLiteral("svc-fold"));
        row->row()->addWidget(chevron);
    }
    const model::ItemId id = service.id;
    row->on_click([this, id, open, presenting](int) {
        // A click on the open service toggles the fold only while presenting; otherwise it does
        // nothing.
        if (open) {
            if (presenting) {
                flags_.running_order_folded = !flags_.running_order_folded;
                rerender();
            }
            return;
        }
        // Opening another service while presenting unfolds the running order first.
        if (presenting && flags_.running_order_folded) {
            flags_.running_order_folded = false;
            rerender();
        }
        // From the Bible tab the view moves to tab 1 and the running order leaves the sidebar
        // before the service opens; main focus follows the command.
        if (calls_.sidebar_tab() == 2) {
            calls_.navigate(shell::Navigation::to_tab(1));
            flags_.running_order_in_sidebar = false;
        }
        calls_.act(appcore::command::OpenService { id });
        calls_.focus_main();
    });
    return row;
}

QWidget* Sidebar::bible_search()
{
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(padded_heading("library.bible", palette_));
    OperatorCalls& calls = calls_;
    // Copied into a string so the click lambda holds its own text rather than a view into the
    // search.
    const std::string query(lyrics::trim(calls_.view().search));
    const std::optional<appcore::SearchScripture>& reference = calls_.view().search_scripture;
    // Without a recognised reference, the row offers a word search of the Bible for the query,
    // passing false to open_in_bible.
    if (!reference) {
        auto* row = new RowShell(QStringLiteral("bible-words"), false, palette_);
        row->row()->addWidget(new IconView(Icon::Book, 14, palette_.text_muted));
        QString text = tr_key("library.search_bible");
        text.replace(QStringLiteral("{query}"), qt_text(query));
        row->row()->addWidget(new TitleText(text, {}, palette_.text_muted, palette_), 1);
        row->on_click([&calls, query](int) { calls.open_in_bible(query, false); });
        column->addWidget(row);
        return group;
    }
    // When the reference is the Return target, the row is selected and shows the Return mark in
    // place of the add button.
    const bool target = return_target_.kind == ReturnTarget::Kind::Scripture;
    auto* row = new RowShell(QStringLiteral("bible-reference"), target, palette_);
    row->row()->addWidget(new IconView(Icon::Book, 14, palette_.text_muted));
    row->row()->addWidget(title(qt_text(reference->label), palette_), 1);
    if (target) {
        row->row()->addWidget(return_mark(palette_));
    } else {
        const appcore::Command add = appcore::command::AddScripture { reference->translation, reference->ranges };
        row->row()->addWidget(add_button(QStringLiteral("bible-add"), *row, add, palette_, calls_));
    }
    const std::string label = reference->label;
    // The click opens the reference's label, passing true to open_in_bible, unlike the word search
    // above.
    row->on_click([&calls, label](int) { calls.open_in_bible(label, true); });
    column->addWidget(row);
    return group;
}

QWidget* Sidebar::media_line(const appcore::MediaRow& media)
{
    // Selected when the view's focused id is this clip.
    auto* row = new RowShell(element_id("media", media.id), calls_.view().focused_id == media.id, palette_);
    const Icon icon = media.kind == model::MediaKind::Audio ? Icon::Waveform : Icon::Camera;
    row->row()->addWidget(new IconView(icon, 14, palette_.text_muted));
    // While this clip is being renamed, the rename frame takes the title's place and width.
    if (rename_.renaming(media.id))
        row->row()->addWidget(new RenameFrame(rename_, palette_), 1);
    else
        row->row()->addWidget(media_title(media), 1);
    // The length meta appears only when the duration is known.
    if (media.duration_ms)
        row->row()->addWidget(meta(qt_text(show::format_media_time(*media.duration_ms)), palette_.text_muted));
    const model::ItemId id = media.id;
    ToolButton* add = add_button(element_id("media-add", id), *row, appcore::command::AddToService { id }, palette_, calls_);
    row->row()->addWidget(add);
    OperatorCalls& calls = calls_;
    row->on_click([&calls, id](int) { act_from_row(calls, appcore::command::FocusItem { id }); });
    row->on_context_menu([this, id](QPoint global) {
        QMenu menu;
        // exec blocks until the menu closes; the Rename entry goes through rename_clip, and its
        // result is not used.
        menu.addAction(tr_key("media.rename"), [this, id] { rename_clip(media::RenameClip { id }); });
        menu.exec(global);
    });
    const QString title_text = qt_text(media.title);
    // The drag payload copies the title, icon, id and palette, as it is built after this method
    // has returned.
    const theme::Palette palette = palette_;
    row->on_drag([title_text, icon, id, palette]() -> DragPayload {
        return DraggedLibraryItem { title_text, icon, id, palette };
    });
    return row;
}

QWidget* Sidebar::media_title(const appcore::MediaRow& media)
{
    auto* title_line = new DoubleClickTitle(highlighted_title(media.title, calls_.view().search, palette_));
    title_line->setObjectName(element_id("media-title", media.id));
    const model::ItemId id = media.id;
    const std::string text = media.title;
    // Starting a rename redraws at once so this line is rebuilt with the rename frame.
    title_line->on_double_click = [this, id, text] {
        rename_.start(id, text);
        rerender();
    };
    return title_line;
}

QWidget* Sidebar::return_hint()
{
    // The "show" wording is chosen only when the Return target is scripture and a show is
    // presenting.
    const bool show = return_target_.kind == ReturnTarget::Kind::Scripture && calls_.presenting();
    QLabel* hint = text_line(tr_key(show ? "library.return_hint_show" : "library.return_hint"), 11, palette_.text_faint);
    hint->setObjectName(QStringLiteral("library-return-hint"));
    hint->setContentsMargins(8, 10, 8, 0);
    hint->setWordWrap(true);
    return hint;
}

}
