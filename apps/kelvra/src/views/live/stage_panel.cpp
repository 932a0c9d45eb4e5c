/*
 * Builds and refreshes the operator's stage panel. It holds an audience message block, a stage
 * preview with layout choices and a notice, a stage message block with a 2 × 2 grid of cue buttons
 * inside a wrapper that can be ringed, and a timer list with an add link. The constructor only
 * creates widgets; every label, colour and click closure comes from sync, which rebuilds each pill
 * from the current LiveView on every call. Clicks send commands through OperatorCalls, passing the
 * editing_text flag captured at the last sync. Timer rows are reused by position and grown or
 * shrunk to match the view's timers.
 */
#include "views/live/stage_panel.hpp"

#include "views/live/line_input.hpp"
#include "views/live/live_format.hpp"
#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"
#include "views/live/previews.hpp"
#include "views/live/timer_sheet.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelvra::views {
namespace {

namespace command = appcore::command;
using show::StageLayout;

// The array order sets each option's index, which names its object id and picks its widget in
// layouts_. The constructor creates one widget per entry.
constexpr std::array<std::pair<StageLayout, const char*>, 3> layout_options{
    {{StageLayout::Lyrics, "stage.layout.lyrics"}, {StageLayout::Speaker, "stage.layout.speaker"}, {StageLayout::Band, "stage.layout.band"}}};

// The shared look of the send and clear buttons; clear shrinks it to a 24 px height and 12 px
// text.
Pill small_button(const QString& id, const QString& label, const theme::Palette& palette)
{
    Pill pill;
    pill.id = id;
    pill.text = label;
    pill.height = 28;
    pill.pad_left = pill.pad_right = 12;
    pill.radius = 6;
    pill.fill = palette.control;
    pill.hover_fill = palette.bg;
    pill.pressed_fill = palette.bg;
    pill.font_px = 13;
    pill.weight = 500;
    pill.text_colour = palette.text;
    pill.gap = 6;
    return pill;
}

// The look of a timer row's reset button and its start or stop button.
Pill timer_button(const QString& id, const QString& label, const theme::Palette& palette)
{
    Pill pill;
    pill.id = id;
    pill.text = label;
    pill.height = 24;
    pill.pad_left = pill.pad_right = 10;
    pill.radius = 5;
    pill.fill = palette.control_hover;
    pill.font_px = 12;
    pill.weight = 500;
    pill.text_colour = palette.text;
    pill.pressed_opacity = 0.8;
    return pill;
}

// The layout is installed on the widget, so widget->layout() later returns it; the casts to
// QVBoxLayout in the constructor rely on this.
QVBoxLayout* column_of(QWidget* widget, QMargins margins, int gap)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(margins);
    column->setSpacing(gap);
    return column;
}

// Shown as the hint on the audience send button.
QString command_enter_label()
{
    return qt_text(appcore::Chord{"enter", true}.label(false));
}

} // namespace

// Example: with "Welcome" on air, an input of " Welcome " counts as unchanged, and so does any
// blank input. With nothing on air, only blank input counts.
bool message_unchanged(const QString& input, const std::optional<std::string>& on_air)
{
    const QString trimmed = input.trimmed();
    return trimmed.isEmpty() || (on_air && trimmed.toStdString() == *on_air);
}

