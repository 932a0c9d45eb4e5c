#pragma once

// The printable summary of the keyboard: panic keys, presenting and editing,
// each line a command's help text with the key combinations that trigger it.
// Built by asking the key routing what each candidate key does.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/keys/keymap.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

struct KeyCap {
    enum class Kind : std::uint8_t {
        Shift,
        Command, // the Ctrl key here
        Left,
        Right,
        Text,
    };

    Kind kind = Kind::Text;
    std::string text; // for `Text` only

    bool operator==(const KeyCap&) const = default;
};

// Keys pressed together, drawn left to right.
using KeyCombination = std::vector<KeyCap>;

struct Shortcut {
    std::string label;
    std::vector<KeyCombination> keys;

    bool operator==(const Shortcut&) const = default;
};

struct ShortcutGroup {
    std::string title;
    std::vector<Shortcut> shortcuts;

    bool operator==(const ShortcutGroup&) const = default;
};

// In the current language, built afresh on every call.
std::vector<ShortcutGroup> shortcut_groups();

KeyCombination caps(const std::optional<KeyAction>& action);

// The command's help text in the current language.
std::string label(const Command& command);

}
