/*
 * Drives the live stage panel and timer sheet as real widgets through a recording operator. The
 * tests check which commands each click or key sends, by which route ("dispatch" or "act"), and
 * how a later sync redraws the pills. PanelWindow builds the sheet before the panel because the
 * panel takes the sheet by reference. Every sync is followed by event processing, so layout has
 * settled before widgets are looked up by object name. SheetWindow opens and renders the sheet
 * alone over a plain root widget, and the picture tests save light and dark renders as PNG files.
 */
#include "views/live/line_input.hpp"
#include "views/live/pill.hpp"
#include "views/live/previews.hpp"
#include "views/live/stage_panel.hpp"
#include "views/live/timer_sheet.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/toggles.hpp"

#include "live_fixtures.hpp"
#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
namespace command = appcore::command;
using Sent = RecordingOperator::Sent;

// Sends the key straight to the widget, so no focus or window activation is needed; a stack event
// is enough because sendEvent delivers it before returning.
void press_return(QWidget& input, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, modifiers);
    QCoreApplication::sendEvent(&input, &press);
}

// Builds a timer row for the view; remaining is in milliseconds and may be negative for an
// overrun, as the −0:01 case below uses.
appcore::TimerRow timer(std::uint32_t id, const char* name, std::int64_t remaining, bool running, bool at_start)
{
    appcore::TimerRow row;
    row.id = show::TimerId{id};
    row.name = name;
    row.remaining_ms = remaining;
    row.running = running;
    row.at_start = at_start;
    return row;
}

// Members are constructed in declaration order, so calls exists before the sheet and panel that
// hold references to it, and sheet exists before the panel that takes it.
struct PanelWindow {
    RecordingOperator calls;
    int sheet_changes = 0;
    // The callback only counts how often the sheet reports a change; the add-link test expects
    // exactly one on open.
    TimerSheet sheet{calls, [this] { ++sheet_changes; }};
    StagePanel panel{calls, sheet};
    // Left default so a test can set ring or preview fields and re-sync to see their effect.
    LiveContext context;

    explicit PanelWindow(const LiveView& view, const theme::Palette& palette = light)
    {
        // A fixed size keeps layout, widths and the saved pictures the same from run to run.
        panel.resize(320, 760);
        panel.show();
        sync(view, palette);
    }

    void sync(const LiveView& view, const theme::Palette& palette = light)
    {
        panel.sync(view, context, palette);
        // Processing events lets layout run, so widths, visibility and lookups by name reflect the
        // new view.
        QApplication::processEvents();
    }

    PillWidget* pill(const QString& id) const { return find<PillWidget>(panel, id); }
};

TEST(StagePanel, EnterInTheStageInputSendsTheTrimmedText)
{
    LiveView view = song_view(4);
    PanelWindow w(view);
    auto* input = w.panel.stage_block()->input();
    // Leading and trailing spaces show that the sent text is trimmed to Hello while the field
    // keeps what was typed.
    input->setText(QStringLiteral("  Hello "));
    // Return sends with no modifier, Shift or Ctrl alike, unlike the audience input, which needs
    // Ctrl.
    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
             Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        w.calls.clear();
        press_return(*input, modifiers);
        EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("dispatch"), command::SetStageMessage{"Hello"}}}));
        // After sending, focus goes back to the main surface as the last recorded call.
        EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main"));
    }
    EXPECT_EQ(input->text(), QStringLiteral("  Hello "));
    view.stage_message = "Hello";
    w.sync(view);
    // Once on air the stage message is shown between guillemets.
    EXPECT_EQ(w.pill(QStringLiteral("stage-msg-on-air"))->pill().text, QString::fromUtf8("\u00abHello\u00bb"));
    // Half opacity marks that the typed text, once trimmed, matches what is already on air.
    EXPECT_EQ(w.pill(QStringLiteral("stage-msg-send"))->pill().opacity, 0.5);
    // Dimmed, but a click sends the same message again.
    w.calls.clear();
    click(*w.pill(QStringLiteral("stage-msg-send")));
    EXPECT_EQ(w.calls.sent.size(), 1u);
    // Whitespace only trims to nothing: no dispatch, and not even a focus_main call.
    input->setText(QStringLiteral("   "));
    w.calls.clear();
    press_return(*input, Qt::NoModifier);
    EXPECT_TRUE(w.calls.calls.isEmpty());
}