// Object ids derive from "audience-msg" or "stage-msg", giving names such as "stage-msg-input".
// The strip below the field shows the on-air message and stays hidden until sync reports one.
MessageBlock::MessageBlock(bool audience, OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , audience_(audience)
    , calls_(calls)
{
    const QString id = audience ? QStringLiteral("audience-msg") : QStringLiteral("stage-msg");
    setObjectName(id);
    auto* column = column_of(this, {}, 0);
    title_ = plain_label(11, 400, this);
    title_->setContentsMargins(0, 0, 0, 4);
    column->addWidget(title_);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    input_ = new LineInput(tr_key(audience ? "audience.message_placeholder" : "stage.message_placeholder"), this);
    input_->setObjectName(id + QStringLiteral("-input"));
    input_->setMinimumWidth(0);
    row->addWidget(input_, 1);
    send_ = new PillWidget(this);
    row->addWidget(send_);
    column->addLayout(row);

    strip_ = new Card(this);
    strip_->setFixedHeight(32);
    auto* strip_row = new QHBoxLayout(strip_);
    strip_row->setContentsMargins(10, 0, 4, 0);
    strip_row->setSpacing(8);
    showing_ = new PillWidget(strip_);
    message_ = new PillWidget(strip_);
    // An ignored width lets a long message take only the room the strip row gives it, instead of
    // widening the strip.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    clear_ = new PillWidget(strip_);
    strip_row->addWidget(showing_);
    strip_row->addWidget(message_, 1);
    strip_row->addWidget(clear_);
    column->addSpacing(6);
    column->addWidget(strip_);

    // Stage: every Return sends; audience: only Ctrl+Return.
    input_->on_return = [this](bool command, bool) {
        // The second flag passed by on_return is not used here.
        if (command || !audience_)
            send();
    };
    // Re-runs sync_send on each keystroke, so the send button dims as soon as the text matches the
    // on-air message or goes blank.
    QObject::connect(input_, &QLineEdit::textChanged, [this] { sync_send(); });
}

// Only blank input is stopped here; the dimmed button state set by sync_send does not block a
// send.
void MessageBlock::send()
{
    const QString trimmed = input_->text().trimmed();
    if (trimmed.isEmpty())
        return;
    const auto text = std::optional<std::string>(trimmed.toStdString());
    const appcore::Command message = audience_ ? appcore::Command(command::SetMessage{text}) : appcore::Command(command::SetStageMessage{text});
    // editing_text_ holds the value from the last sync.
    dispatch_then_focus(calls_, message, editing_text_);
}

// Empties the field and sends the command with no text for this block's kind of message.
void MessageBlock::clear()
{
    input_->clear();
    const appcore::Command message
        = audience_ ? appcore::Command(command::SetMessage{std::nullopt}) : appcore::Command(command::SetStageMessage{std::nullopt});
    dispatch_then_focus(calls_, message, editing_text_);
}

// Rebuilt on every call, reading palette_ and on_air_ from the last sync. Only the audience button
// shows the enter hint, which matches its Ctrl+Return rule.
void MessageBlock::sync_send()
{
    const QString id = objectName();
    auto send = small_button(id + QStringLiteral("-send"), tr_key(audience_ ? "audience.message.show" : "stage.message.send"), palette_);
    if (audience_) {
        send.hint = command_enter_label();
        send.hint_colour = palette_.text_muted;
    }
    if (message_unchanged(input_->text(), on_air_)) {
        // The button is dimmed to half opacity with an arrow cursor, but on_click is still
        // attached.
        send.opacity = 0.5;
        send.arrow_cursor = true;
    }
    send.on_click = [this] { this->send(); };
    send_->sync(send);
}

// Stores the on-air text, the editing flag and the palette before calling sync_send, which reads
// all three.
void MessageBlock::sync(const std::optional<std::string>& on_air, bool editing_text, const theme::Palette& palette)
{
    on_air_ = on_air;
    editing_text_ = editing_text;
    palette_ = palette;
    title_->setText(tr_key(audience_ ? "audience.message" : "stage.message"));
    set_text_colour(*title_, palette.text_muted);
    input_->sync(palette);
    sync_send();

    // With nothing on air the strip is hidden, and its pills keep their last contents.
    strip_->setVisible(on_air.has_value());
    if (!on_air)
        return;
    strip_->sync(palette.live.faded(0.1f), std::nullopt, 6);
    Pill showing;
    showing.text = tr_key("stage.showing");
    showing.weight = 600;
    showing.text_colour = palette.live;
    showing.dot = palette.live;
    showing.dot_size = 7;
    showing.pad_left = showing.pad_right = 0;
    showing.height = 20;
    showing_->sync(showing);
    Pill message;
    message.id = objectName() + QStringLiteral("-on-air");
    // The on-air text is shown between guillemets.
    message.text = QStringLiteral("\u00AB%1\u00BB").arg(qt_text(*on_air));
    message.text_colour = palette.text;
    message.pad_left = message.pad_right = 0;
    message.height = 20;
    message_->sync(message);
    auto clear = small_button(objectName() + QStringLiteral("-clear"), tr_key(audience_ ? "audience.message.clear" : "stage.message.clear"), palette);
    clear.height = 24;
    clear.font_px = 12;
    clear.on_click = [this] { this->clear(); };
    clear_->sync(clear);
}

// The name takes all spare width. The overrun label, the time and the two buttons keep their
// natural widths, in that order.
TimerRowWidget::TimerRowWidget(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setFixedHeight(32);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(8);
    name_ = new PillWidget(this);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    overrun_ = new PillWidget(this);
    time_ = new PillWidget(this);
    reset_ = new PillWidget(this);
    toggle_ = new PillWidget(this);
    row->addWidget(name_, 1);
    for (auto* part : {overrun_, time_, reset_, toggle_})
        row->addWidget(part);
}

// Each pill after name starts as a copy of it and shares its 13 px font, zero padding and 20 px
// height. The row's object id follows the timer's id on each sync, since rows are reused by
// position.
void TimerRowWidget::sync(const appcore::TimerRow& timer, bool editing_text, const theme::Palette& palette)
{
    palette_ = palette;
    setObjectName(QStringLiteral("timer:%1").arg(timer.id.value));
    // A negative remaining time means the timer has run past zero. The time then shows in the
    // warning colour beside an overrun label.
    const bool overrun = timer.remaining_ms < 0;
    Pill name;
    name.text = qt_text(timer.name);
    name.font_px = 13;
    name.text_colour = palette.text;
    name.pad_left = name.pad_right = 0;
    name.height = 20;
    name_->sync(name);
    overrun_->setVisible(overrun);
    if (overrun) {
        Pill label = name;
        label.text = tr_key("timers.overrun");
        label.font_px = 11;
        label.text_colour = palette.warning;
        overrun_->sync(label);
    }
    Pill time = name;
    time.id = QStringLiteral("timer-time:%1").arg(timer.id.value);
    time.text = timer_text(timer.remaining_ms);
    time.weight = 600;
    // Tabular digits keep the time's width steady while it counts.
    time.tabular = true;
    time.text_colour = overrun ? palette.warning : palette.text;
    time_->sync(time);

    const auto id = timer.id;
    // Reset shows only for a stopped timer that has left its start. A timer paused halfway shows
    // reset and start; a running one shows only stop.
    const bool can_reset = !timer.at_start && !timer.running;
    reset_->setVisible(can_reset);
    if (can_reset) {
        auto reset = timer_button(QStringLiteral("timer-reset:%1").arg(id.value), tr_key("timers.reset"), palette);
        // id and editing_text are captured by value, so the click acts on the state of the last
        // sync.
        reset.on_click = [this, id, editing_text] { act_then_focus(calls_, command::ResetTimer{id}, editing_text); };
        reset_->sync(reset);
    }
    const bool running = timer.running;
    auto toggle = timer_button(QStringLiteral("timer-toggle:%1").arg(id.value), tr_key(running ? "timers.stop" : "timers.start"), palette);
    toggle.on_click = [this, id, running, editing_text] {
        // The command is chosen from running as it was at sync time, so a click sends stop to a
        // timer that was running then.
        const appcore::Command command = running ? appcore::Command(command::StopTimer{id}) : appcore::Command(command::StartTimer{id});
        act_then_focus(calls_, command, editing_text);
    };
    toggle_->sync(toggle);
    update();
}

// palette_ comes from the last sync; the child pills draw on top of this rounded fill.
void TimerRowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, palette_.control.color());
}

