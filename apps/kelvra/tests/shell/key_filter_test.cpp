/*
 * Tests the Qt side of keyboard handling. key_press turns a QKeyEvent into the keymap's KeyPress,
 * carrying a name, command and shift flags, an optional printable character and a held flag for
 * auto-repeat. A KeyFilter on a real window hands that window's keys to the routing before any
 * widget or Qt shortcut sees them. The Window fixture sets up a focusable main widget, a line
 * edit, a RecordingOperator and an application-wide Ctrl+Shift+T shortcut that counts its runs.
 * Tests set the operator's state by hand, send keys with QTest and read the recorded call names,
 * so a display that can activate windows is needed.
 */
#include "shell/key_filter.hpp"

#include "recording_operator.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kelvra::shell {
namespace {

using views::testing::RecordingOperator;

TEST(KeyFilter, QtKeysTakeTheKeymapsNames)
{
    // Each case gives a Qt key, its modifiers and event text, and the keymap name and flags
    // expected back; Return and keypad Enter both map to "enter".
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::string name;
        bool command;
        bool shift;
    };
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), "space", false, false},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "enter", false, false},
        {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), "enter", false, false},
        {Qt::Key_PageDown, Qt::NoModifier, {}, "pagedown", false, false},
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x14"), "t", true, true},
        {Qt::Key_Comma, Qt::ControlModifier, {}, ",", true, false},
        {Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"), "?", false, true},
        {Qt::Key_5, Qt::ControlModifier, {}, "5", true, false},
    };
    for (const auto& test : cases) {
        // The event is built but never sent, so only the conversion in key_press is checked here.
        const QKeyEvent event(QEvent::KeyPress, test.key, test.modifiers, test.text);
        const auto press = key_press(event);
        ASSERT_TRUE(press) << test.name;
        EXPECT_EQ(press->key, test.name);
        EXPECT_EQ(press->modifiers.command, test.command) << test.name;
        EXPECT_EQ(press->modifiers.shift, test.shift) << test.name;
        // A key_char is expected only when the event text is exactly one printable character: " "
        // and "?" give one, while the empty text of PageDown or Ctrl+Comma gives none.
        EXPECT_EQ(press->key_char.has_value(), test.text.size() == 1 && test.text[0].isPrint()) << test.name;
    }
    // F5 has no keymap name in these cases, and key_press is expected to return nothing for it.
    EXPECT_FALSE(key_press(QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier)));
    // The final true is QKeyEvent's auto-repeat argument, which key_press reports as held.
    EXPECT_TRUE(key_press(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true))->held);
}

// Members are built in declaration order, so window exists before its children and before filter
// takes references to window and op; filter is destroyed first.
struct Window {
    QWidget window;
    QWidget* main = new QWidget(&window);
    QLineEdit* field = new QLineEdit(&window);
    RecordingOperator op;
    KeyFilter filter{window, op};
    int shortcut_runs = 0;

    Window()
    {
        main->setFocusPolicy(Qt::StrongFocus);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(main);
        column->addWidget(field);
        // A Qt shortcut of the same chord loses to the routing inside the window.
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+T")), &window);
        // ApplicationShortcut fires no matter which widget has focus, so a zero shortcut_runs
        // after the chord shows the filter took it first.
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcut_runs; });
        window.show();
        window.activateWindow();
        // The filter ignores keys of other windows, so every test must wait until this window is
        // active before sending keys.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Presenting, the keyboard on the main handle, a search field asked for.
    void present_waiting_for_field()
    {
        main->setFocus();
        op.state.presenting = true;
        op.state.screen = Screen::Present;
        // field_coming makes the filter hold typed keys instead of routing them.
        op.state.field_coming = true;
    }
};

