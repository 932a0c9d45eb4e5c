/*
 * Tests the pure key routing: on_key_down maps a KeyPress to operator calls and returns whether
 * the key was consumed or left for the focused widget. menu_shortcut and run_shortcut run a
 * shortcut row by its id. Each test sets fields of the RecordingOperator's state, such as focus,
 * open sheets, the song editor, the practice page, presenting and screen, and then compares the
 * recorded call names. The helpers plain, ctrl and held build KeyPress values, and calls_after
 * returns only the calls made for one key. Call names starting with "dispatch_real" and those
 * starting with "dispatch" are told apart in the expectations.
 */
#include "shell/key_routing.hpp"

#include "recording_operator.hpp"

#include <gtest/gtest.h>

namespace kelvra::shell {
namespace {

using views::testing::RecordingOperator;
namespace c = appcore::command;

// The aggregate order is key name, typed character, modifiers and held, so a plain key has no
// modifiers and is not a repeat.
KeyPress plain(std::string key, std::optional<std::string> typed = std::nullopt)
{
    return {std::move(key), std::move(typed), {}, false};
}

// Chords carry no typed character; command and optionally shift are set.
KeyPress ctrl(std::string key, bool shift = false)
{
    KeyPress press{std::move(key), std::nullopt, {}, false};
    press.modifiers.command = true;
    press.modifiers.shift = shift;
    return press;
}

// Marks the press as an auto-repeat, as key_press does for QKeyEvent auto-repeats.
KeyPress held(KeyPress press)
{
    press.held = true;
    return press;
}

QStringList calls_after(RecordingOperator& op, const KeyPress& press, bool* consumed = nullptr)
{
    // Clearing first means the returned list holds only this key's calls, even when one operator
    // is reused across many presses.
    op.clear();
    const bool taken = on_key_down(op, press);
    if (consumed)
        *consumed = taken;
    return op.calls;
}

TEST(KeyRouting, PanicChordsActOnTheRealShowEverywhereAndNeverMoveTheFocus)
{
    struct Case {
        const char* name;
        void (*set)(RecordingOperator::State&);
    };
    // The same Ctrl+Shift+T is pressed from each of these states in turn, and each case must run
    // the real-show Clear with no focus_main call.
    const Case cases[] = {
        {"main focus", [](RecordingOperator::State&) {}},
        {"text field", [](RecordingOperator::State& s) { s.main_has_focus = false; }},
        {"sheet open", [](RecordingOperator::State& s) { s.sheets.keyboard_help = true; }},
        {"song editor", [](RecordingOperator::State& s) { s.song_editor_open = true; }},
        {"practising", [](RecordingOperator::State& s) { s.practice_page = LearnPage::Home; }},
    };
    for (const auto& test : cases) {
        RecordingOperator op;
        test.set(op.state);
        bool consumed = false;
        EXPECT_EQ(calls_after(op, ctrl("t", true), &consumed), QStringList{QStringLiteral("dispatch_real Clear")})
            << test.name;
        EXPECT_TRUE(consumed);
        // Exactly one command is sent, and it clears the slide.
        ASSERT_EQ(op.sent.size(), 1u);
        EXPECT_EQ(op.sent[0].command, appcore::Command(c::Clear{show::ClearKind::Slide}));
    }
}

TEST(KeyRouting, UndoLastClearOnlyWhileTheCoreCanUndo)
{
    RecordingOperator op;
    bool consumed = false;
    // Ctrl+Shift+U is consumed even when nothing can be undone, so the key never falls through to
    // the widget.
    EXPECT_TRUE(calls_after(op, ctrl("u", true), &consumed).isEmpty());
    EXPECT_TRUE(consumed);
    // Once the view reports can_undo_clear, the same chord runs UndoClear on the real show.
    op.state.view.can_undo_clear = true;
    EXPECT_EQ(calls_after(op, ctrl("u", true)), QStringList{QStringLiteral("dispatch_real UndoClear")});
}

TEST(KeyRouting, PlainLettersInATextFieldAreTyping)
{
    RecordingOperator op;
    op.state.main_has_focus = false;
    op.state.presenting = true;
    op.state.screen = Screen::Present;
    // On the main focus some of these letters act, for example t dispatches Clear (see the last
    // test), but in a text field each one is left for typing.
    for (const char* letter : {"t", "g", "a", "l", "b", "m"}) {
        bool consumed = true;
        EXPECT_TRUE(calls_after(op, plain(letter, std::string(letter)), &consumed).isEmpty()) << letter;
        EXPECT_FALSE(consumed) << letter;
    }
    bool consumed = true;
    EXPECT_TRUE(calls_after(op, plain("space", " "), &consumed).isEmpty());
    EXPECT_FALSE(consumed);
}

TEST(KeyRouting, EscapeInATextFieldHandsTheFocusBack)
{
    RecordingOperator op;
    op.state.main_has_focus = false;
    bool consumed = false;
    // Escape may make other calls first; the test checks only that focus_main comes last.
    const auto calls = calls_after(op, plain("escape"), &consumed);
    EXPECT_TRUE(consumed);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last(), QStringLiteral("focus_main"));