// Builds the sections from top to bottom: audience message, divider, stage preview with layout
// options and notice, stage message with cues, divider, timers. A final stretch keeps them at the
// top.
StagePanel::StagePanel(OperatorCalls& calls, TimerSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , sheet_(sheet)
{
    setObjectName(QStringLiteral("stage-panel"));
    auto* root = column_of(this, {0, 0, 0, 16}, 0);
    // Each section is a child widget with its own column layout added to the root, so margins
    // apply per section.
    auto section = [&](QMargins margins, int gap) {
        auto* widget = new QWidget(this);
        column_of(widget, margins, gap);
        root->addWidget(widget);
        return widget;
    };
    // A divider is 16 px of space and a 1 px Card; sync recolours every one in dividers_.
    auto divider = [&] {
        root->addSpacing(16);
        auto* line = new Card(this);
        line->setFixedHeight(1);
        dividers_.push_back(line);
        root->addWidget(line);
    };

    auto* audience_section = section({16, 10, 16, 0}, 0);
    audience_ = new MessageBlock(true, calls, audience_section);
    audience_section->layout()->addWidget(audience_);
    divider();

    auto* stage_section = section({16, 0, 16, 0}, 0);
    stage_heading_ = plain_label(11, 600, stage_section);
    stage_heading_->setContentsMargins(0, 14, 0, 6);
    stage_section->layout()->addWidget(stage_heading_);
    auto* preview_row = new QHBoxLayout();
    preview_row->setSpacing(10);
    preview_row->setAlignment(Qt::AlignTop);
    stage_preview_ = new PreviewFrame(stage_section);
    stage_preview_->setObjectName(QStringLiteral("stage-preview"));
    preview_row->addWidget(stage_preview_, 0, Qt::AlignTop);
    auto* options = new QVBoxLayout();
    options->setSpacing(2);
    // Creates one option widget per entry of layout_options; sync_layouts matches them by index.
    for (std::size_t i = 0; i < layout_options.size(); ++i) {
        auto* option = new PillWidget(stage_section);
        option->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layouts_.push_back(option);
        options->addWidget(option);
    }
    options->addStretch(1);
    preview_row->addLayout(options, 1);
    static_cast<QVBoxLayout*>(stage_section->layout())->addLayout(preview_row);
    // Created empty; sync sets its text and shows it only when the view has a stage notice.
    notice_ = note(QString(), palette_);
    notice_->setContentsMargins(0, 6, 0, 0);
    notice_->setWordWrap(true);
    stage_section->layout()->addWidget(notice_);

    auto* ring_section = section({16, 10, 16, 0}, 0);
    // The stage message block and its cues sit in this wrapper so that sync can ring them together
    // when the ring targets the stage message.
    stage_wrapper_ = new QWidget(ring_section);
    stage_wrapper_->setObjectName(QStringLiteral("stage-message-ring"));
    ring_section->layout()->addWidget(stage_wrapper_);
    auto* ring_column = column_of(stage_wrapper_, {}, 0);
    stage_ = new MessageBlock(false, calls, stage_wrapper_);
    ring_column->addWidget(stage_);
    ring_column->addSpacing(8);
    // Two rows of two equal-width cues, four in all. sync_cues reads cue_keys[i] for each, so that
    // table needs at least four entries.
    for (int row = 0; row < 2; ++row) {
        auto* cue_row = new QHBoxLayout();
        cue_row->setSpacing(6);
        for (int column = 0; column < 2; ++column) {
            auto* cue = new PillWidget(stage_wrapper_);
            cue->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            cues_.push_back(cue);
            cue_row->addWidget(cue, 1);
        }
        ring_column->addLayout(cue_row);
        if (row == 0)
            ring_column->addSpacing(6);
    }
    divider();

    auto* timers_section = section({16, 0, 16, 0}, 6);
    auto* header = new QHBoxLayout();
    timers_heading_ = plain_label(11, 600, timers_section);
    timers_heading_->setContentsMargins(0, 14, 0, 4);
    add_timer_ = new PillWidget(timers_section);
    header->addWidget(timers_heading_, 1);
    header->addWidget(add_timer_, 0, Qt::AlignBottom);
    static_cast<QVBoxLayout*>(timers_section->layout())->addLayout(header);
    timer_list_ = new QWidget(timers_section);
    column_of(timer_list_, {}, 6);
    timers_section->layout()->addWidget(timer_list_);
    // Shown in place of the list when there are no timers.
    no_timers_ = plain_label(11, 400, timers_section);
    timers_section->layout()->addWidget(no_timers_);
    root->addStretch(1);
}

// Order matters here. palette_ and editing_text_ are stored first, because sync_layouts, sync_cues
// and sync_timers read them rather than their arguments. settle_layouts runs after all children
// have their new text and visibility.
void StagePanel::sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette)
{
    palette_ = palette;
    editing_text_ = view.editing_text;
    set_text_colour(*this, palette.text);
    audience_->sync(view.audience_message, view.editing_text, palette);
    for (auto* line : dividers_)
        line->sync(palette.border, std::nullopt, 0);
    stage_heading_->setText(tr_key("preview.stage").toUpper());
    set_text_colour(*stage_heading_, palette.text_muted);
    stage_preview_->sync(stage_content(context), 144, palette);
    sync_layouts(view);
    notice_->setVisible(view.stage_notice.has_value());
    if (view.stage_notice) {
        notice_->setText(qt_text(*view.stage_notice));
        set_text_colour(*notice_, palette.text_muted);
    }
    stage_->sync(view.stage_message, view.editing_text, palette);
    sync_cues(view);
    // The ring is drawn only when the context's ring targets the stage message.
    ringed(*stage_wrapper_, context.ring && context.ring->kind == CoachTarget::StageMessage, palette);
    sync_timers(view);
    settle_layouts(*this);
    update();
}

