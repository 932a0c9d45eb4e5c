/*
 * Maps decoded key presses to commands according to where the user is. route_key_on picks the path
 * from the screen, presenting and editing state: route_key serves presenting and edit mode, and
 * prepare_key serves the prepare screen. panic_key, panic_letter and show_letter look commands up
 * in SHORTCUTS by decoding each row's chords and comparing them with the press. cue_entry finds
 * the next or previous cueable entry in a list of kind codes.
 */
#include "kelvra/appcore/keys/focus.hpp"

#include "text/utf8.hpp"

#include <algorithm>

namespace kelvra::appcore {

namespace {

using Kind = KeyAction::Kind;

bool has_chord_decoding_to(const ShortcutDef& def, const KeyAction& action)
{
    return std::ranges::any_of(def.chords, [&](const Chord& chord) { return decode_chord(chord) == action; });
}

bool has_letter_chord(const ShortcutDef& def)
{
    return std::ranges::any_of(def.chords, [](const Chord& chord) {
        const auto action = decode_chord(chord);
        return action && action->kind == Kind::Letter;
    });
}

// Kind codes 1 to 6 inclusive can be cued; every other value is skipped.
bool is_cueable(std::uint8_t kind)
{
    return kind >= 1 && kind <= 6;
}

}

std::optional<Command> route_key_on(
    std::uint8_t screen, bool presenting, bool editing, const KeyAction& action)
{
    // Edit mode wins over every screen: only panic shortcuts and Escape yield a command.
    if (editing)
        return route_key(true, action);
    if (presenting && screen != prepare_screen) {
        const bool arrow_up_down = action.kind == Kind::Up || action.kind == Kind::Down;
        // While presenting on a screen other than present or prepare, Up and Down yield nothing
        // here; every other key still drives the show.
        if (screen == present_screen || !arrow_up_down)
            return route_key(false, action);
        return std::nullopt;
    }
    // When not presenting, panic shortcuts work on any screen, and other keys only on the prepare
    // screen.
    if (auto command = panic_key(action))
        return command;
    if (screen == prepare_screen)
        return prepare_key(action);
    return std::nullopt;
}

std::optional<Command> route_key(bool editing, const KeyAction& action)
{
    if (auto command = panic_key(action))
        return command;
    if (editing) {
        if (action.kind == Kind::Escape)
            return command::ExitEdit {};
        return std::nullopt;
    }
    switch (action.kind) {
    case Kind::Space:
    case Kind::Right:
    case Kind::PageDown:
        return command::Next {};
    case Kind::Left:
    case Kind::PageUp:
        return command::Prev {};
    case Kind::Up:
        return command::CuePrev {};
    case Kind::Down:
        return command::CueNext {};
    case Kind::Digit:
        // Digits decode to 0–9; 0 gives nothing and 1–9 jump to that section number.
        if (action.value >= 1 && action.value <= 9)
            return command::JumpSection {static_cast<std::uint8_t>(action.value)};
        return std::nullopt;
    case Kind::Letter:
        // Panic letters are tried before show letters, so a letter bound in both groups runs the
        // panic command.
        if (auto command = panic_letter(action.value))
            return command;
        return show_letter(action.value);
    case Kind::Enter:
        return command::Trigger {0};
    case Kind::CommandE:
        return command::EnterEdit {};
    case Kind::CommandZ:
        return command::UndoClear {};
    default:
        return std::nullopt;
    }
}

std::optional<Command> panic_key(const KeyAction& action)
{
    if (action.kind != Kind::CommandShiftChar)
        return std::nullopt;
    for (const auto& def : SHORTCUTS) {
        // Only panic rows with both a menu chord and a plain-letter chord qualify. Ctrl+Shift+T
        // decodes to CommandShiftChar 't', equal to ClearText's menu chord, giving Clear{Slide}.
        // UndoClear's only plain chord is Ctrl+Z, not a letter, so its Ctrl+Shift+U is not matched
        // here.
        if (!def.panic || !def.menu_chord || !has_letter_chord(def))
            continue;
        if (decode_chord(*def.menu_chord) == action)
            return def.command;
    }
    return std::nullopt;
}

std::optional<Command> panic_letter(char32_t c)
{
    // The letter is ASCII-lowered first so an upper-case 'T' still finds the 't' chord.
    const KeyAction letter {Kind::Letter, ascii_lower(c)};
    for (const auto& def : SHORTCUTS) {
        if (def.panic && has_chord_decoding_to(def, letter))
            return def.command;
    }
    return std::nullopt;
}

std::optional<Command> show_letter(char32_t c)
{
    const KeyAction letter {Kind::Letter, ascii_lower(c)};
    for (const auto& def : SHORTCUTS) {
        if (def.group == Group::Show && has_chord_decoding_to(def, letter))
            return def.command;
    }
    return std::nullopt;
}

std::optional<Command> prepare_key(const KeyAction& action)
{
    switch (action.kind) {
    case Kind::Up:
        return command::CuePrev {};
    case Kind::Down:
        return command::CueNext {};
    case Kind::Enter:
    case Kind::CommandE:
        return command::EnterEdit {};
    case Kind::CommandZ:
        return command::UndoRemoveEntry {};
    default:
        break;
    }
    // Past the fixed keys, Program-group rows apply: Alt+Up and Alt+Down move the focused entry,
    // and Backspace, which decodes to Delete like the Delete key, removes it.
    for (const auto& def : SHORTCUTS) {
        if (def.group == Group::Program && has_chord_decoding_to(def, action))
            return def.command;
    }
    return std::nullopt;
}

std::optional<std::size_t> cue_entry(
    std::span<const std::uint8_t> kinds, std::optional<std::size_t> focused, bool forward)
{
    if (forward) {
        // A focus past the end has nothing after it.
        if (focused && *focused >= kinds.size())
            return std::nullopt;
        // E.g. with kinds {0,3,0,5} and focus 2, forward gives 3 and backward gives 1; with no
        // focus, forward scans from 0 and backward from the end.
        const std::size_t from = focused ? *focused + 1 : 0;
        for (std::size_t i = from; i < kinds.size(); ++i) {
            if (is_cueable(kinds[i]))
                return i;
        }
        return std::nullopt;
    }
    // min clamps a focus past the end so the backward scan starts inside the list.
    std::size_t before = focused ? std::min(*focused, kinds.size()) : kinds.size();
    while (before > 0) {
        --before;
        if (is_cueable(kinds[before]))
            return before;
    }
    return std::nullopt;
}

}
