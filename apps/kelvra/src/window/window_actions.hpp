#pragma once

// The forty named actions the console window answers ("kelvra::ShowNext" and
// the others). The menu bar raises them; most run a row of the shortcut
// table through its guards, a few call the Operator directly.

#include "window/operator_calls.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvra::app {

enum class WindowAction : std::uint8_t {
    ShowNext,
    ShowPrevious,
    ClearText,
    ClearBackground,
    ClearAll,
    ClearAudio,
    ToggleLogo,
    ToggleBlack,
    UndoLastClear,
    OpenPairing,
    NewService,
    NewPresentation,
    NewFromTemplate,
    DuplicateLastService,
    PasteSong,
    OpenPackage,
    ExportPackage,
    Import,
    ImportPlan,
    ExportSong,
    ExportLibrary,
    EditSong,
    ShowPrepare,
    ShowPresent,
    ShowProgramList,
    ShowLibrary,
    ShowBible,
    SearchBible,
    Find,
    ToggleSidebar,
    OpenPractice,
    QuickRecap,
    KeyboardHelp,
    OpenSettings,
    About,
    CheckForUpdates,
    Quit,
    OpenInbox,
    AddHeading,
    AddTemplate,
};

inline constexpr std::size_t window_action_count = 40;
extern const std::array<WindowAction, window_action_count> WINDOW_ACTIONS;

// "kelvra::ShowNext".
std::string_view action_name(WindowAction action);

// The shortcut row the action runs, when it runs one.
std::optional<appcore::ShortcutId> action_row(WindowAction action);

// What the window's listener does with the action.
void run_window_action(views::OperatorCalls& calls, WindowAction action);

} // namespace kelvra::app
