#pragma once

// Every key press in the console window, and every menu item that stands for
// a row of the shortcut table, goes through here: a row of the table runs,
// a key becomes a command by the focus rules, a sheet takes Escape or Enter,
// or the key is left to the focused element.

#include "window/operator_calls.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <optional>
#include <string>

namespace kelvra::shell {

// One key-down as the window saw it, in the key names of `keymap::decode`.
struct KeyPress {
    std::string key;
    std::optional<std::string> key_char; // the text it would type
    appcore::Modifiers modifiers;
    bool held = false; // an automatic repeat

    bool operator==(const KeyPress&) const = default;
};

// True when the key was consumed; false leaves it to the focused element.
bool on_key_down(views::OperatorCalls& calls, const KeyPress& press);

// A menu item's row: refused while a sheet or an editor forbids it.
void menu_shortcut(views::OperatorCalls& calls, appcore::ShortcutId id);

// Carries out one row of the shortcut table.
void run_shortcut(views::OperatorCalls& calls, appcore::ShortcutId id);

} // namespace kelvra::shell
