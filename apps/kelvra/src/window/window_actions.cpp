/*
 * Maps each WindowAction to its menu name and, when it has one, to a shortcut row. Both live in
 * one table that is indexed by the enum's value, so the entries must stay in enum order; a
 * static_assert checks only that the table's length equals window_action_count. run_window_action
 * sends any action with a row to shell::menu_shortcut. The remaining actions go through a switch
 * that may check open sheets, the setup wizard or practice before calling OperatorCalls.
 * WINDOW_ACTIONS lists every action in table order.
 */
#include "window/window_actions.hpp"

#include "shell/key_routing.hpp"

namespace kelvra::app {
namespace {

using appcore::ShortcutId;

// row is empty for actions that bypass the shortcut table and are handled in run_window_action's
// switch.
struct ActionDef {
    WindowAction action;
    std::string_view name;
    std::optional<ShortcutId> row;
};

// Position matters: entry i must describe the enumerator whose value is i. Swapping two lines
// passes the size check but gives actions the wrong names and rows.
constexpr ActionDef definitions[] = {
    {WindowAction::ShowNext, "kelvra::ShowNext", ShortcutId::Next},
    {WindowAction::ShowPrevious, "kelvra::ShowPrevious", ShortcutId::Prev},
    {WindowAction::ClearText, "kelvra::ClearText", ShortcutId::ClearText},
    {WindowAction::ClearBackground, "kelvra::ClearBackground", ShortcutId::ClearBackground},
    {WindowAction::ClearAll, "kelvra::ClearAll", ShortcutId::ClearAll},
    {WindowAction::ClearAudio, "kelvra::ClearAudio", ShortcutId::ClearAudio},
    {WindowAction::ToggleLogo, "kelvra::ToggleLogo", ShortcutId::Logo},
    {WindowAction::ToggleBlack, "kelvra::ToggleBlack", ShortcutId::Black},
    {WindowAction::UndoLastClear, "kelvra::UndoLastClear", ShortcutId::UndoClear},
    {WindowAction::OpenPairing, "kelvra::OpenPairing", std::nullopt},
    {WindowAction::NewService, "kelvra::NewService", ShortcutId::NewService},
    {WindowAction::NewPresentation, "kelvra::NewPresentation", std::nullopt},
    {WindowAction::NewFromTemplate, "kelvra::NewFromTemplate", std::nullopt},
    {WindowAction::DuplicateLastService, "kelvra::DuplicateLastService", ShortcutId::DuplicateLastService},
    {WindowAction::PasteSong, "kelvra::PasteSong", ShortcutId::PasteSong},
    {WindowAction::OpenPackage, "kelvra::OpenPackage", ShortcutId::OpenPackage},
    {WindowAction::ExportPackage, "kelvra::ExportPackage", std::nullopt},
    {WindowAction::Import, "kelvra::Import", ShortcutId::Import},
    {WindowAction::ImportPlan, "kelvra::ImportPlan", std::nullopt},
    {WindowAction::ExportSong, "kelvra::ExportSong", std::nullopt},
    {WindowAction::ExportLibrary, "kelvra::ExportLibrary", std::nullopt},
    {WindowAction::EditSong, "kelvra::EditSong", ShortcutId::EditSong},
    {WindowAction::ShowPrepare, "kelvra::ShowPrepare", ShortcutId::Prepare},
    {WindowAction::ShowPresent, "kelvra::ShowPresent", ShortcutId::Present},
    {WindowAction::ShowProgramList, "kelvra::ShowProgramList", ShortcutId::Program},
    {WindowAction::ShowLibrary, "kelvra::ShowLibrary", ShortcutId::Library},
    {WindowAction::ShowBible, "kelvra::ShowBible", ShortcutId::Bible},
    {WindowAction::SearchBible, "kelvra::SearchBible", ShortcutId::SearchBible},
    {WindowAction::Find, "kelvra::Find", ShortcutId::Find},
    {WindowAction::ToggleSidebar, "kelvra::ToggleSidebar", ShortcutId::ToggleSidebar},
    {WindowAction::OpenPractice, "kelvra::OpenPractice", ShortcutId::Practice},
    {WindowAction::QuickRecap, "kelvra::QuickRecap", ShortcutId::Recap},
    {WindowAction::KeyboardHelp, "kelvra::KeyboardHelp", ShortcutId::KeyboardHelp},
    {WindowAction::OpenSettings, "kelvra::OpenSettings", ShortcutId::Settings},
    {WindowAction::About, "kelvra::About", std::nullopt},
    {WindowAction::CheckForUpdates, "kelvra::CheckForUpdates", std::nullopt},
    {WindowAction::Quit, "kelvra::Quit", ShortcutId::Quit},
    {WindowAction::OpenInbox, "kelvra::OpenInbox", std::nullopt},
    {WindowAction::AddHeading, "kelvra::AddHeading", std::nullopt},
    {WindowAction::AddTemplate, "kelvra::AddTemplate", std::nullopt},
};
static_assert(std::size(definitions) == window_action_count);

// Indexes the table directly by the enum value, so the value must be one of the declared
// enumerators.
const ActionDef& definition(WindowAction action)
{
    return definitions[static_cast<std::size_t>(action)];
}

// The sheets the workflows open refuse to open over the setup wizard or practice.
bool workflows_blocked(const views::OperatorCalls& calls)
{
    return calls.setup_open() || calls.practice_page().has_value();
}

} // namespace

// Built once at static initialisation by copying the table's action column. It matches enum order
// as long as the table does.
const std::array<WindowAction, window_action_count> WINDOW_ACTIONS = [] {
    std::array<WindowAction, window_action_count> all{};
    for (std::size_t i = 0; i < window_action_count; ++i)
        all[i] = definitions[i].action;
    return all;
}();

std::string_view action_name(WindowAction action)
{
    return definition(action).name;
}

std::optional<appcore::ShortcutId> action_row(WindowAction action)
{
    return definition(action).row;
}

void run_window_action(views::OperatorCalls& calls, WindowAction action)
{
    // Any action with a row, NewService for example, ends here, so its case could never be reached
    // in the switch below.
    if (const auto row = action_row(action)) {
        shell::menu_shortcut(calls, *row);
        return;
    }
    switch (action) {
    case WindowAction::NewPresentation:
        // A new presentation is refused while any sheet is open or the practice page is shown.
        if (calls.sheets().any() || calls.practice_page())
            return;
        calls.dispatch(appcore::command::NewPresentation{});
        // Focus moves to the main area only when the dispatch did not leave an editor open.
        if (!calls.view().editing)
            calls.focus_main();
        return;
    case WindowAction::NewFromTemplate:
        // NewFromTemplate and AddTemplate open the same templates sheet, with the flag false and
        // true respectively.
        calls.open_templates(false);
        return;
    case WindowAction::AddTemplate:
        calls.open_templates(true);
        return;
    case WindowAction::ExportPackage:
        // Besides the usual guards, the package sheet is not opened again while it is already
        // open.
        if (!workflows_blocked(calls) && !calls.sheets().package)
            calls.open_package_sheet();
        return;
    case WindowAction::ImportPlan:
        if (!workflows_blocked(calls))
            calls.open_plan_import();
        return;
    case WindowAction::OpenPairing:
        if (!workflows_blocked(calls))
            calls.open_pairing();
        return;
    // Inbox, heading, export, and About run with no guard in this function.
    case WindowAction::OpenInbox:
        calls.open_inbox();
        return;
    case WindowAction::AddHeading:
        calls.add_heading();
        return;
    case WindowAction::ExportSong:
        calls.on_export_song();
        return;
    case WindowAction::ExportLibrary:
        calls.on_export_library();
        return;
    case WindowAction::About:
        calls.on_about();
        return;
    default:
        // Check for Updates: there is no updater on this platform.
        return;
    }
}

} // namespace kelvra::app
