#pragma once

// The console's keyboard vocabulary: key chords, the shortcut table that the
// menus, the keyboard help and the key routing share, and the decoding of one
// key-down event into a symbolic action. Works on plain key names, so it needs
// no window; the Command key of the table is Ctrl here.

#include "kelvra/appcore/core/commands.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::appcore {

// One key with its modifiers. `key` is the key's name ("space", "enter",
// "up", "pagedown", "backspace") or its character ("t", "4", ","); "1-9"
// stands for the digit row and is only shown, never decoded.
struct Chord {
    std::string_view key;
    bool command = false; // Ctrl
    bool shift = false;
    bool alt = false;

    // Plain is the spelled-out form ("Ctrl+Shift+T", "Backspace"); otherwise
    // keys are drawn as symbols ("Ctrl+Shift+T", "⌫", "↩").
    std::string label(bool plain) const;
    // The key sequence text that the menu bar hands to the toolkit.
    std::string binding() const;

    bool operator==(const Chord&) const = default;
};

// The heading under which a row is listed in the keyboard help.
enum class Group : std::uint8_t {
    Show,
    Output,
    Program,
    File,
    View,
    App,
};

std::string_view title_key(Group group);

// One per row of the table; rows 2, 3 and 4 carry ids 4, 2 and 3.
enum class ShortcutId : std::uint8_t {
    Next = 0,
    Prev = 1,
    CueNext = 2,
    CuePrev = 3,
    GoLive = 4,
    JumpSection = 5,
    NextChorus = 6,
    ClearText = 7,
    ClearBackground = 8,
    ClearAll = 9,
    Logo = 10,
    Black = 11,
    ClearAudio = 12,
    UndoClear = 13,
    MoveUp = 14,
    MoveDown = 15,
    RemoveEntry = 16,
    NewService = 17,
    DuplicateLastService = 18,
    PasteSong = 19,
    Import = 20,
    OpenPackage = 21,
    EditSong = 22,
    Prepare = 23,
    Present = 24,
    Program = 25,
    Library = 26,
    Bible = 27,
    SearchBible = 28,
    Find = 29,
    QuickFind = 30,
    ToggleSidebar = 31,
    Settings = 32,
    Practice = 33,
    Recap = 34,
    KeyboardHelp = 35,
    Quit = 36,
};

struct ShortcutDef {
    // Absent where the console window performs the row itself.
    std::optional<Command> command;
    std::optional<Chord> menu_chord;
    std::string_view label; // catalogue key of the menu and help text
    std::span<const Chord> chords; // plain keys, used while presenting
    bool in_sheet = false; // also fires while a sheet is open
    bool in_field = false; // also fires while a text field has the cursor
    bool in_editor = false; // also fires while an editor is open
    bool repeats = false; // fires again on auto-repeat
    bool panic = false; // clears or covers the output
    Group group = Group::Show;
    ShortcutId id = ShortcutId::Next;

    // The menu chord's label first, then each plain chord's.
    std::vector<std::string> labels(bool plain) const;
};

inline constexpr std::size_t shortcut_count = 37;
extern const std::array<ShortcutDef, shortcut_count> SHORTCUTS;

// What one key-down means before focus or mode are considered.
struct KeyAction {
    enum class Kind : std::uint8_t {
        Space,
        Left,
        Right,
        Up,
        Down,
        PageUp,
        PageDown,
        Digit,
        Letter,
        Help,
        CommandShiftChar,
        Enter,
        Escape,
        CommandE,
        CommandZ,
        CommandChar,
        CommandEnter,
        AltUp,
        AltDown,
        Delete,
    };

    Kind kind = Kind::Space;
    // The digit of `Digit`; the character of `Letter`, `CommandShiftChar`
    // and `CommandChar`; zero otherwise.
    char32_t value = 0;

    bool operator==(const KeyAction&) const = default;
};

struct Modifiers {
    bool command = false; // Ctrl
    bool control = false; // the Meta key here; no chord uses it
    bool alt = false;
    bool shift = false;
    bool function = false;
};

// `key_char` is the text the key would type, when the toolkit reports one.
std::optional<KeyAction> decode(
    std::string_view key, std::optional<std::string_view> key_char, Modifiers modifiers);

// The first row whose menu chord decodes to `action`; plain chords are not searched.
const ShortcutDef* for_key(const KeyAction& action);

const ShortcutDef& shortcut(ShortcutId id);

// How a chord decodes when pressed: its key as key name, no typed text.
std::optional<KeyAction> decode_chord(const Chord& chord);

}