// A cue is active when the stage message equals its translated text exactly, so a hand-typed stage
// message with the same words also lights it. Clicking sends that translated text as the stage
// message.
void StagePanel::sync_cues(const LiveView& view)
{
    for (std::size_t i = 0; i < cues_.size(); ++i) {
        const QString text = tr_key(cue_keys[i]);
        const bool active = view.stage_message && text.toStdString() == *view.stage_message;
        Pill cue;
        cue.id = QStringLiteral("stage-cue:%1").arg(i);
        cue.text = text;
        cue.height = 26;
        cue.pad_left = cue.pad_right = 8;
        cue.radius = 6;
        cue.fill = active ? palette_.live.faded(0.1f) : palette_.control;
        // An active cue keeps its tinted fill under hover.
        cue.hover_fill = active ? palette_.live.faded(0.1f) : palette_.control_hover;
        cue.font_px = 12;
        cue.weight = 500;
        cue.text_colour = active ? palette_.live : palette_.text;
        cue.centred = true;
        const bool editing_text = editing_text_;
        cue.on_click = [this, text, editing_text] {
            dispatch_then_focus(calls_, command::SetStageMessage{text.toStdString()}, editing_text);
        };
        cues_[i]->sync(cue);
    }
}

// The selected layout gets a check, a raised fill and an arrow cursor, and its click still sends
// the same layout. The other options are muted and highlight on hover.
void StagePanel::sync_layouts(const LiveView& view)
{
    for (std::size_t i = 0; i < layout_options.size(); ++i) {
        const auto [layout, key] = layout_options[i];
        const bool selected = view.stage_layout == layout;
        Pill option;
        option.id = QStringLiteral("stage-layout:%1").arg(i);
        option.text = tr_key(key);
        option.height = 24;
        option.pad_left = option.pad_right = 8;
        option.radius = 5;
        option.gap = 6;
        option.font_px = 13;
        option.text_grows = true;
        if (selected) {
            option.fill = palette_.control_hover;
            option.weight = 500;
            option.text_colour = palette_.text;
            option.trailing_icon = Icon::Check;
            option.trailing_colour = palette_.accent;
            option.trailing_size = 11;
            option.arrow_cursor = true;
        } else {
            option.text_colour = palette_.text_muted;
            option.hover_fill = palette_.hover;
        }
        const bool editing_text = editing_text_;
        const auto chosen = layout;
        // chosen and editing_text are copied, so each closure keeps its own layout and the flag
        // from this sync.
        option.on_click = [this, chosen, editing_text] { act_then_focus(calls_, command::SetStageLayout{chosen}, editing_text); };
        layouts_[i]->sync(option);
    }
}

