/*
 * Builds the localized keyboard-shortcut help: which keys do what, grouped into panic, show and
 * edit sections. Each line is found by asking the routing functions (route_key, panic_key,
 * panic_letter) which command a key gives, so the help follows the live key bindings. caps turns a
 * key action into displayable key caps, and label turns a command into its translated name.
 * shortcut_groups calls the three group builders in a fixed order and drops any group that comes
 * back empty.
 */
#include "kelvra/appcore/keys/shortcuts.hpp"

#include "kelvra/appcore/keys/focus.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "text/utf8.hpp"

#include <algorithm>

namespace kelvra::appcore {

namespace {

using Kind = KeyAction::Kind;

KeyCap text_cap(std::string text)
{
    return KeyCap {KeyCap::Kind::Text, std::move(text)};
}

// Looks the key up in the current language's catalogue on every call, so caps follow a language
// switch.
KeyCap catalogue_cap(std::string_view key)
{
    return text_cap(std::string(i18n::t_in(i18n::current_language(), key)));
}

// Only ASCII a–z are upper-cased; any other code point is shown as it is, e.g. 'q' becomes "Q" and
// 'é' stays "é".
KeyCap character_cap(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        c = c - 'a' + 'A';
    return text_cap(utf8(c));
}

const KeyCap shift_cap {KeyCap::Kind::Shift, {}};
const KeyCap command_cap {KeyCap::Kind::Command, {}};

// Maps each clear kind to its catalogue key; a value outside the listed enumerators falls through
// to the clear-all key.
std::string_view clear_key(ClearKind kind)
{
    switch (kind) {
    case ClearKind::Slide:
        return "layer.clear_slide";
    case ClearKind::Background:
        return "layer.clear_background";
    case ClearKind::Message:
        return "layer.clear_message";
    case ClearKind::All:
        return "layer.clear_all";
    }
    return "layer.clear_all";
}

// Keeps the command next to its help line so later keys for the same command can be merged into
// one line.
struct Line {
    Command command;
    Shortcut shortcut;
};

Shortcut line_of(const Command& command, KeyCombination keys)
{
    Shortcut shortcut {label(command), {}};
    shortcut.keys.push_back(std::move(keys));
    return shortcut;
}

// Letters t, g, a, l, b come first, in that order, and the other letters follow alphabetically
// with no repeats, giving each panic command a stable place in the list.
std::vector<Shortcut> panic_lines()
{
    std::vector<char32_t> letters = {'t', 'g', 'a', 'l', 'b'};
    for (char32_t c = 'a'; c <= 'z'; ++c) {
        if (std::ranges::find(letters, c) == letters.end())
            letters.push_back(c);
    }
    std::vector<Shortcut> lines;
    for (const char32_t c : letters) {
        const auto command = panic_letter(c);
        if (!command)
            continue;
        Shortcut line {label(*command), {}};
        const KeyAction letter {Kind::Letter, c};
        // A key is listed only when routing really gives this command for it, so a letter whose
        // panic binding differs is left out rather than shown wrongly.
        if (route_key(false, letter) == command)
            line.keys.push_back(caps(letter));
        const KeyAction chord {Kind::CommandShiftChar, c};
        if (panic_key(chord) == command)
            line.keys.push_back(caps(chord));
        lines.push_back(std::move(line));
    }
    return lines;
}

// Keys that route to a command already listed are added to that line instead of making a new one;
// e.g. if Space and Right both give the same command, one line shows both key combinations.
std::vector<Shortcut> presenting_lines()
{
    std::vector<Line> lines;
    for (const Kind kind : {Kind::Space, Kind::Right, Kind::Left, Kind::PageDown, Kind::PageUp, Kind::Down,
             Kind::Up, Kind::Enter, Kind::CommandZ, Kind::CommandE}) {
        const KeyAction action {kind};
        const auto command = route_key(false, action);
        if (!command)
            continue;
        const auto same
            = std::ranges::find_if(lines, [&](const Line& line) { return line.command == *command; });
        if (same != lines.end())
            same->shortcut.keys.push_back(caps(action));
        else
            lines.push_back(Line {*command, line_of(*command, caps(action))});
    }
    // Panic letters are skipped here because the panic group already lists them.
    for (char32_t c = 'a'; c <= 'z'; ++c) {
        if (panic_letter(c))
            continue;
        const KeyAction letter {Kind::Letter, c};
        if (const auto command = route_key(false, letter))
            lines.push_back(Line {*command, line_of(*command, caps(letter))});
    }

    // Section jumps take any digit, so they get one hand-made line with the text "1–9" instead of
    // one line per digit key.
    const Command jump = command::JumpSection {};
    Line jump_line {jump, Shortcut {std::string(i18n::t_in(i18n::current_language(), "keys.cmd.jump")), {}}};
    jump_line.shortcut.keys.push_back({text_cap("1–9")});
    const auto prev = std::ranges::find_if(
        lines, [](const Line& line) { return std::holds_alternative<command::Prev>(line.command); });
    // Places the jump line right after the previous-slide line; if there is no such line it goes
    // at the end.
    lines.insert(prev == lines.end() ? prev : prev + 1, std::move(jump_line));

    std::vector<Shortcut> shortcuts;
    for (auto& line : lines)
        shortcuts.push_back(std::move(line.shortcut));
    return shortcuts;
}

std::vector<Shortcut> editing_lines()
{
    return {line_of(command::ExitEdit {}, {text_cap("Esc")})};
}

}

// An empty optional gives an empty combination; a kind not in the switch also gives an empty one.
KeyCombination caps(const std::optional<KeyAction>& action)
{
    if (!action)
        return {};
    switch (action->kind) {
    case Kind::Space:
        return {catalogue_cap("keys.cap.space")};
    case Kind::Left:
        return {KeyCap {KeyCap::Kind::Left, {}}};
    case Kind::Right:
        return {KeyCap {KeyCap::Kind::Right, {}}};
    case Kind::Up:
        return {text_cap("↑")};
    case Kind::Down:
        return {text_cap("↓")};
    case Kind::PageUp:
        return {text_cap("PgUp")};
    case Kind::PageDown:
        return {text_cap("PgDn")};
    case Kind::Digit:
        return {text_cap(std::to_string(action->value))};
    case Kind::Letter:
        return {character_cap(action->value)};
    case Kind::Help:
        return {text_cap("?")};
    case Kind::CommandShiftChar:
        return {shift_cap, command_cap, character_cap(action->value)};
    case Kind::Enter:
        return {catalogue_cap("keys.cap.enter")};
    case Kind::Escape:
        return {text_cap("Esc")};
    case Kind::CommandE:
        return {command_cap, text_cap("E")};
    case Kind::CommandZ:
        return {command_cap, text_cap("Z")};
    case Kind::CommandChar:
        return {command_cap, character_cap(action->value)};
    case Kind::CommandEnter:
        return {command_cap, catalogue_cap("keys.cap.enter")};
    case Kind::AltUp:
        return {text_cap("Alt"), text_cap("↑")};
    case Kind::AltDown:
        return {text_cap("Alt"), text_cap("↓")};
    case Kind::Delete:
        return {text_cap("⌫")};
    }
    return {};
}

// Each command type gets a fixed catalogue key; clear commands pick their key from their clear
// kind.
std::string label(const Command& command)
{
    const auto key = std::visit(
        [](const auto& kind) -> std::string {
            using T = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<T, command::Next>)
                return "keys.cmd.next";
            else if constexpr (std::is_same_v<T, command::Prev>)
                return "keys.cmd.prev";
            else if constexpr (std::is_same_v<T, command::Trigger>)
                return "keys.cmd.trigger";
            else if constexpr (std::is_same_v<T, command::JumpSection>)
                return "keys.cmd.jump";
            else if constexpr (std::is_same_v<T, command::NextChorus>)
                return "keys.cmd.next_chorus";
            else if constexpr (std::is_same_v<T, command::Clear>)
                return std::string(clear_key(kind.kind));
            else if constexpr (std::is_same_v<T, command::Logo>)
                return "layer.logo";
            else if constexpr (std::is_same_v<T, command::Black>)
                return "layer.black";
            else if constexpr (std::is_same_v<T, command::UndoClear>)
                return "keys.cmd.undo_clear";
            else if constexpr (std::is_same_v<T, command::CueNext>)
                return "menu.show.cue_next";
            else if constexpr (std::is_same_v<T, command::CuePrev>)
                return "menu.show.cue_previous";
            else if constexpr (std::is_same_v<T, command::EnterEdit>)
                return "keys.cmd.edit";
            else if constexpr (std::is_same_v<T, command::ExitEdit>)
                return "keys.cmd.exit_edit";
            else
                return "";
        },
        command);
    // A type with no fixed key falls back to "keys.cmd." followed by its kind_name, so a new
    // command still gets a label as long as that catalogue entry exists.
    if (key.empty())
        return std::string(
            i18n::t_in(i18n::current_language(), "keys.cmd." + std::string(kind_name(command))));
    return std::string(i18n::t_in(i18n::current_language(), key));
}

// The language is read once, so all group titles in one call use the same language.
std::vector<ShortcutGroup> shortcut_groups()
{
    const auto lang = i18n::current_language();
    std::vector<ShortcutGroup> groups;
    auto add = [&](std::string_view title_key, std::vector<Shortcut> lines) {
        if (!lines.empty())
            groups.push_back(ShortcutGroup {std::string(i18n::t_in(lang, title_key)), std::move(lines)});
    };
    add("keys.group.panic", panic_lines());
    add("keys.group.show", presenting_lines());
    add("keys.group.edit", editing_lines());
    return groups;
}

}
