/*
 * Tests the keyboard help sheet. keyboard_help::group turns one group of the shortcut table into
 * rows of label and key text, and keyboard_help::render builds the sheet into a window under a
 * scrim and returns that scrim. The sheet's close button reports back through the operator it was
 * given. The widget test runs once for each palette and saves a picture of the result.
 */
#include "window/sheets/keyboard_help.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QLabel>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
using appcore::Group;

TEST(KeyboardHelp, RowsComeFromTheShortcutTable)
{
    const auto output = keyboard_help::group(Group::Output);
    ASSERT_FALSE(output.empty());
    // The first Output row gives its label and two chords in one string, separated by two spaces.
    EXPECT_EQ(output.front(), (keyboard_help::Row{QStringLiteral("Clear Text"), QStringLiteral("Ctrl+Shift+T  T")}));

    const auto app = keyboard_help::group(Group::App);
    QStringList keys;
    for (const auto& row : app)
        keys << row.keys;
    // The practice row has no chord and is left out; the recap row has only its plain key.
    EXPECT_EQ(keys, QStringList({QStringLiteral("Ctrl+,"), QStringLiteral("?"), QStringLiteral("Ctrl+/"), QStringLiteral("Ctrl+Q")}));

    const auto show = keyboard_help::group(Group::Show);
    ASSERT_FALSE(show.empty());
    // When a row has several chords, the Show group writes them with an arrow between each pair.
    EXPECT_EQ(show.front().keys, QStringLiteral("Space  →  PgDn"));
}

TEST(KeyboardHelp, TheSheetShowsTheGroupsAndItsCloseButtonCallsBack)
{
    // Each scheme gets a fresh window and recorder, so the recorded calls start empty on every
    // pass.
    for (const auto* palette : {&light, &dark}) {
        QWidget window;
        window.resize(1320, 820);
        RecordingOperator calls;
        auto* scrim = keyboard_help::render(window, *palette, calls);
        window.show();
        auto* frame = window.findChild<QWidget*>(QStringLiteral("keyboard-help"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width(), 680);
        EXPECT_EQ(scrim->objectName(), QStringLiteral("keyboard-help-scrim"));
        QStringList titles;
        for (auto* label : frame->findChildren<QLabel*>()) {
            // Every label in the frame must be plain text, so no title text is read as markup.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            titles << label->text();
        }
        EXPECT_TRUE(titles.contains(QStringLiteral("Running the Show")));
        EXPECT_TRUE(titles.contains(QStringLiteral("Kelvra")));
        // This heading must not be among the sheet's labels.
        EXPECT_FALSE(titles.contains(QStringLiteral("The program in Prepare")));
        click(*window.findChild<QWidget*>(QStringLiteral("keyboard-help-close")));
        // One click on close must record exactly one call, and that call must be
        // close_keyboard_help.
        EXPECT_EQ(calls.calls, QStringList{QStringLiteral("close_keyboard_help")});
        save_png(grab(window, *palette), QStringLiteral("keyboard-help-") + scheme_name(*palette));
    }
}

} // namespace
} // namespace kelvra::views