    op.state.recap_search_focused = true;
    // While the recap search has focus, Escape closes the recap and makes no other call.
    EXPECT_EQ(calls_after(op, plain("escape")), QStringList{QStringLiteral("close_recap")});
}

TEST(KeyRouting, ChordsFromATextFieldRunOnlyWhereTheRowAllowsIt)
{
    RecordingOperator op;
    op.state.main_has_focus = false;
    bool consumed = false;
    EXPECT_TRUE(calls_after(op, ctrl("f"), &consumed).isEmpty());
    EXPECT_TRUE(consumed) << "Ctrl+F is taken even when it does nothing";
    // Ctrl+N runs NewService and then hands the keyboard back to the main handle, so the field
    // loses focus.
    EXPECT_EQ(calls_after(op, ctrl("n")), (QStringList{QStringLiteral("dispatch NewService"), QStringLiteral("focus_main")}));
}

TEST(KeyRouting, AnOpenEditorRefusesTheRowsThatWouldLeaveIt)
{
    RecordingOperator op;
    op.state.song_editor_open = true;
    // While the song editor is open, each of these chords is consumed and runs nothing.
    for (const auto& press : {ctrl("4"), ctrl("5"), ctrl("e"), ctrl("f"), ctrl("v", true)}) {
        bool consumed = false;
        EXPECT_TRUE(calls_after(op, press, &consumed).isEmpty()) << press.key;
        EXPECT_TRUE(consumed);
    }
    EXPECT_EQ(calls_after(op, ctrl("1")), QStringList{QStringLiteral("navigate")});
    // Ctrl+1 asks to navigate to tab 0 even with the editor open.
    EXPECT_EQ(op.navigations, std::vector{Navigation::to_tab(0)});
    // With quit allowed by default, Ctrl+Q makes a quit request and then quits.
    EXPECT_EQ(calls_after(op, ctrl("q")), (QStringList{QStringLiteral("request_quit"), QStringLiteral("quit")}));
}

TEST(KeyRouting, HeldKeysRepeatOnlyTheArrowsAndRepeatingRows)
{
    RecordingOperator op;
    op.state.presenting = true;
    op.state.screen = Screen::Present;
    bool consumed = false;
    // A repeat of Ctrl+N does not run NewService again, yet it is still consumed.
    EXPECT_TRUE(calls_after(op, held(ctrl("n")), &consumed).isEmpty());
    EXPECT_TRUE(consumed) << "a held chord is swallowed";
    EXPECT_TRUE(calls_after(op, held(plain("right")), &consumed).isEmpty());
    EXPECT_FALSE(consumed) << "a held plain key is left alone";
    EXPECT_EQ(calls_after(op, plain("right")), QStringList{QStringLiteral("dispatch Next")});
    // A held Right gets no call and is left unconsumed, while a fresh Right dispatches Next and a
    // held Down still produces calls.
    EXPECT_FALSE(calls_after(op, held(plain("down"))).isEmpty()) << "held arrows go on to the focus rules";
}

TEST(KeyRouting, WithASheetOpenOnlyTheLayerRowsAndQuitRun)
{
    RecordingOperator op;
    op.state.sheets.templates = true;
    // With the templates sheet open, these chords are consumed and run nothing.
    for (const auto& press : {ctrl("n"), ctrl("1"), ctrl("5"), ctrl("/"), ctrl(","), ctrl("i")}) {
        bool consumed = false;
        EXPECT_TRUE(calls_after(op, press, &consumed).isEmpty()) << press.key;
        EXPECT_TRUE(consumed);
    }
    // The Ctrl+Shift+B layer row still acts on the real show over the sheet.
    EXPECT_EQ(calls_after(op, ctrl("b", true)), QStringList{QStringLiteral("dispatch_real Black")});
    op.state.quit_allowed = false;
    // When quit is not allowed, only the request is made.
    EXPECT_EQ(calls_after(op, ctrl("q")), QStringList{QStringLiteral("request_quit")});
    bool consumed = true;
    // Plain keys without a layer row are left unconsumed for the sheet's own widgets.
    EXPECT_TRUE(calls_after(op, plain("right"), &consumed).isEmpty());
    EXPECT_FALSE(consumed);
}

TEST(KeyRouting, EscapeClosesTheSheetsButNotTheSetupWizard)
{
    RecordingOperator op;
    op.state.sheets.timer = true;
    EXPECT_EQ(calls_after(op, plain("escape")), QStringList{QStringLiteral("close_sheets")});
    // Assigning {} resets every sheet flag before the setup wizard is opened alone.
    op.state.sheets = {};
    op.state.sheets.setup = true;
    bool consumed = true;
    // Escape is left to the setup wizard instead of closing it.
    EXPECT_TRUE(calls_after(op, plain("escape"), &consumed).isEmpty());
    EXPECT_FALSE(consumed);
    EXPECT_TRUE(calls_after(op, plain("a", "a"), &consumed).isEmpty());
    EXPECT_FALSE(consumed) << "keys without a row reach the wizard";
}

TEST(KeyRouting, EnterOnTheImportResultAddsTheItemOrClosesTheSheet)
{
    RecordingOperator op;
    op.state.sheets.import_finished = true;
    op.state.finished_import_offers_item = true;
    // Enter on a finished import that offers an item adds it, with no focus change.
    EXPECT_EQ(calls_after(op, plain("enter")), QStringList{QStringLiteral("add_imported")});
    op.state.finished_import_offers_item = false;
    // Without an item to offer, Enter closes the result and returns focus to the main handle.
    EXPECT_EQ(calls_after(op, plain("enter")),
        (QStringList{QStringLiteral("close_finished_import"), QStringLiteral("focus_main")}));
    op.state.sheets.inbox = true;
    bool consumed = true;
    EXPECT_TRUE(calls_after(op, plain("enter"), &consumed).isEmpty());
    // Enter is handled only when the import result is the only sheet open, so here it is left
    // unconsumed.
    EXPECT_FALSE(consumed) << "another sheet is open too";
}

TEST(KeyRouting, TheQuestionMarkTogglesTheRecapOnlyOnTheMainFocusWithoutEditing)
{
    RecordingOperator op;
    // The question mark is given as key "/" with typed "?".
    EXPECT_EQ(calls_after(op, plain("/", "?")), QStringList{QStringLiteral("toggle_recap")});
    op.state.view.editing = true;
    // While editing, the key does something other than toggle the recap; only that one outcome is
    // ruled out.
    EXPECT_NE(calls_after(op, plain("/", "?")), QStringList{QStringLiteral("toggle_recap")});
    op.state.view.editing = false;
    op.state.sheets.keyboard_help = true;
    EXPECT_TRUE(calls_after(op, plain("/", "?")).isEmpty());
    op.state.sheets = {};
    op.state.practice_page = LearnPage::Practice;
    // On the practice page the key goes to practice handling instead.
    EXPECT_EQ(calls_after(op, plain("/", "?")), QStringList{QStringLiteral("practice_key")});
}

TEST(KeyRouting, PracticeTakesTheShowRowsOnItsPracticePageOnly)
{
    RecordingOperator op;
    op.state.practice_page = LearnPage::Practice;
    menu_shortcut(op, appcore::ShortcutId::Next);
    menu_shortcut(op, appcore::ShortcutId::Black);
    // On the practice page a show row such as Next goes to practice as "act Next", while Black
    // still runs on the real show.
    EXPECT_EQ(op.calls, (QStringList{QStringLiteral("act Next"), QStringLiteral("focus_main"),
                            QStringLiteral("dispatch_real Black")}));
    op.clear();
    menu_shortcut(op, appcore::ShortcutId::NewService);
    // Rows that are not show rows are ignored while practising.
    EXPECT_TRUE(op.calls.isEmpty()) << "not a show row";
    op.state.practice_page = LearnPage::Quiz;
    menu_shortcut(op, appcore::ShortcutId::Next);
    // Only the Practice page takes show rows; on the Quiz page Next does nothing.
    EXPECT_TRUE(op.calls.isEmpty());
    menu_shortcut(op, appcore::ShortcutId::KeyboardHelp);
    // KeyboardHelp is not a show row and still opens on the Quiz page.
    EXPECT_EQ(op.calls, QStringList{QStringLiteral("open_keyboard_help")});
}

TEST(KeyRouting, EachRowRunsItsOwnStep)
{
    using Id = appcore::ShortcutId;
    struct Case {
        Id id;
        QStringList calls;
    };
    const auto focus = QStringLiteral("focus_main");
    // With a default state, rows that stay on the main view end with focus_main, while rows that
    // navigate, find or open a page do not.
    const Case cases[] = {
        {Id::Next, {QStringLiteral("dispatch Next"), focus}},
        {Id::JumpSection, {focus}},
        {Id::RemoveEntry, {QStringLiteral("dispatch RemoveFocusedEntry"), focus}},
        {Id::DuplicateLastService, {QStringLiteral("dispatch DuplicateLastService"), focus}},
        {Id::PasteSong, {QStringLiteral("paste_song"), focus}},
        {Id::Import, {QStringLiteral("open_import"), focus}},
        {Id::OpenPackage, {QStringLiteral("open_package_file"), focus}},
        {Id::EditSong, {QStringLiteral("dispatch EnterEdit")}},
        {Id::Prepare, {QStringLiteral("navigate")}},
        {Id::Find, {QStringLiteral("find false")}},
        {Id::QuickFind, {QStringLiteral("find true")}},
        {Id::Settings, {QStringLiteral("open_settings")}},
        {Id::Practice, {QStringLiteral("open_practice_home")}},
        {Id::Recap, {QStringLiteral("toggle_recap")}},
        {Id::KeyboardHelp, {QStringLiteral("open_keyboard_help")}},
    };
    for (const auto& test : cases) {
        RecordingOperator op;
        run_shortcut(op, test.id);
        // The id is printed as a number so a failing row can be told apart.
        EXPECT_EQ(op.calls, test.calls) << int(test.id);
    }
}

TEST(KeyRouting, PasteSongGoesIntoTheServiceOnlyWhilePreparingOne)
{
    RecordingOperator op;
    op.state.service_open = true;
    run_shortcut(op, appcore::ShortcutId::PasteSong);
    // With a service open and not presenting, the pasted song goes into the service.
    EXPECT_EQ(op.calls.first(), QStringLiteral("paste_song_into_service"));
    op.clear();
    op.state.presenting = true;
    run_shortcut(op, appcore::ShortcutId::PasteSong);
    // Once presenting, the paste no longer goes into the service even though one is open.
    EXPECT_EQ(op.calls.first(), QStringLiteral("paste_song"));
}

TEST(KeyRouting, EditingKeepsTheFocusWhereItIs)
{
    RecordingOperator op;
    op.state.view.editing = true;
    run_shortcut(op, appcore::ShortcutId::NewService);
    run_shortcut(op, appcore::ShortcutId::EditSong);
    // While editing, NewService skips focus_main, and EditSong makes no call at all.
    EXPECT_EQ(op.calls, QStringList{QStringLiteral("dispatch NewService")});
}

TEST(KeyRouting, PlainKeysOnTheMainFocusFollowTheFocusRules)
{
    RecordingOperator op;
    op.state.presenting = true;
    op.state.screen = Screen::Present;
    EXPECT_EQ(calls_after(op, plain("space", " ")), QStringList{QStringLiteral("dispatch Next")});
    // On the main focus, space dispatches Next and t dispatches Clear, using dispatch and not
    // dispatch_real.
    EXPECT_EQ(calls_after(op, plain("t", "t")), QStringList{QStringLiteral("dispatch Clear")});
    bool consumed = true;
    EXPECT_TRUE(calls_after(op, plain("x", "x"), &consumed).isEmpty());
    // A letter without a focus rule is left unconsumed.
    EXPECT_FALSE(consumed);
}

} // namespace
} // namespace kelvra::shell