void StagePanel::sync_timers(const LiveView& view)
{
    timers_heading_->setText(tr_key("timers.title").toUpper());
    set_text_colour(*timers_heading_, palette_.text_muted);
    Pill add;
    add.id = QStringLiteral("timer-add-open");
    add.text = QStringLiteral("+ ") + tr_key("timers.add");
    add.font_px = 12;
    add.weight = 500;
    add.text_colour = palette_.accent;
    add.pad_left = add.pad_right = 0;
    add.height = 20;
    add.hover_opacity = 0.75;
    // The add link only opens the timer sheet.
    add.on_click = [this] { sheet_.open(); };
    add_timer_->sync(add);

    // Rows are matched to timers by position: missing rows are appended to the list's layout, and
    // extra ones are removed from the back.
    while (timer_rows_.size() < view.timers.size()) {
        timer_rows_.push_back(new TimerRowWidget(calls_, timer_list_));
        timer_list_->layout()->addWidget(timer_rows_.back());
    }
    while (timer_rows_.size() > view.timers.size()) {
        // The row is hidden at once so it vanishes now. deleteLater defers destruction to the
        // event loop, so a row whose own button click led to this sync is not destroyed while that
        // handler runs.
        timer_rows_.back()->hide();
        timer_rows_.back()->deleteLater();
        timer_rows_.pop_back();
    }
    for (std::size_t i = 0; i < view.timers.size(); ++i)
        timer_rows_[i]->sync(view.timers[i], editing_text_, palette_);
    // Exactly one of the list and the empty label is visible.
    timer_list_->setVisible(!view.timers.empty());
    no_timers_->setVisible(view.timers.empty());
    no_timers_->setText(tr_key("timers.empty"));
    set_text_colour(*no_timers_, palette_.text_faint);
}

// Fills the whole panel with the surface colour from the last sync, beneath all sections.
void StagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette_.surface.color());
}

} // namespace kelvra::views
