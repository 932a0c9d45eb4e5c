/*
 * Lays out the console window: a toolbar with the phase picker, the regions that the current
 * MainArea calls for, the optional bottom bars, the learn page, the recap widgets, the toasts and
 * the sheet overlays. sync gathers facts from OperatorCalls, picks the main area, then syncs the
 * toolbar, places every child and syncs the overlays. notify folds any number of model changes
 * into one sync on the next event-loop turn. place sets every geometry from the area and the
 * window size; it also runs on resize and each time a widget is adopted. Dropped local files are
 * passed to import_paths.
 */
#include "window/window_shell.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"
#include "window/sheets/keyboard_help.hpp"
#include "window/toasts.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>

namespace kelvra::app {
namespace {

using region::RegionName;

// The toolbar's height, which is also the top of the content area whenever the toolbar is shown.
constexpr int toolbar_height = 52;
constexpr int sidebar_width = 260;
// The present layout's right column; the audience region takes its top 202 px and the stage region
// the rest.
constexpr int right_column_width = 320;
constexpr int audience_height = 202;
constexpr int phase_picker_width = 200;

// Null data or data without URLs gives an empty list. Non-local URLs are skipped.
std::vector<std::filesystem::path> local_files(const QMimeData* data)
{
    std::vector<std::filesystem::path> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const auto& url : data->urls()) {
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toStdString());
    }
    return paths;
}

// Uses the larger of the size hint and the minimum height, so a bar never gets less than its
// minimum.
int natural_height(const QWidget& widget)
{
    return std::max(widget.sizeHint().height(), widget.minimumHeight());
}

} // namespace

