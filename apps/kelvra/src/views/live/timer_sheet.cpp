/*
 * Builds and runs the modal sheet for adding a timer. open() resets the draft and marks the sheet
 * open, and render() then builds a fresh scrim, frame and inputs under the given root widget.
 * refresh() re-syncs the parts that follow the draft (the kind selector, the value label, the
 * placeholder and width, the error line and both checkboxes). add() validates through
 * TimerDraft::build, then either shows the error or dispatches AddTimer and closes. close()
 * removes the scrim and calls `changed` so the window can drop it.
 */
#include "views/live/timer_sheet.hpp"

#include "views/live/line_input.hpp"
#include "views/live/live_widgets.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"
#include "window/kit/toggles.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace kelvra::views {
namespace {

// Escape anywhere in the sheet closes it.
class EscapeFilter : public QObject {
public:
    EscapeFilter(std::function<void()> on_escape, QObject* parent)
        : QObject(parent)
        , on_escape_(std::move(on_escape))
    {
    }

protected:
    // Only an Escape key press is consumed; every other event passes on to the watched object.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        on_escape_();
        return true;
    }

private:
    std::function<void()> on_escape_;
};

// A vertical layout with no margins, so each field group lines up with the frame's column and only
// `gap` separates its rows.
QVBoxLayout* group(int gap)
{
    auto* column = new QVBoxLayout();
    column->setSpacing(gap);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

} // namespace

TimerSheet::TimerSheet(OperatorCalls& calls, std::function<void()> changed)
    : calls_(calls)
    , changed_(std::move(changed))
{
}

// Builds no widgets; `changed` asks the window to call render(), which builds them from this fresh
// draft.
void TimerSheet::open()
{
    // A reset draft with the stage shown and the audience hidden, so every opening starts from the
    // same state whatever was typed before.
    draft_ = {};
    draft_.display.stage = true;
    draft_.display.audience_before_start = false;
    error_.reset();
    open_ = true;
    if (changed_)
        changed_();
}

// Every widget is created anew on each call, so member pointers always refer to the latest scrim's
// children.
SheetScrim* TimerSheet::render(QWidget& root, const theme::Palette& palette)
{
    palette_ = palette;
    auto* scrim = new SheetScrim(QStringLiteral("timer-sheet-scrim"), palette, &root);
    auto* frame = new SheetFrame(QStringLiteral("timer-sheet"), 480, palette, scrim);
    scrim->set_frame(frame);
    auto* column = frame->column();
    column->addWidget(sheet_title(tr_key("timers.add")));

    auto* name_group = group(6);
    name_group->addWidget(field_label(tr_key("timers.name"), palette));
    name_ = new LineInput(tr_key("timers.name_placeholder"), frame);
    name_group->addWidget(name_);
    column->addLayout(name_group);

    kind_ = new SegmentedWidget(frame);
    column->addWidget(kind_, 0, Qt::AlignLeft);

    auto* value_group = group(6);
    value_label_ = field_label(QString(), palette);
    value_group->addWidget(value_label_);
    value_box_ = new QWidget(frame);
    auto* value_row = new QHBoxLayout(value_box_);
    value_row->setContentsMargins(0, 0, 0, 0);
    value_ = new LineInput(QString(), value_box_);
    value_row->addWidget(value_, 1);
    value_row->addStretch(0);
    value_group->addWidget(value_box_);
    error_line_ = plain_label(11, 400, frame);
    value_group->addWidget(error_line_);
    column->addLayout(value_group);

    auto* display = group(8);
    stage_ = new CheckboxWidget(frame);
    audience_ = new CheckboxWidget(frame);
    display->addWidget(stage_, 0, Qt::AlignLeft);
    display->addWidget(audience_, 0, Qt::AlignLeft);
    auto* hint = note(tr_key("timers.show_audience_note"), palette);
    hint->setContentsMargins(24, 0, 0, 0);
    display->addWidget(hint);
    column->addLayout(display);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new PushButtonWidget(frame);
    PushButton cancel_look(QStringLiteral("timer-sheet-cancel"), tr_key("common.cancel"), palette);
    cancel_look.height = 28;
    cancel_look.on_click = [this] { close(); };
    cancel->sync(cancel_look);
    auto* add_button = new PushButtonWidget(frame);
    PushButton add_look(QStringLiteral("timer-sheet-add"), tr_key("timers.add_confirm"), palette);
    add_look.height = 28;
    add_look.primary = true;
    add_look.on_click = [this] { add(); };
    add_button->sync(add_look);
    buttons->addWidget(cancel);
    buttons->addWidget(add_button);
    column->addLayout(buttons);

    // Return in either input tries to add, and any edit removes a standing error message.
    for (auto* input : {name_.data(), value_.data()}) {
        input->sync(palette);
        input->on_return = [this](bool, bool) { add(); };
        QObject::connect(input, &QLineEdit::textChanged, [this] { clear_error(); });
    }
    // The filter is parented to the frame, so it is deleted with the sheet. It watches both inputs
    // as well as the frame because key presses reach the focused input first.
    auto* escape = new EscapeFilter([this] { close(); }, frame);
    for (QObject* watched : {static_cast<QObject*>(frame), static_cast<QObject*>(name_.data()), static_cast<QObject*>(value_.data())})
        watched->installEventFilter(escape);

    // Set before refresh(), which returns at once without a scrim.
    scrim_ = scrim;
    refresh();
    scrim->show();
    name_->setFocus();
    return scrim;
}

