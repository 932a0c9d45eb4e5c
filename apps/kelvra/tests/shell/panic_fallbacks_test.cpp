/*
 * Checks the keyboard fallbacks that install_panic_fallbacks attaches to the console window. Every
 * chord is pressed while a separate settings line edit holds the keyboard, and the test then reads
 * what the RecordingOperator logged. operator_object marks whether the operator is alive: once it
 * is destroyed, no chord reaches the operator. The fixture activates the settings window before
 * any press, so each chord comes from a window other than the console.
 */
#include "shell/panic_fallbacks.hpp"

#include "recording_operator.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelvra::app {
namespace {

using views::testing::RecordingOperator;

// The console window behind a settings window that has the keyboard.
struct TwoWindows {
    QWidget console;
    // Marks the operator's lifetime. Only the quit test resets it, to check that chords stop
    // acting once it is gone.
    std::unique_ptr<QObject> operator_object = std::make_unique<QObject>();
    RecordingOperator op;
    QLineEdit settings;

    TwoWindows()
    {
        // Installed before either window is shown, so the very first press is already caught.
        install_panic_fallbacks(console, *operator_object, op);
        console.show();
        settings.show();
        // The settings window is made active and waited for. This way the chord starts outside the
        // console, which is the case these fallbacks exist for.
        settings.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&settings));
    }

    // The default Ctrl+Shift is the layer-chord modifier. Quit passes Ctrl alone.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::ShiftModifier)
    {
        QTest::keyClick(&settings, key, modifiers);
        // Runs queued events so any deferred dispatch or focus change is logged before the test
        // reads it.
        QCoreApplication::processEvents();
    }
};

TEST(PanicFallbacks, LayerChordsFromAnotherWindowActOnTheShowAndFocusTheConsole)
{
    TwoWindows w;
    const struct {
        Qt::Key key;
        appcore::Command command;
    } cases[] = {
        {Qt::Key_T, appcore::command::Clear{show::ClearKind::Slide}},
        {Qt::Key_G, appcore::command::Clear{show::ClearKind::Background}},
        {Qt::Key_A, appcore::command::Clear{show::ClearKind::All}},
        {Qt::Key_L, appcore::command::Logo{}},
        {Qt::Key_B, appcore::command::Black{}},
        {Qt::Key_M, appcore::command::ClearAudio{}},
    };
    // Each case starts from a cleared log. It needs exactly one sent command, routed through
    // "dispatch" and equal to the expected one, and focus_main as the last call, so the console
    // takes the keyboard back afterwards.
    for (const auto& test : cases) {
        w.op.clear();
        w.press(test.key);
        ASSERT_EQ(w.op.sent.size(), 1u) << test.key;
        EXPECT_EQ(w.op.sent[0].via, QStringLiteral("dispatch"));
        EXPECT_EQ(w.op.sent[0].command, test.command);
        EXPECT_EQ(w.op.calls.last(), QStringLiteral("focus_main"));
    }
    // The chord acts on the show without closing the window it came from.
    EXPECT_TRUE(w.settings.isVisible()) << "the settings window stays open";
}

TEST(PanicFallbacks, UndoLastClearHasNone)
{
    TwoWindows w;
    // Ctrl+Shift+U has no fallback: nothing is sent, and not even focus is moved.
    w.press(Qt::Key_U);
    EXPECT_TRUE(w.op.calls.isEmpty());
}

TEST(PanicFallbacks, TheSetupWizardBlocksTheCommandButNotTheFocus)
{
    TwoWindows w;
    // With the setup wizard open, Ctrl+Shift+T still moves focus to the console but dispatches
    // nothing.
    w.op.state.setup_open = true;
    w.press(Qt::Key_T);
    EXPECT_EQ(w.op.calls, QStringList{QStringLiteral("focus_main")});
    w.op.clear();
    // Once the view is also in editing, the same chord logs nothing at all, not even the focus
    // change.
    w.op.state.view.editing = true;
    w.press(Qt::Key_T);
    EXPECT_TRUE(w.op.calls.isEmpty());
}

TEST(PanicFallbacks, QuitAsksFirstAndNothingRunsOnceTheOperatorIsGone)
{
    TwoWindows w;
    // With quit not allowed, Ctrl+Q only asks through request_quit and does not quit.
    w.op.state.quit_allowed = false;
    w.press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(w.op.calls, QStringList{QStringLiteral("request_quit")});
    w.op.clear();
    // Destroying the owner object leaves the installed fallbacks with no operator. Both a layer
    // chord and Ctrl+Q then log nothing.
    w.operator_object.reset();
    w.press(Qt::Key_T);
    w.press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(w.op.calls.isEmpty());
}

} // namespace
} // namespace kelvra::app
