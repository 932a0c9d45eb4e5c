/*
 * Turns a key-down or a menu item into an action on the operator calls. on_key_down decodes the
 * press and lets a chord of the shortcut table win first. It then drops automatic repeats other
 * than Up and Down, and hands the key to the open sheet, the focused text field or the main focus,
 * in that order. Rows reached by key or by menu end in run_shortcut. It runs panic rows on the
 * real show, confines rows to practice mode while a practice page shows, and otherwise performs
 * the row.
 */
#include "shell/key_routing.hpp"

#include "kelvra/appcore/keys/focus.hpp"

namespace kelvra::shell {
namespace {

using appcore::KeyAction;
using appcore::ShortcutDef;
using appcore::ShortcutId;
using views::OperatorCalls;

bool editor_open(const OperatorCalls& calls)
{
    return calls.song_editor_open() || calls.canvas_editor_open();
}

bool editing(const OperatorCalls& calls)
{
    return calls.view().editing;
}

// Leaves the keyboard with an editor that is editing; otherwise moves it to the main area.
void give_focus_back(OperatorCalls& calls)
{
    if (!editing(calls))
        calls.focus_main();
}

// A row found by its menu chord: consumed whether or not it runs.
void run_row_for_key(OperatorCalls& calls, const ShortcutDef& row, bool held)
{
    // Each gate returns without running, yet the caller still reports the key consumed. A held key
    // reruns only rows that allow repeating.
    if (held && !row.repeats)
        return;
    // An open sheet refuses rows not allowed in a sheet, and a focused text field refuses rows not
    // allowed in a field.
    if (calls.sheets().any() && !row.in_sheet)
        return;
    if (!calls.main_has_focus() && !row.in_field)
        return;
    if (editor_open(calls) && !row.in_editor)
        return;
    run_shortcut(calls, row.id);
}

bool key_with_sheet_open(OperatorCalls& calls, const KeyAction& action, const Sheets& sheets)
{
    if (sheets.setup)
        return false; // the wizard handles its own keys
    if (action.kind == KeyAction::Kind::Escape) {
        calls.close_sheets();
        return true;
    }
    // Enter acts only when the finished-import sheet is the single sheet open. It adds the
    // imported item if one is offered, else closes the sheet and returns the keyboard to the main
    // area. With any other sheet open too, Enter falls through.
    if (action.kind == KeyAction::Kind::Enter && sheets.only_finished_import()) {
        if (calls.finished_import_offers_item()) {
            calls.add_imported();
        } else {
            calls.close_finished_import();
            calls.focus_main();
        }
        return true;
    }
    // Any other key is left to the sheet's own widgets.
    return false;
}

bool key_in_text_field(OperatorCalls& calls, const KeyAction& action)
{
    // In a text field only Escape is taken; any other key returns false so the field types it.
    if (action.kind != KeyAction::Kind::Escape)
        return false;
    // Escape in the recap search closes the recap rather than just leaving the field.
    if (calls.recap_search_focused()) {
        calls.close_recap();
        return true;
    }
    // Escape may also map to a command under the focus rules, but the keyboard goes back to the
    // main area whether or not one is found.
    if (auto command = appcore::route_key(editing(calls), action))
        calls.dispatch(*command);
    calls.focus_main();
    return true;
}

bool key_on_main_focus(OperatorCalls& calls, const KeyAction& action)
{
    // Practice mode claims every key on main focus, and its answer decides whether the key is
    // consumed.
    if (calls.practice_page())
        return calls.practice_key(action);
    // Help toggles the recap except while editing, where it goes on to the focus rules.
    if (action.kind == KeyAction::Kind::Help && !editing(calls)) {
        calls.toggle_recap();
        return true;
    }
    // The screen reaches the focus rules as its number, so Screen's values must stay fixed.
    auto command = appcore::route_key_on(
        static_cast<std::uint8_t>(calls.screen()), calls.presenting(), editing(calls), action);
    if (!command)
        return false;
    calls.dispatch(*command);
    return true;
}

} // namespace

bool on_key_down(OperatorCalls& calls, const KeyPress& press)
{
    std::optional<std::string_view> typed;
    if (press.key_char)
        typed = *press.key_char;
    // A press the keymap cannot decode returns false and reaches the focused element untouched.
    const auto action = appcore::decode(press.key, typed, press.modifiers);
    if (!action)
        return false;
    // A table chord is consumed even when run_row_for_key refuses it, so it never reaches a field.
    if (const auto* row = appcore::for_key(*action)) {
        run_row_for_key(calls, *row, press.held);
        return true;
    }
    // Outside the table only Up and Down keep acting while held; other repeats go to the focused
    // element.
    const bool arrow = action->kind == KeyAction::Kind::Up || action->kind == KeyAction::Kind::Down;
    if (press.held && !arrow)
        return false;
    if (const auto sheets = calls.sheets(); sheets.any())
        return key_with_sheet_open(calls, *action, sheets);
    if (!calls.main_has_focus())
        return key_in_text_field(calls, *action);
    return key_on_main_focus(calls, *action);
}

void menu_shortcut(OperatorCalls& calls, ShortcutId id)
{
    const auto& row = appcore::shortcut(id);
    // Unlike a key chord, a menu row ignores focus and repeats; only a sheet or an editor refuses
    // it.
    if (calls.sheets().any() && !row.in_sheet)
        return;
    if (editor_open(calls) && !row.in_editor)
        return;
    run_shortcut(calls, id);
}

void run_shortcut(OperatorCalls& calls, ShortcutId id)
{
    const auto& row = appcore::shortcut(id);
    const auto number = static_cast<int>(id);
    // Panic rows skip the practice and focus handling below. Undo-clear does nothing when the view
    // has no clear to undo.
    if (row.panic) {
        // The layer rows act on the real show at once and never move the focus.
        if (id == ShortcutId::UndoClear && !calls.view().can_undo_clear)
            return;
        if (row.command)
            calls.dispatch_real(*row.command);
        return;
    }
    // While practice mode shows a page, rows numbered before Practice are swallowed. The exception
    // is a Show-group row with a command on the Practice page, which runs through act and
    // refocuses the main area.
    if (const auto page = calls.practice_page(); page && number < static_cast<int>(ShortcutId::Practice)) {
        if (*page == LearnPage::Practice && row.group == appcore::Group::Show && row.command) {
            calls.act(*row.command);
            calls.focus_main();
        }
        return;
    }
    // Cases that return leave the focus where their own call put it. Cases that break fall through
    // to give_focus_back.
    switch (id) {
    case ShortcutId::PasteSong:
        // Pastes into the service only when preparing with a service open; otherwise it pastes a
        // song.
        if (calls.presenting() || !calls.service_open())
            calls.paste_song();
        else
            calls.paste_song_into_service();
        break;
    case ShortcutId::Import:
        calls.open_import();
        break;
    case ShortcutId::OpenPackage:
        calls.open_package_file();
        break;
    case ShortcutId::EditSong:
        if (!editing(calls))
            calls.dispatch(appcore::command::EnterEdit{});
        return;
    case ShortcutId::Prepare:
        calls.navigate(Navigation::phase(false));
        return;
    case ShortcutId::Present:
        calls.navigate(Navigation::phase(true));
        return;
    case ShortcutId::Program:
        calls.navigate(Navigation::to_tab(0));
        return;
    case ShortcutId::Library:
        calls.navigate(Navigation::to_tab(1));
        return;
    case ShortcutId::Bible:
        calls.navigate(Navigation::to_tab(2));
        return;
    case ShortcutId::SearchBible:
        calls.navigate(Navigation::bible());
        return;
    case ShortcutId::Find:
        calls.find(false);
        return;
    case ShortcutId::QuickFind:
        calls.find(true);
        return;
    case ShortcutId::ToggleSidebar:
        calls.navigate(Navigation::toggle_sidebar());
        return;
    case ShortcutId::Settings:
        calls.open_settings();
        return;
    case ShortcutId::Practice:
        calls.open_practice_home();
        return;
    case ShortcutId::Recap:
        calls.toggle_recap();
        return;
    case ShortcutId::KeyboardHelp:
        calls.open_keyboard_help();
        return;
    case ShortcutId::Quit:
        if (calls.request_quit())
            calls.quit();
        return;
    default:
        // The show and running-order rows and the two file rows with a command.
        if (row.command)
            calls.dispatch(*row.command);
        break;
    }
    give_focus_back(calls);
}

} // namespace kelvra::shell