// The widgets are rebuilt from draft_ and error_ each time; nothing is read back from them here.
void TimerSheet::refresh()
{
    if (!scrim_)
        return;
    Segmented kind(QStringLiteral("timer-sheet-kind"), {tr_key("timers.kind.duration"), tr_key("timers.kind.to_time")}, palette_);
    kind.selected = draft_.to_time ? 1 : 0;
    kind.on_change = [this](std::size_t index) { set_kind(index == 1); };
    kind_->sync(kind);
    value_label_->setText(tr_key(draft_.to_time ? "timers.to_time" : "timers.duration_label"));
    value_->setPlaceholderText(tr_key(draft_.to_time ? "timers.time_placeholder" : "timers.duration_placeholder"));
    // A time of day needs no more than 100 px.
    value_->setMaximumWidth(draft_.to_time ? 100 : QWIDGETSIZE_MAX);
    error_line_->setVisible(error_.has_value());
    if (error_) {
        error_line_->setText(tr_key(*error_ == appcore::TimerDraft::Wrong::Time ? "timers.invalid_time" : "timers.invalid_duration"));
        set_text_colour(*error_line_, palette_.warning);
    }
    // Each checkbox writes its value into draft_ and then re-syncs, so the box always shows the
    // draft's state.
    Checkbox stage(QStringLiteral("timer-sheet-stage"), draft_.display.stage, palette_);
    stage.label = tr_key("timers.show_on_stage");
    stage.on_change = [this](bool on) {
        draft_.display.stage = on;
        refresh();
    };
    stage_->sync(stage);
    Checkbox audience(QStringLiteral("timer-sheet-audience"), draft_.display.audience_before_start, palette_);
    audience.label = tr_key("timers.show_audience");
    audience.on_change = [this](bool on) {
        draft_.display.audience_before_start = on;
        refresh();
    };
    audience_->sync(audience);
}

// Choosing the kind already selected changes nothing. A real switch empties the value input and
// drops the error, because text typed for one kind is not kept for the other.
void TimerSheet::set_kind(bool to_time)
{
    if (to_time == draft_.to_time)
        return;
    draft_.to_time = to_time;
    error_.reset();
    value_->clear();
    refresh();
}

// Checked first so that ordinary typing, with no error shown, does not re-sync the sheet on every
// keystroke.
void TimerSheet::clear_error()
{
    if (!error_)
        return;
    error_.reset();
    refresh();
}

// Works on a copy, so a rejected build leaves draft_ holding only the kind and display choices.
// The QPointer checks give empty text if an input is already gone.
void TimerSheet::add()
{
    appcore::TimerDraft draft = draft_;
    draft.name = name_ ? name_->text().toStdString() : std::string();
    draft.value = value_ ? value_->text().toStdString() : std::string();
    auto built = draft.build();
    // build() yields either a Wrong, which stays in the sheet with the value input focused, or a
    // NewTimer, which is sent and closes the sheet.
    if (const auto* wrong = std::get_if<appcore::TimerDraft::Wrong>(&built)) {
        error_ = *wrong;
        refresh();
        if (value_)
            value_->setFocus();
        return;
    }
    calls_.dispatch(appcore::command::AddTimer{std::get<appcore::NewTimer>(built)});
    close();
}

// hide() removes the sheet from view at once, and deleteLater() defers deletion because close can
// run inside the Cancel button's click or the Escape filter. After deletion the QPointer scrim_
// reads null, so a later refresh() does nothing.
void TimerSheet::close()
{
    open_ = false;
    error_.reset();
    if (scrim_) {
        scrim_->hide();
        scrim_->deleteLater();
    }
    // Focus goes back to the main window before `changed` lets the window update.
    calls_.focus_main();
    if (changed_)
        changed_();
}

} // namespace kelvra::views