TEST(StagePanel, OnlyCtrlEnterShowsTheAudienceMessage)
{
    PanelWindow w(song_view(4));
    // The audience input sends only on Ctrl+Enter, so plain and Shift+Return must send nothing.
    auto* input = w.panel.audience_block()->input();
    input->setText(QStringLiteral("Welcome"));
    press_return(*input, Qt::NoModifier);
    press_return(*input, Qt::ShiftModifier);
    EXPECT_TRUE(w.calls.sent.empty());
    press_return(*input, Qt::ControlModifier);
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("dispatch"), command::SetMessage{"Welcome"}}}));
    // The audience send pill's hint is the label of the Ctrl+Enter chord; the stage send pill has
    // no hint, since any Return sends there.
    EXPECT_EQ(w.pill(QStringLiteral("audience-msg-send"))->pill().hint, QString::fromStdString(appcore::Chord{"enter", true}.label(false)));
    EXPECT_FALSE(w.pill(QStringLiteral("stage-msg-send"))->pill().hint);
}

TEST(StagePanel, ClearEmptiesTheInputAndTakesTheMessageOff)
{
    LiveView view = song_view(4);
    view.audience_message = "Welcome";
    PanelWindow w(view);
    // Text that differs from the on-air message is still cleared, and the clear dispatches a null
    // message to take it off air.
    w.panel.audience_block()->input()->setText(QStringLiteral("Something else"));
    click(*w.pill(QStringLiteral("audience-msg-clear")));
    EXPECT_TRUE(w.panel.audience_block()->input()->text().isEmpty());
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("dispatch"), command::SetMessage{std::nullopt}}}));
    EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main"));
}

TEST(StagePanel, CuesSendTheirTextAndShowWhenOnAir)
{
    LiveView view = song_view(4);
    PanelWindow w(view);
    w.panel.stage_block()->input()->setText(QStringLiteral("my own"));
    // Cue index 2 carries the text Wrap up; clicking it sends that text and leaves the typed input
    // alone.
    click(*w.pill(QStringLiteral("stage-cue:2")));
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("dispatch"), command::SetStageMessage{"Wrap up"}}}));
    EXPECT_EQ(w.panel.stage_block()->input()->text(), QStringLiteral("my own"));
    view.stage_message = "Wrap up";
    w.sync(view);
    // The cue whose text is on air is drawn in the live colour, the others in the plain text
    // colour.
    EXPECT_EQ(w.pill(QStringLiteral("stage-cue:2"))->pill().text_colour, light.live);
    EXPECT_EQ(w.pill(QStringLiteral("stage-cue:1"))->pill().text_colour, light.text);
    // Full opacity here because the input holds my own, which differs from the on-air Wrap up.
    EXPECT_EQ(w.pill(QStringLiteral("stage-msg-send"))->pill().opacity, 1.0);
    // Cue pills share one width, whatever their text.
    EXPECT_EQ(w.pill(QStringLiteral("stage-cue:0"))->width(), w.pill(QStringLiteral("stage-cue:1"))->width());
}

