/*
 * Builds the service-day widgets: a summary panel that shows figures, lists entries that are not
 * ready and, when the checklist belongs on the prepare screen, the checklist items; and a floating
 * popover that lists the same items. Both views rebuild on each sync. The previous content widget
 * goes to retire, and a fresh one is built from what OperatorCalls reports at that moment, so
 * nothing is kept between syncs. Each item's done state comes from judged(), which recomputes the
 * verdict on every call. Clicks go back through OperatorCalls. The popover watches the whole
 * application's events so it can close on Escape or on a press outside it, and it refits its
 * height whenever its layout changes.
 */
#include "views/builder/service_day.hpp"
#include "views/builder/builder_parts.hpp"

#include "views/builder/item_inspector.hpp"
#include "views/builder/list_header.hpp"
#include "views/builder/row_painting.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::builder {

namespace {

using appcore::checklist::Item;

// The done mark: a green disc with a tick, or an empty ring.
class DoneMark : public QWidget {
public:
    // The palette is copied, and the widget is named after its state, check-done or check-open.
    DoneMark(bool done, int size, const theme::Palette& palette, QWidget* parent)
        : QWidget(parent)
        , done_(done)
        , palette_(palette)
    {
        setFixedSize(size, size);
        setObjectName(done ? QStringLiteral("check-done") : QStringLiteral("check-open"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the antialiased edge of the disc or the 1 px ring inside the
        // widget, so it is not clipped at the border.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (done_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette_.success.color());
            painter.drawEllipse(r);
            // The tick is 55 % of the width and centred. For a 20 px mark it is 11 px wide, offset
            // by 4.5 px on each axis.
            const double tick = width() * 0.55;
            // Hue 0, saturation 0, lightness 1 and alpha 1 give opaque white over the success
            // disc.
            paint_icon(painter, Icon::Check, QRectF((width() - tick) / 2, (height() - tick) / 2, tick, tick),
                theme::Hsla { 0, 0, 1, 1 });
        } else {
            painter.setPen(QPen(palette_.text_faint.color(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(r);
        }
    }

private:
    bool done_;
    theme::Palette palette_;
};

// Reads the outputs once and passes them to judge with the checklist, today's date and the chosen
// audio device. Every call makes a fresh judgement; nothing is cached.
appcore::checklist::Judged judged(const OperatorCalls& calls)
{
    const auto outputs = calls.audio_outputs();
    return appcore::checklist::judge(calls.checklist(), calls.today(), calls.view().settings.audio_device, outputs);
}

// True only while a check exists and its state is Playing. action_button uses it to disable the
// test tone button while a tone plays.
bool tone_pending(const OperatorCalls& calls)
{
    const auto& check = calls.view().audio_check;
    return check && check->state.kind == appcore::AudioCheckState::Case::Playing;
}

// Problem, and any value the switch does not list, fall through to the warning text colour.
theme::Hsla line_colour(CheckLine::Kind kind, const theme::Palette& palette)
{
    switch (kind) {
    case CheckLine::Kind::Pending:
        return palette.text_muted;
    case CheckLine::Kind::Success:
        return palette.success;
    case CheckLine::Kind::Problem:
        break;
    }
    return palette.warning_text;
}

// The sound item's detail: where sound goes now.
QString sound_detail(const OperatorCalls& calls)
{
    const auto& chosen = calls.view().settings.audio_device;
    // Starts from the translated default-device name. With a chosen device, the raw uid is used
    // unless an output with that uid is listed; then that output's name is used, or its uid when
    // the name is empty. For example, chosen "u1" with outputs {u1: "Desk"} gives "Desk", and
    // chosen "u9" with no match gives "u9".
    std::string device = std::string(appcore::i18n::t_in(appcore::i18n::current_language(), "checklist.sound.default_device"));
    if (chosen) {
        device = *chosen;
        for (const show::AudioDevice& output : calls.audio_outputs())
            if (output.uid == *chosen)
                device = output.name.empty() ? output.uid : output.name;
    }
    return q(appcore::i18n::tf("checklist.sound.detail", { { "device", device } }));
}

// One item as the popover lists it: mark, label, detail and its button.
QWidget* check_row(Item item, bool done, OperatorCalls& calls, const theme::Palette& palette, QWidget* parent)
{
    // The sound item is never ticked by hand: its row gets an empty callback, and its done state
    // comes only from the judgement.
    std::function<void()> toggle;
    if (item != Item::Sound)
        toggle = [&calls, item] { calls.toggle_check(item); };
    auto* row = new ClickLine(toggle, parent);
    row->setObjectName(QStringLiteral("check-") + q(std::string(appcore::checklist::label_key(item))));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(12);
    // Top alignment keeps the mark beside the first line of text when the label wraps onto several
    // lines.
    line->addWidget(new DoneMark(done, 20, palette, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    // The label wraps too: a long one never pushes the button out of the row.
    auto* caption = label(tr_key(appcore::checklist::label_key(item)), 13, 600, done ? palette.text_muted : palette.text, row);
    caption->setWordWrap(true);
    title->addWidget(caption, 1);
    if (item == Item::Sound && done)
        title->addWidget(label(tr_key("checklist.auto"), 11, 500, palette.success, row), 0, Qt::AlignTop);
    texts->addLayout(title);
    QLabel* detail = nullptr;
    // The sound item shows the last test's line, coloured by its kind, when one exists. Otherwise
    // it shows where sound goes now, and the other items show their translated detail.
    const auto sound = item == Item::Sound ? sound_line(calls) : std::nullopt;
    if (sound) {
        detail = label(q(sound->text), 12, 400, line_colour(sound->kind, palette), row);
        detail->setObjectName(QStringLiteral("check-sound-line"));
    } else {
        detail = label(item == Item::Sound ? sound_detail(calls) : tr_key(appcore::checklist::detail_key(item)), 12, 400,
            palette.text_muted, row);
    }
    detail->setWordWrap(true);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    // action_button can return nullptr: for Restart, and for Dnd when notification settings cannot
    // be opened. In that case the row has no button.
    if (auto* action = action_button(item, calls, palette, row))
        line->addWidget(action, 0, Qt::AlignTop);
    return row;
}

}

// Both lambdas hold calls by reference and query it each time they run, so the returned value
// reads the current outputs and must not outlive calls.
SoundOutputs sound_outputs(const OperatorCalls& calls)
{
    return { [&calls] { return calls.audio_outputs(); }, [&calls] { return calls.default_audio_output(); } };
}

// The caller chooses the id, height and disabled state. Whatever the caller passes, a click always
// dispatches PlayTestTone.
PushButtonWidget* test_tone_button(const QString& id, OperatorCalls& calls, bool disabled, float height,
    const theme::Palette& palette, QWidget* parent)
{
    auto* widget = new PushButtonWidget(parent);
    widget->setObjectName(id);
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    PushButton b(id, tr_key("audio_check.play"), palette);
    b.height = height;
    b.disabled = disabled;
    b.on_click = [&calls] { calls.dispatch(appcore::command::PlayTestTone {}); };
    widget->sync(b);
    return widget;
}

// Empty when the core holds no audio check. Otherwise the line is derived from that check and the
// live outputs.
std::optional<CheckLine> sound_line(const OperatorCalls& calls)
{
    const auto& check = calls.view().audio_check;
    if (!check)
        return std::nullopt;
    return audio_check_line(*check, sound_outputs(calls));
}

// The switch either returns early (no button for Restart or an unavailable Dnd, a dedicated button
// for Sound) or fills b. Only the OnScreen and Dnd paths reach the shared widget construction
// below.
PushButtonWidget* action_button(Item item, OperatorCalls& calls, const theme::Palette& palette, QWidget* parent)
{
    PushButton b;
    b.palette = palette;
    b.height = 24;
    switch (item) {
    case Item::Restart:
        return nullptr;
    case Item::OnScreen:
        b.id = QStringLiteral("check-identify");
        b.label = tr_key("settings.identify");
        // Identify is disabled when there are no displays to identify.
        b.disabled = calls.view().displays.empty();
        b.on_click = [&calls] { calls.identify_briefly(); };
        break;
    case Item::Sound:
        // Disabled while a tone is already playing, so a second tone cannot be started over the
        // first.
        return test_tone_button(QStringLiteral("check-test-tone"), calls, tone_pending(calls), 24, palette, parent);
    case Item::Dnd:
        if (!calls.can_open_notification_settings())
            return nullptr;
        b.id = QStringLiteral("check-focus-open");
        b.label = tr_key("checklist.dnd.open");
        b.on_click = [&calls] { calls.open_notification_settings(); };
        break;
    }
    auto* widget = new PushButtonWidget(parent);
    widget->setObjectName(b.id);
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    widget->sync(b);
    return widget;
}

// {n} is the done count of a fresh judgement; {total} is passed as the fixed text "4".
QString progress_text(const OperatorCalls& calls)
{
    const std::string done = std::to_string(judged(calls).done_count());
    return q(appcore::i18n::tf("checklist.progress", { { "n", done }, { "total", "4" } }));
}

// Only an empty zero-margin column is set up here; sync fills it.
SummaryInspector::SummaryInspector(OperatorCalls& calls, std::function<void(std::size_t)> open_row, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , open_row_(std::move(open_row))
{
    setObjectName(QStringLiteral("program-summary"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

// Rebuilds the whole panel from view and the current checklist state. The old content goes to
// retire, and a new content widget is added to the column made in the constructor.
void SummaryInspector::sync(const ProgramView& view, const theme::Palette& palette)
{
    retire(content_);
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(label(tr_key("program.summary.title"), 20, 700, palette.text, content_));

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    // Each tile is a boxed large figure over a muted caption. The figure's object name is the tile
    // id plus "-value".
    auto tile = [&](const QString& id, const QString& value, const char* caption) {
        auto* box = new Box(palette.panel, palette.border, 10, content_);
        box->setObjectName(id);
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(16, 12, 16, 12);
        inside->setSpacing(2);
        auto* figure = label(value, 22, 700, palette.text, box);
        figure->setObjectName(id + QStringLiteral("-value"));
        inside->addWidget(figure);
        inside->addWidget(label(tr_key(caption), 11, 400, palette.text_muted, box));
        tiles->addWidget(box, 1);
    };
    tile(QStringLiteral("program-summary-items"), QString::number(view.entry_count), "program.summary.items");
    // With no known length the tile shows an en dash.
    tile(QStringLiteral("program-summary-length"), view.length ? q(*view.length) : QStringLiteral("–"),
        "program.summary.length");
    // Shown as "ready / total", for example 3 ready of 5 entries gives "3 / 5".
    tile(QStringLiteral("program-summary-ready"), QStringLiteral("%1 / %2").arg(view.ready_count).arg(view.entry_count),
        "program.summary.ready");
    auto* tiles_holder = new QWidget(content_);
    tiles_holder->setLayout(tiles);
    // Caps the tile row at 760 px so the three tiles do not stretch across a wide inspector.
    tiles_holder->setMaximumWidth(760);
    tiles->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tiles_holder);

    // Pointers into view.rows are used only during this sync. Each click handler below captures a
    // copied index, not the pointer.
    std::vector<const ProgramRow*> waiting;
    for (const ProgramRow& row : view.rows)
        if (not_ready(row))
            waiting.push_back(&row);
    if (!waiting.empty()) {
        auto* section = new QVBoxLayout;
        section->setSpacing(8);
        section->addWidget(field_label(tr_key("program.summary.not_ready"), palette));
        auto* box = new Box(palette.panel, palette.border, 10, content_);
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(1, 1, 1, 1);
        lines->setSpacing(0);
        bool first = true;
        for (const ProgramRow* row : waiting) {
            // The index is captured by value, so a click opens that entry through open_row_ after
            // the view is gone.
            const auto entry = static_cast<std::size_t>(row->index);
            auto* line = new ClickLine([this, entry] { open_row_(entry); }, box);
            line->setObjectName(QStringLiteral("program-summary-row-%1").arg(entry));
            // Every line except the first draws a divider, so the list never has a rule above its
            // first row.
            if (!first)
                line->separator = palette.divider;
            line->setFixedHeight(40);
            auto* parts = new QHBoxLayout(line);
            parts->setContentsMargins(14, 0, 14, 0);
            parts->setSpacing(10);
            auto* icon = new QLabel(line);
            icon->setFixedSize(14, 14);
            // A 28 px pixmap at device pixel ratio 2 is a 14 px logical image that stays sharp on
            // high-density screens. The inner scope ends the painter before setPixmap uses the
            // pixmap.
            QPixmap pixmap(28, 28);
            pixmap.setDevicePixelRatio(2);
            pixmap.fill(Qt::transparent);
            {
                QPainter painter(&pixmap);
                paint_icon(painter, kind_icon(row->kind), QRectF(0, 0, 14, 14), palette.text_muted);
            }
            icon->setPixmap(pixmap);
            parts->addWidget(icon);
            auto* title = label(q(row->title), 13, 400, palette.text, line);
            // An ignored horizontal size policy lets a long title be cut short instead of widening
            // the line and pushing the status aside.
            title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            parts->addWidget(title, 1);
            parts->addWidget(status_line(row->readiness, palette, line));
            lines->addWidget(line);
            first = false;
        }
        section->addWidget(box);
        column->addLayout(section);
    } else {
        auto* all = new QWidget(content_);
        all->setObjectName(QStringLiteral("program-summary-all-ready"));
        auto* line = new QHBoxLayout(all);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(label(QStringLiteral("✓"), 13, 600, palette.text_muted, all));
        line->addWidget(label(tr_key("program.all_ready"), 13, 400, palette.text_muted, all), 1);
        column->addWidget(all);
    }

    // The checklist block appears only when the checklist belongs on the prepare screen.
    if (calls_.checklist_in_prepare()) {
        // Judged once for the whole block, so every row reads the same verdict.
        const auto judged_now = judged(calls_);
        auto* block = new QVBoxLayout;
        block->setSpacing(8);
        auto* heading = field_label(q(checklist_chip_text(judged_now.done_count(), false)), palette);
        heading->setObjectName(QStringLiteral("program-summary-checklist-title"));
        block->addWidget(heading);
        auto* box = new Box(palette.panel, palette.border, 10, content_);
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(1, 1, 1, 1);
        lines->setSpacing(0);
        // Rows follow the order of ITEMS, and done[i] is read at the same index, so the order of
        // the judgement and the list must match.
        for (std::size_t i = 0; i < appcore::checklist::ITEMS.size(); ++i) {
            const Item item = appcore::checklist::ITEMS[i];
            std::function<void()> toggle;
            if (item != Item::Sound)
                toggle = [this, item] { calls_.toggle_check(item); };
            auto* line = new ClickLine(toggle, box);
            line->setObjectName(QStringLiteral("program-summary-check-%1").arg(i));
            if (i > 0)
                line->separator = palette.divider;
            line->setMinimumHeight(40);
            auto* parts = new QHBoxLayout(line);
            parts->setContentsMargins(14, 4, 14, 4);
            parts->setSpacing(10);
            const bool done = judged_now.done[i];
            parts->addWidget(new DoneMark(done, 16, palette, line));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            texts->addWidget(label(tr_key(appcore::checklist::label_key(item)), 13, 400,
                done ? palette.text_muted : palette.text, line));
            if (item == Item::Sound && done)
                texts->addWidget(label(tr_key("checklist.auto"), 11, 400, palette.success, line));
            // Unlike the popover, the summary shows no "where sound goes" detail here: the sound
            // row gets only the last test's line, and only when one exists.
            if (item == Item::Sound)
                if (const auto sound = sound_line(calls_)) {
                    auto* text = label(q(sound->text), 11, 400, line_colour(sound->kind, palette), line);
                    text->setObjectName(QStringLiteral("program-summary-sound-line"));
                    text->setWordWrap(true);
                    texts->addWidget(text);
                }
            parts->addLayout(texts, 1);
            if (auto* action = action_button(item, calls_, palette, line))
                parts->addWidget(action);
            lines->addWidget(line);
        }
        block->addWidget(box);
        column->addLayout(block);
    }
    auto* hint = note(tr_key("program.summary.hint"), palette);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // The stretch takes the spare height, keeping all sections packed at the top.
    column->addStretch(1);
}

// The fixed 420 px width lets fit derive the wrapped height. The popover starts hidden and filters
// events for the whole application so it can close on outside presses.
ChecklistPopover::ChecklistPopover(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setObjectName(QStringLiteral("checklist-popover"));
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    hide();
    qApp->installEventFilter(this);
}

ChecklistPopover::~ChecklistPopover()
{
    // Removes the application-wide filter, so no event reaches a destroyed popover.
    qApp->removeEventFilter(this);
}

// The palette is stored for paintEvent. Without an anchor, or outside the prepare screen, the
// popover hides and keeps its old content.
void ChecklistPopover::sync(const theme::Palette& palette)
{
    palette_ = palette;
    const auto anchor = calls_.checklist_popover();
    if (!anchor || !calls_.checklist_in_prepare()) {
        hide();
        return;
    }
    retire(content_);
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(label(tr_key("checklist.title"), 14, 600, palette.text, content_), 0, Qt::AlignBaseline);
    auto* progress = label(progress_text(calls_), 12, 400, palette.text_muted, content_);
    progress->setObjectName(QStringLiteral("checklist-progress"));
    header->addWidget(progress, 1, Qt::AlignBaseline);
    auto* hide_link = new ClickLine([this] { calls_.hide_checklist(); }, content_);
    hide_link->setObjectName(QStringLiteral("checklist-hide"));
    auto* hide_layout = new QHBoxLayout(hide_link);
    hide_layout->setContentsMargins(0, 0, 0, 0);
    hide_layout->addWidget(label(tr_key("checklist.hide"), 12, 400, palette.text_muted, hide_link));
    header->addWidget(hide_link, 0, Qt::AlignBaseline);
    column->addLayout(header);
    const auto done = judged(calls_);
    for (std::size_t i = 0; i < appcore::checklist::ITEMS.size(); ++i)
        column->addWidget(check_row(appcore::checklist::ITEMS[i], done.done[i], calls_, palette, content_));
    // Fitting comes before positioning because the clamp below uses the final height.
    fit();
    // The anchor is in window coordinates, 6 px above the popover's top. It is mapped into the
    // parent and clamped to an 8 px margin. The max(8, …) keeps the upper bound from dropping
    // below 8: a 400 px host with this 420 px popover gives 400 − 420 − 8 = −28, so x becomes 8.
    QPoint at(anchor->first, anchor->second + 6);
    if (const QWidget* host = parentWidget()) {
        at = host->mapFrom(window(), at);
        at.setX(std::clamp(at.x(), 8, std::max(8, host->width() - width() - 8)));
        at.setY(std::clamp(at.y(), 8, std::max(8, host->height() - height() - 8)));
    }
    move(at);
    show();
    // Raising keeps the popover above its sibling widgets in the host.
    raise();
    update();
}

void ChecklistPopover::fit()
{
    // The details wrap: the height follows from the fixed width, measured
    // with the fonts the rows are drawn in.
    ensurePolished();
    layout()->activate();
    // Measures the height the layout needs at the fixed width, with the word-wrapped labels
    // included. The widget is resized only when that height differs.
    const int wanted = layout()->totalHeightForWidth(width());
    if (wanted != height())
        resize(width(), wanted);
}

bool ChecklistPopover::event(QEvent* event)
{
    // A row that changes its size (a new line of the sound check) asks for
    // a new layout: the popover grows or shrinks with it.
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        // The base class handles the request first, so the layout is already updated when fit
        // measures it.
        const bool handled = QWidget::event(event);
        fit();
        return handled;
    }
    return QWidget::event(event);
}

bool ChecklistPopover::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every event in the application; while hidden it ignores them all.
    if (!isVisible())
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape is consumed and clears the anchor that sync reads; with no anchor, sync hides the
        // popover.
        calls_.set_checklist_popover(std::nullopt);
        return true;
    }
    // A press on any widget that is not part of the popover closes it.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && !isAncestorOf(static_cast<QWidget*>(watched)) && watched != this)
        calls_.set_checklist_popover(std::nullopt);
    // Presses are never consumed, so the widget pressed outside still receives its click as the
    // popover closes.
    return false;
}

void ChecklistPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lift is drawn inside a 2 px inset, then the bordered 10 px-radius fill is drawn over the
    // whole widget at a half-pixel inset for a crisp 1 px border.
    draw_lift(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
    fill_bordered(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, palette_.panel, palette_.border);
}

}