// regions_, toolbar_, phase_ and toasts_ must all exist before the closing sync, which touches
// each of them.
WindowShell::WindowShell(QObject& owner, views::OperatorCalls& calls, std::function<std::uint8_t()> appearance,
    bool count_renders, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , appearance_(std::move(appearance))
    , sheet_host_(*this)
{
    setObjectName(QStringLiteral("operator"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setFont(views::ui_font(13));
    // The regions get a callback instead of a fixed palette, so each call reads the current
    // appearance.
    regions_ = std::make_unique<region::Regions>(owner, calls, [this] { return palette(); }, count_renders, *this);
    const auto colours = palette();
    toolbar_ = new views::WindowToolbar(QStringLiteral("main-toolbar"), colours, this);
    // Centred between equal paddings, so the picker sits in the window's middle.
    toolbar_->layout()->setContentsMargins(78, 0, 78, 0);
    auto* holder = new QWidget(toolbar_);
    holder->setFixedWidth(phase_picker_width);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    phase_ = new views::SegmentedWidget(holder);
    row->addWidget(phase_);
    static_cast<QHBoxLayout*>(toolbar_->layout())->addWidget(holder, 0, Qt::AlignCenter);
    toasts_ = new views::ToastStack(calls_, this);
    sync();
}

WindowShell::~WindowShell() = default;

theme::Palette WindowShell::palette() const
{
    return theme::Palette::for_appearance(appearance_());
}

// The QPointer goes null if the widget is deleted, so place skips it. Reparenting hides a widget
// in Qt, so visibility must be set afterwards, either by place or by the caller.
void WindowShell::adopt(QPointer<QWidget>& place_for, QWidget* widget, QWidget* parent)
{
    place_for = widget;
    widget->setParent(parent);
    place();
}

void WindowShell::set_layer_bar(QWidget* widget)
{
    adopt(layer_bar_, widget, this);
}

void WindowShell::set_bottom_strip(QWidget* widget)
{
    adopt(bottom_strip_, widget, this);
}

void WindowShell::set_recap_panel(QWidget* widget)
{
    adopt(recap_panel_, widget, this);
    // place does not manage the recap panel's visibility, so it is shown here.
    widget->show();
}

void WindowShell::set_recap_toggle(QWidget* widget)
{
    adopt(recap_toggle_, widget, toolbar_);
}

void WindowShell::set_learn_page(QWidget* widget)
{
    adopt(learn_page_, widget, this);
}

void WindowShell::set_setup_wizard(QWidget* widget)
{
    adopt(setup_wizard_, widget, this);
    // The wizard stays hidden until sync_overlays puts it into the setup layer.
    widget->hide();
    sync();
}

void WindowShell::notify()
{
    // The regions are notified at once; only the shell's own sync is deferred.
    regions_->notify_all();
    if (sync_queued_)
        return;
    sync_queued_ = true;
    // With this as the timer's context, the queued sync is dropped if the shell is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        sync_queued_ = false;
        sync();
    });
}

void WindowShell::sync()
{
    const auto& view = calls_.view();
    MainAreaFacts facts;
    facts.practice_page = calls_.practice_page();
    facts.canvas_open = calls_.canvas_editor_open();
    facts.song_editor_open = calls_.song_editor_open();
    facts.library_empty = only_services(*view.library_rows.rows);
    facts.search_set = !blank(view.search);
    facts.presenting = calls_.presenting();
    facts.bible_view = calls_.sidebar_tab() == 2;
    area_ = main_area(facts);
    // The bottom bars are hidden on the Learn page and while setup is open.
    bottom_shown_ = area_ != MainArea::Learn && !calls_.setup_open();

    const auto colours = palette();
    // Setting WindowText on the shell's palette lets child labels inherit the current text colour.
    QPalette text_colours = QWidget::palette();
    text_colours.setColor(QPalette::WindowText, colours.text.color());
    setPalette(text_colours);
    sync_toolbar(colours);
    place();
    sync_overlays(colours);
    sync_typing();
    update();
}

void WindowShell::sync_toolbar(const theme::Palette& colours)
{
    toolbar_->sync(colours);
    views::Segmented picker(QStringLiteral("phase"), {views::tr_key("phase.prepare"), views::tr_key("phase.present")},
        colours);
    // Only Present selects the second segment; every other area, Bible included, shows Prepare.
    picker.selected = area_ == MainArea::Present ? 1 : 0;
    picker.on_change = [this](std::size_t index) {
        // The setup wizard and practice mode hold the phase where it is.
        if (calls_.setup_open() || calls_.practice_page())
            return;
        calls_.navigate(shell::Navigation::phase(index == 1));
    };
    phase_->sync(std::move(picker));
}

void WindowShell::sync_overlays(const theme::Palette& colours)
{
    // The pointer fields and output_busy keep their defaults here, so this shell's inset comes
    // only from practice, present and clear-undo: 68, 56 or 48 px.
    views::ToastPlacement placement;
    placement.practising = calls_.practice_page().has_value();
    placement.live_present_layout = area_ == MainArea::Present;
    placement.undo_clear_available = calls_.view().can_undo_clear;
    toasts_->sync(calls_.toasts(), placement, colours);

    const auto sheets = calls_.sheets();
    sheet_host_.sync(views::SheetSlot::KeyboardHelp, sheets.keyboard_help,
        [&](QWidget& root) { return views::keyboard_help::render(root, colours, calls_); });

    // The wizard's layer covers everything but the shell region; the wizard
    // itself outlives the layer.
    const bool setup = calls_.setup_open() && setup_wizard_;
    // When setup is not showing, the wizard is taken back as the shell's hidden child before the
    // Setup slot is synced.
    if (!setup && setup_wizard_ && setup_wizard_->parentWidget() != this) {
        setup_wizard_->hide();
        setup_wizard_->setParent(this);
    }
    sheet_host_.sync(views::SheetSlot::Setup, setup, [this](QWidget& root) {
        // The layer fills with the wizard at zero margins and is sized to the whole shell below
        // and in place.
        auto* layer = new QWidget(&root);
        layer->setObjectName(QStringLiteral("setup-layer"));
        auto* fill = new QHBoxLayout(layer);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(setup_wizard_);
        setup_wizard_->show();
        return layer;
    });
    if (auto* layer = sheet_host_.child(views::SheetSlot::Setup))
        layer->setGeometry(rect());
    sheet_host_.sync(views::SheetSlot::Shell, true, [this](QWidget&) -> QWidget* {
        auto& shell = regions()[RegionName::Shell];
        // The Shell region is always present in the host but is given no area.
        shell.setGeometry(0, 0, 0, 0);
        return &shell;
    });
    // Stacking from bottom to top: the recap panel, then the toasts, then keyboard help, setup and
    // the Shell region.
    if (recap_panel_)
        recap_panel_->raise();
    toasts_->raise();
    for (auto slot : {views::SheetSlot::KeyboardHelp, views::SheetSlot::Setup, views::SheetSlot::Shell}) {
        if (auto* child = sheet_host_.child(slot))
            child->raise();
    }
}

// Any open sheet clears typing_. Otherwise typing_ is set only while presenting outside the
// editors and Learn, with focus on another widget in this window: a focused sidebar field gives
// true, and focus on the shell itself gives false.
void WindowShell::sync_typing()
{
    if (calls_.sheets().any()) {
        typing_ = false;
        return;
    }
    auto* focused = QApplication::focusWidget();
    const bool editor = area_ == MainArea::Canvas || area_ == MainArea::SongEditor;
    typing_ = calls_.presenting() && !editor && area_ != MainArea::Learn && focused && focused != this
        && focused->window() == window();
}

// Mirrors place's bottom-bar sums so that painting matches the layout. A 1280×800 window with one
// 40 px bar gives (960, 52, 320, 708).
QRect WindowShell::right_column() const
{
    const int top = toolbar_height;
    int bottom = height();
    for (const auto& widget : {layer_bar_, bottom_strip_}) {
        if (widget && bottom_shown_)
            bottom -= natural_height(*widget);
    }
    return {width() - right_column_width, top, right_column_width, bottom - top};
}

void WindowShell::place()
{
    int bottom = height();
    // The layer bar is placed first, so it takes the lowest slot and the bottom strip sits just
    // above it.
    for (const auto& widget : {layer_bar_, bottom_strip_}) {
        if (!widget)
            continue;
        widget->setVisible(bottom_shown_);
        if (!bottom_shown_)
            continue;
        const int h = natural_height(*widget);
        bottom -= h;
        widget->setGeometry(0, bottom, width(), h);
    }
    const QRect main_rect(0, 0, width(), bottom);
    const bool toolbar = has_main_toolbar(area_);
    toolbar_->setVisible(toolbar);
    if (toolbar)
        toolbar_->setGeometry(0, 0, width(), toolbar_height);
    if (recap_toggle_) {
        recap_toggle_->setVisible(area_ == MainArea::Present);
        const QSize size = recap_toggle_->sizeHint();
        // The toggle sits 12 px from the right edge and is centred in the 52 px toolbar; a 28 px
        // tall toggle gets y 12.
        recap_toggle_->setGeometry(width() - 12 - size.width(), (toolbar_height - size.height()) / 2, size.width(),
            size.height());
    }
    const QRect content = toolbar ? main_rect.adjusted(0, toolbar_height, 0, 0) : main_rect;
    if (learn_page_) {
        learn_page_->setVisible(area_ == MainArea::Learn || area_ == MainArea::Practice);
        // Learn covers the whole shell; Practice stays within the main rectangle, above the bottom
        // bars.
        learn_page_->setGeometry(area_ == MainArea::Learn ? rect() : main_rect);
    }

    // Only regions that leave are hidden: hiding one that stays would take
    // the keyboard from a field inside it.
    std::array<std::optional<QRect>, region::region_count> placed;
    auto put = [&placed](RegionName name, const QRect& where) { placed[static_cast<std::size_t>(name)] = where; };
    const QRect sidebar(content.left(), content.top(), sidebar_width, content.height());
    switch (area_) {
    case MainArea::Learn:
    case MainArea::Practice:
        break;
    case MainArea::Canvas:
        put(RegionName::CanvasEditor, main_rect);
        break;
    case MainArea::SongEditor:
        put(RegionName::SongEditor, main_rect);
        break;
    case MainArea::Present: {
        put(RegionName::Sidebar, sidebar);
        // The column is right-aligned: content.right() + 1 equals the width, so a 1280 px window
        // puts it at x 960.
        const QRect column(content.right() + 1 - right_column_width, content.top(), right_column_width,
            content.height());
        // The show centre fills the gap between the sidebar and the column; at 1280 px it starts
        // at x 260 and is 700 px wide.
        put(RegionName::ShowCenter,
            QRect(sidebar.right() + 1, content.top(), column.left() - sidebar.right() - 1, content.height()));
        // The column's 1 px left border lies inside its width.
        const QRect inside = column.adjusted(1, 0, 0, 0);
        put(RegionName::Audience, QRect(inside.left(), inside.top(), inside.width(), audience_height));
        put(RegionName::Stage, inside.adjusted(0, audience_height, 0, 0));
        break;
    }
    case MainArea::Prepare:
        put(RegionName::Sidebar, sidebar);
        put(RegionName::Program, content.adjusted(sidebar_width, 0, 0, 0));
        break;
    case MainArea::Bible:
        put(RegionName::Bible, content);
        break;
    case MainArea::Onboarding:
        put(RegionName::Empty, content);
        break;
    }
    // The loop stops one short of region_count, so the last region is never placed or hidden here.
    for (std::size_t i = 0; i + 1 < region::region_count; ++i) {
        auto& region = (*regions_)[static_cast<RegionName>(i)];
        if (placed[i]) {
            region.setGeometry(*placed[i]);
            region.show();
        } else {
            region.hide();
        }
    }
    if (auto* layer = sheet_host_.child(views::SheetSlot::Setup))
        layer->setGeometry(rect());
    // The panel is raised again because geometry changes above do not keep it on top.
    if (recap_panel_)
        recap_panel_->raise();
}

void WindowShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void WindowShell::paintEvent(QPaintEvent*)
{
    const auto colours = palette();
    QPainter painter(this);
    painter.fillRect(rect(), colours.bg.color());
    // The column's surface fill and its 1 px left border are painted only in the present layout,
    // using the same rectangle right_column returns.
    if (area_ == MainArea::Present) {
        const QRect column = right_column();
        painter.fillRect(column, colours.surface.color());
        painter.fillRect(QRect(column.left(), column.top(), 1, column.height()), colours.border.color());
    }
}

void WindowShell::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag is accepted only when it carries at least one local file.
    if (!local_files(event->mimeData()).empty())
        event->acceptProposedAction();
}

void WindowShell::dropEvent(QDropEvent* event)
{
    if (import_dropped(event->mimeData()))
        event->acceptProposedAction();
}

bool WindowShell::import_dropped(const QMimeData* data)
{
    const auto paths = local_files(data);
    // Without a local file, the drop is left unaccepted.
    if (paths.empty())
        return false;
    calls_.import_paths(paths);
    return true;
}

} // namespace kelvra::app