TEST(StagePanel, LayoutsAndTimersActOnTheActiveCore)
{
    LiveView view = song_view(4);
    // Speaker is layout index 1, which gets the check mark. Timers are 125 000 ms running, −1 500
    // ms stopped, and 300 000 ms stopped at its start.
    view.stage_layout = show::StageLayout::Speaker;
    view.stage_notice = "Switched to Speaker automatically because the slides have notes.";
    view.timers = {timer(1, "Sermon", 125'000, true, false), timer(2, "Offering", -1'500, false, false), timer(3, "Welcome", 300'000, false, true)};
    PanelWindow w(view);
    EXPECT_EQ(w.pill(QStringLiteral("stage-layout:1"))->pill().trailing_icon, Icon::Check);
    EXPECT_EQ(w.pill(QStringLiteral("stage-layout:0"))->pill().trailing_icon, Icon::None);
    // Clicking the already active layout still sends, and layout changes go through act rather
    // than dispatch.
    click(*w.pill(QStringLiteral("stage-layout:1")));
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::SetStageLayout{show::StageLayout::Speaker}}}));

    // 125 000 ms is 2 min 5 s, shown as 2:05; the 1.5 s overrun shows as −0:01 in the warning
    // colour.
    EXPECT_EQ(w.pill(QStringLiteral("timer-time:1"))->pill().text, QStringLiteral("2:05"));
    EXPECT_EQ(w.pill(QStringLiteral("timer-time:2"))->pill().text, QString::fromUtf8("\u22120:01"));
    EXPECT_EQ(w.pill(QStringLiteral("timer-time:2"))->pill().text_colour, light.warning);
    // Reset shows only for a timer that is neither running nor at its start, which is timer 2
    // here.
    EXPECT_FALSE(shown(w.panel, QStringLiteral("timer-reset:1")));
    EXPECT_TRUE(shown(w.panel, QStringLiteral("timer-reset:2")));
    EXPECT_FALSE(shown(w.panel, QStringLiteral("timer-reset:3")));
    // A running timer offers Stop and a stopped one offers Start; timer clicks go through act and
    // then return focus.
    EXPECT_EQ(w.pill(QStringLiteral("timer-toggle:1"))->pill().text, QStringLiteral("Stop"));
    EXPECT_EQ(w.pill(QStringLiteral("timer-toggle:3"))->pill().text, QStringLiteral("Start"));
    const struct {
        const char* id;
        appcore::Command command;
    } clicks[] = {
        {"timer-toggle:1", command::StopTimer{show::TimerId{1}}},
        {"timer-toggle:2", command::StartTimer{show::TimerId{2}}},
        {"timer-reset:2", command::ResetTimer{show::TimerId{2}}},
    };
    for (const auto& c : clicks) {
        w.calls.clear();
        click(*w.pill(QString::fromLatin1(c.id)));
        EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), c.command}})) << c.id;
        EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main")) << c.id;
    }

    // Emptying the timer list must remove the rows on the next sync.
    view.timers.clear();
    view.stage_notice.reset();
    w.sync(view);
    EXPECT_FALSE(shown(w.panel, QStringLiteral("timer:1")));
}

TEST(StagePanel, TheRecapRingsTheStageMessageAndItsCues)
{
    PanelWindow w(song_view(4));
    // Ringing the stage message target adds exactly one widget named ring beside the wrapper, and
    // resetting it removes that widget again.
    w.context.ring = CoachTarget{CoachTarget::StageMessage};
    w.sync(song_view(4));
    EXPECT_EQ(w.panel.ring_wrapper()->parentWidget()->findChildren<QWidget*>(QStringLiteral("ring")).size(), 1);
    w.context.ring.reset();
    w.sync(song_view(4));
    EXPECT_EQ(w.panel.ring_wrapper()->parentWidget()->findChildren<QWidget*>(QStringLiteral("ring")).size(), 0);
}

// The null callback leaves the sheet with no one to tell about changes; the sheet is opened before
// render so it draws its open state over root.
struct SheetWindow {
    QWidget root;
    RecordingOperator calls;
    TimerSheet sheet{calls, nullptr};

    SheetWindow()
    {
        root.resize(900, 700);
        root.show();
        sheet.open();
        sheet.render(root, light);
        QApplication::processEvents();
    }