TEST(KeyFilter, TheWindowsKeysReachTheRoutingFirst)
{
    Window w;
    w.main->setFocus();
    w.op.state.presenting = true;
    w.op.state.screen = Screen::Present;
    QTest::keyClick(w.main, Qt::Key_Right);
    // keyClick sends a press and a release, but only one call is expected, so the release is not
    // routed.
    EXPECT_EQ(w.op.calls, QStringList{QStringLiteral("dispatch Next")});

    // A text field keeps its typing; a panic chord still reaches the show, once.
    w.field->setFocus();
    // The operator's focus state is not read from Qt, so it has to be changed by hand alongside
    // setFocus.
    w.op.state.main_has_focus = false;
    w.op.clear();
    QTest::keyClicks(w.field, QStringLiteral("tag"));
    EXPECT_EQ(w.field->text(), QStringLiteral("tag"));
    // Plain letters in a field are left unconsumed by the routing, so the QLineEdit gets them and
    // the show gets nothing.
    EXPECT_TRUE(w.op.calls.isEmpty());
    QTest::keyClick(w.field, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.op.calls, QStringList{QStringLiteral("dispatch_real Clear")});
    EXPECT_EQ(w.shortcut_runs, 0);
    // The chord is consumed, so the field's text gains no character from it.
    EXPECT_EQ(w.field->text(), QStringLiteral("tag"));

    // Ctrl+F is taken from the field and does nothing there.
    w.op.clear();
    QTest::keyClick(w.field, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w.op.calls.isEmpty());
    // Escape hands the keyboard back.
    QTest::keyClick(w.field, Qt::Key_Escape);
    EXPECT_EQ(w.op.calls.last(), QStringLiteral("focus_main"));
}

TEST(KeyFilter, KeysTypedBeforeAnAskedForFieldShowsReachItInOrder)
{
    Window w;
    w.present_waiting_for_field();
    // Letters, a space and then an arrow are all held while the field is awaited; none reaches the
    // operator.
    QTest::keyClicks(w.main, QStringLiteral("Joh 3"));
    QTest::keyClick(w.main, Qt::Key_Right);
    EXPECT_TRUE(w.op.calls.isEmpty()) << "nothing reached the show";

    // A layer key still acts at once.
    QTest::keyClick(w.main, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.op.calls, QStringList{QStringLiteral("dispatch_real Clear")});

    // The field shows and takes the keyboard: the typing lands in it.
    w.op.clear();
    w.op.state.field_coming = false;
    w.op.state.main_has_focus = false;
    w.field->setFocus();
    // Held keys are replayed into the field after it takes focus, not right away, so the test
    // polls for up to 2000 ms. The expected text is exactly the typed letters, so the held Right
    // arrow added nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.field->text() == QStringLiteral("Joh 3"); }, 2000)) << w.field->text().toStdString();
    EXPECT_TRUE(w.op.calls.isEmpty());
    QTest::keyClicks(w.field, QStringLiteral(",16"));
    // New typing lands after the replayed text, in the order it was typed.
    EXPECT_EQ(w.field->text(), QStringLiteral("Joh 3,16"));
}

TEST(KeyFilter, KeysHeldForAFieldThatNeverShowedGoToTheShow)
{
    Window w;
    w.present_waiting_for_field();
    QTest::keyClick(w.main, Qt::Key_Right);
    EXPECT_TRUE(w.op.calls.isEmpty());
    // The wait ended with the keyboard where it was.
    w.op.state.field_coming = false;
    // With no field and the main handle still focused, the held Right arrow is routed like a fresh
    // key, also not right away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.op.calls.isEmpty(); }, 2000));
    EXPECT_EQ(w.op.calls, QStringList{QStringLiteral("dispatch Next")});
}

TEST(KeyFilter, KeysOfOtherWindowsPassBy)
{
    Window w;
    // A separate top-level QLineEdit is its own window, outside the filter's window.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_Right);
    // Ctrl+N runs NewService when pressed in the filter's own window, but here it must not reach
    // the operator.
    QTest::keyClick(&other, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(w.op.calls.isEmpty());
}

} // namespace
} // namespace kelvra::shell
