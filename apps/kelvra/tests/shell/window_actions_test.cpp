/*
 * Checks the table of window actions. Every action has a distinct "kelvra::" name, and some map to
 * shortcut rows. The main test runs run_window_action against four fresh RecordingOperators, one
 * per state (nothing open, a sheet open, the canvas editor open, practising), and compares the
 * logged calls with a string table.
 */
#include "window/window_actions.hpp"

#include "recording_operator.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelvra::app {
namespace {

using views::testing::RecordingOperator;

TEST(WindowActions, FortyNamedActionsEachOnce)
{
    // A set drops duplicate names, so a size of 40 proves forty distinct names across
    // WINDOW_ACTIONS.
    std::set<std::string_view> names;
    for (const auto action : WINDOW_ACTIONS) {
        EXPECT_TRUE(action_name(action).starts_with("kelvra::"));
        names.insert(action_name(action));
    }
    EXPECT_EQ(names.size(), 40u);
    EXPECT_EQ(action_name(WindowAction::ShowNext), "kelvra::ShowNext");
    // action_row can hold a shortcut id or nothing: SearchBible maps to its row, NewPresentation
    // maps to none.
    EXPECT_EQ(action_row(WindowAction::SearchBible), appcore::ShortcutId::SearchBible);
    EXPECT_FALSE(action_row(WindowAction::NewPresentation));
}

// What each action does with no sheet, with a sheet open, with an editor
// open and while practising; "-" is nothing.
TEST(WindowActions, EachActionInEachState)
{
    struct Case {
        WindowAction action;
        const char* free;
        const char* sheet;
        const char* editor;
        const char* practising;
    };
    // Patterns in the table: the four clear actions, black and logo go through dispatch_real in
    // every state, and Quit requests and quits in every state. UndoLastClear and CheckForUpdates
    // log nothing. An open sheet blocks most creating and navigating actions. While practising,
    // ShowNext and ShowPrevious go through "act" instead of "dispatch", and pairing, plan import
    // and package export are blocked.
    const Case cases[] = {
        {WindowAction::NewPresentation, "dispatch NewPresentation,focus_main", "-", "dispatch NewPresentation,focus_main", "-"},
        {WindowAction::NewFromTemplate, "open_templates false", "open_templates false", "open_templates false", "open_templates false"},
        {WindowAction::AddTemplate, "open_templates true", "open_templates true", "open_templates true", "open_templates true"},
        {WindowAction::Quit, "request_quit,quit", "request_quit,quit", "request_quit,quit", "request_quit,quit"},
        {WindowAction::OpenSettings, "open_settings", "-", "open_settings", "-"},
        {WindowAction::NewService, "dispatch NewService,focus_main", "-", "dispatch NewService,focus_main", "-"},
        {WindowAction::PasteSong, "paste_song,focus_main", "-", "-", "-"},
        {WindowAction::Import, "open_import,focus_main", "-", "open_import,focus_main", "-"},
        {WindowAction::EditSong, "dispatch EnterEdit", "-", "-", "-"},
        {WindowAction::ShowNext, "dispatch Next,focus_main", "-", "-", "act Next,focus_main"},
        {WindowAction::ShowPrevious, "dispatch Prev,focus_main", "-", "-", "act Prev,focus_main"},
        {WindowAction::ClearText, "dispatch_real Clear", "dispatch_real Clear", "dispatch_real Clear", "dispatch_real Clear"},
        {WindowAction::ToggleBlack, "dispatch_real Black", "dispatch_real Black", "dispatch_real Black", "dispatch_real Black"},
        {WindowAction::UndoLastClear, "-", "-", "-", "-"},
        {WindowAction::ShowPresent, "navigate", "-", "-", "-"},
        {WindowAction::ShowLibrary, "navigate", "-", "navigate", "-"},
        {WindowAction::Find, "find false", "-", "-", "-"},
        {WindowAction::KeyboardHelp, "open_keyboard_help", "-", "open_keyboard_help", "open_keyboard_help"},
        {WindowAction::OpenPractice, "open_practice_home", "-", "open_practice_home", "open_practice_home"},
        {WindowAction::QuickRecap, "toggle_recap", "-", "-", "toggle_recap"},
        {WindowAction::OpenPairing, "open_pairing", "open_pairing", "open_pairing", "-"},
        {WindowAction::OpenInbox, "open_inbox", "open_inbox", "open_inbox", "open_inbox"},
        {WindowAction::ImportPlan, "open_plan_import", "open_plan_import", "open_plan_import", "-"},
        {WindowAction::ExportPackage, "open_package_sheet", "open_package_sheet", "open_package_sheet", "-"},
        {WindowAction::AddHeading, "add_heading", "add_heading", "add_heading", "add_heading"},
        {WindowAction::About, "on_about", "on_about", "on_about", "on_about"},
        {WindowAction::ExportSong, "on_export_song", "on_export_song", "on_export_song", "on_export_song"},
        {WindowAction::CheckForUpdates, "-", "-", "-", "-"},
        {WindowAction::ClearBackground, "dispatch_real Clear", "dispatch_real Clear", "dispatch_real Clear", "dispatch_real Clear"},
        {WindowAction::ClearAll, "dispatch_real Clear", "dispatch_real Clear", "dispatch_real Clear", "dispatch_real Clear"},
        {WindowAction::ClearAudio, "dispatch_real ClearAudio", "dispatch_real ClearAudio", "dispatch_real ClearAudio", "dispatch_real ClearAudio"},
        {WindowAction::ToggleLogo, "dispatch_real Logo", "dispatch_real Logo", "dispatch_real Logo", "dispatch_real Logo"},
        {WindowAction::DuplicateLastService, "dispatch DuplicateLastService,focus_main", "-", "dispatch DuplicateLastService,focus_main", "-"},
        {WindowAction::OpenPackage, "open_package_file,focus_main", "-", "open_package_file,focus_main", "-"},
        {WindowAction::ShowPrepare, "navigate", "-", "-", "-"},
        {WindowAction::ShowProgramList, "navigate", "-", "navigate", "-"},
        {WindowAction::ShowBible, "navigate", "-", "navigate", "-"},
        {WindowAction::SearchBible, "navigate", "-", "navigate", "-"},
        {WindowAction::ToggleSidebar, "navigate", "-", "navigate", "-"},
        {WindowAction::ExportLibrary, "on_export_library", "on_export_library", "on_export_library", "on_export_library"},
    };
    // "-" becomes an empty list. Other cells are split on commas, so "request_quit,quit" expects
    // two calls in that order.
    auto expected = [](const char* text) {
        return QString::fromUtf8(text) == QStringLiteral("-") ? QStringList() : QString::fromUtf8(text).split(u',');
    };
    // Each state gets its own fresh operator, so calls from one state cannot leak into the next
    // comparison.
    for (const auto& test : cases) {
        const auto name = action_name(test.action);
        RecordingOperator op;
        run_window_action(op, test.action);
        EXPECT_EQ(op.calls, expected(test.free)) << name << " with nothing open";

        RecordingOperator sheet;
        // Any open sheet will do; the inbox flag stands for a sheet being open.
        sheet.state.sheets.inbox = true;
        run_window_action(sheet, test.action);
        EXPECT_EQ(sheet.calls, expected(test.sheet)) << name << " with a sheet open";

        RecordingOperator editor;
        editor.state.canvas_editor_open = true;
        run_window_action(editor, test.action);
        EXPECT_EQ(editor.calls, expected(test.editor)) << name << " with an editor open";

        RecordingOperator practising;
        // The practising state is set only through practice_page, with no other flag changed.
        practising.state.practice_page = shell::LearnPage::Practice;
        run_window_action(practising, test.action);
        EXPECT_EQ(practising.calls, expected(test.practising)) << name << " while practising";
    }
}

TEST(WindowActions, TheProgramPackageSheetOpensOnceAndNotOverTheSetup)
{
    RecordingOperator op;
    // With the package sheet already open, ExportPackage does not open it a second time.
    op.state.sheets.package = true;
    run_window_action(op, WindowAction::ExportPackage);
    op.state.sheets.package = false;
    // With setup open, neither the package sheet nor pairing opens, so the whole log stays empty.
    op.state.setup_open = true;
    run_window_action(op, WindowAction::ExportPackage);
    run_window_action(op, WindowAction::OpenPairing);
    EXPECT_TRUE(op.calls.isEmpty());
}

} // namespace
} // namespace kelvra::app