    // Fills both fields directly; the sheet reads them when Add or Return is pressed.
    void set(const char* name, const char* value)
    {
        sheet.name_input()->setText(QString::fromUtf8(name));
        sheet.value_input()->setText(QString::fromUtf8(value));
    }
};

TEST(TimerSheet, AddsValidCountdownsAndNamesThemByDefault)
{
    const struct {
        const char* name;
        const char* value;
        bool to_time;
        std::string sent_name;
        show::TimerKind kind;
    } cases[] = {
        {"", "25", false, "Countdown", show::TimerKind::countdown(1'500'000)},
        {"  Sermon ", "4:30", false, "Sermon", show::TimerKind::countdown(270'000)},
        {"   ", "2,5", false, "Countdown", show::TimerKind::countdown(150'000)},
        {"", "2.5", false, "Countdown", show::TimerKind::countdown(150'000)},
        {"", "9", true, "Until 09:00", show::TimerKind::countdown_to({9, 0, 0, 0})},
    };
    // Values are minutes by default: 25 gives 1 500 000 ms, 4:30 reads as minutes and seconds for
    // 270 000 ms, and 2.5 with a comma or a dot gives 150 000 ms. A blank or whitespace name
    // becomes Countdown, and in the time mode 9 means 09:00 and is named Until 09:00.
    for (const auto& c : cases) {
        SheetWindow w;
        // The second segment of the kind control switches to counting down to a clock time.
        if (c.to_time)
            click(*find<SegmentedWidget>(w.root, QStringLiteral("timer-sheet-kind")),
                find<SegmentedWidget>(w.root, QStringLiteral("timer-sheet-kind"))->segment_rect(1).center());
        w.set(c.name, c.value);
        click(*find<PushButtonWidget>(w.root, QStringLiteral("timer-sheet-add")));
        ASSERT_EQ(w.calls.sent.size(), 1u) << c.value;
        // std::get throws if the one sent command is not AddTimer, which fails the test.
        const auto& added = std::get<command::AddTimer>(w.calls.sent.front().command).timer;
        EXPECT_EQ(w.calls.sent.front().via, QStringLiteral("dispatch"));
        EXPECT_EQ(added.name, c.sent_name) << c.value;
        EXPECT_EQ(added.kind, c.kind) << c.value;
        // New timers default to showing on stage and not to the audience before start; a
        // successful add closes the sheet and returns focus.
        EXPECT_TRUE(added.display.stage);
        EXPECT_FALSE(added.display.audience_before_start);
        EXPECT_FALSE(w.sheet.is_open());
        EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main"));
    }
}

TEST(TimerSheet, InvalidValuesStayWithTheirError)
{
    // Each value is refused as a duration: the sheet stays open, nothing is sent, and the Duration
    // error is set.
    for (const char* value : {"0", "0:00", "1441", "5:60", "soon"}) {
        SheetWindow w;
        w.set("", value);
        press_return(*w.sheet.name_input(), Qt::NoModifier);
        EXPECT_TRUE(w.calls.sent.empty()) << value;
        EXPECT_TRUE(w.sheet.is_open());
        EXPECT_EQ(w.sheet.error(), appcore::TimerDraft::Wrong::Duration) << value;
        // Any edit clears the error, even one that leaves the value invalid, such as soon1.
        w.sheet.value_input()->setText(w.sheet.value_input()->text() + QStringLiteral("1"));
        EXPECT_EQ(w.sheet.error(), std::nullopt) << value;
    }
    SheetWindow w;
    auto* kind = find<SegmentedWidget>(w.root, QStringLiteral("timer-sheet-kind"));
    w.set("", "12");
    // Switching the kind empties the value and swaps the placeholder for a time example.
    click(*kind, kind->segment_rect(1).center());
    EXPECT_TRUE(w.sheet.value_input()->text().isEmpty());
    EXPECT_EQ(w.sheet.value_input()->placeholderText(), QStringLiteral("Time, for example 12:15"));
    w.sheet.value_input()->setText(QStringLiteral("24:00"));
    click(*kind, kind->segment_rect(1).center()); // the selected one: the value stays
    EXPECT_EQ(w.sheet.value_input()->text(), QStringLiteral("24:00"));
    press_return(*w.sheet.value_input(), Qt::NoModifier);
    // 24:00 is refused as a time, giving the Time error rather than Duration.
    EXPECT_EQ(w.sheet.error(), appcore::TimerDraft::Wrong::Time);
    save_png(grab(w.root, light), QStringLiteral("timer-sheet-error-light"));
}

TEST(TimerSheet, EscapeClosesAndReopeningStartsAfresh)
{
    SheetWindow w;
    // Ticks audience-before-start so that the reset after reopening can be seen.
    click(*find<CheckboxWidget>(w.root, QStringLiteral("timer-sheet-audience")));
    EXPECT_TRUE(w.sheet.draft().display.audience_before_start);
    w.set("Sermon", "25");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape on the name field closes the sheet without adding anything.
    QCoreApplication::sendEvent(w.sheet.name_input(), &escape);
    EXPECT_FALSE(w.sheet.is_open());
    EXPECT_TRUE(w.calls.sent.empty());
    QApplication::processEvents();
    w.sheet.open();
    // Reopening must start a fresh draft: empty name, duration mode, stage on, audience off.
    w.sheet.render(w.root, light);
    EXPECT_TRUE(w.sheet.name_input()->text().isEmpty());
    EXPECT_FALSE(w.sheet.draft().to_time);
    EXPECT_TRUE(w.sheet.draft().display.stage);
    EXPECT_FALSE(w.sheet.draft().display.audience_before_start);
}

TEST(StagePanel, TheAddLinkOpensTheTimerSheet)
{
    PanelWindow w(song_view(4));
    // Opening the sheet notifies the change callback once and sends nothing to the operator.
    click(*w.pill(QStringLiteral("timer-add-open")));
    EXPECT_TRUE(w.sheet.is_open());
    EXPECT_EQ(w.sheet_changes, 1);
    EXPECT_TRUE(w.calls.calls.isEmpty());
}

TEST(StagePanel, Pictures)
{
    // Live slide 1 of 4 with both messages, a notice and an overrun timer exercise every part of
    // the panel in one picture.
    LiveView view = live_song_view(4, 1);
    view.audience_message = "The parking lot lights are on";
    view.stage_message = "Chorus again";
    view.stage_layout = show::StageLayout::Speaker;
    view.stage_notice = "Switched to Speaker automatically because the slides have notes.";
    view.timers = {timer(1, "Sermon", 1'325'000, true, false), timer(2, "Offering", -61'000, false, false)};
    for (const auto* palette : {&light, &dark}) {
        PanelWindow w(view, *palette);
        w.context.stage_preview = preview_picture();
        w.panel.stage_block()->input()->setText(QStringLiteral("Key change after this verse"));
        w.sync(view, *palette);
        save_png(grab(w.panel, *palette), QStringLiteral("stage-panel-%1").arg(scheme_name(*palette)));
        // Resetting the context drops the stage preview for the empty picture.
        w.context = {};
        w.sync(song_view(4), *palette);
        save_png(grab(w.panel, *palette), QStringLiteral("stage-panel-empty-%1").arg(scheme_name(*palette)));
        QWidget root;
        root.resize(900, 620);
        // A separate sheet over its own root gives a picture of the sheet alone.
        TimerSheet sheet(w.calls, nullptr);
        sheet.open();
        sheet.render(root, *palette);
        save_png(grab(root, *palette), QStringLiteral("timer-sheet-%1").arg(scheme_name(*palette)));
    }
}

} // namespace
} // namespace kelvra::views
