/*
 * Defines the keyboard shortcut table and turns both key events and table chords into comparable
 * KeyActions. Each SHORTCUTS row pairs an optional command with an optional menu chord, a list of
 * plain chords, a label key, a group and flags. decode_chord feeds a row's chord through the same
 * decode used for real key events, so focus routing and for_key compare a press with the table by
 * equality. Chord::label and Chord::binding render a chord for help text and as a key sequence,
 * sharing modifier_prefix. shortcut finds a row by id through an index built on first use.
 */
#include "kelvra/appcore/keys/keymap.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "text/utf8.hpp"

namespace kelvra::appcore {

namespace {

using Kind = KeyAction::Kind;

constexpr Chord key(std::string_view name)
{
    return Chord {name};
}
constexpr Chord ctrl(std::string_view name)
{
    return Chord {name, true};
}
constexpr Chord ctrl_shift(std::string_view name)
{
    return Chord {name, true, true};
}
constexpr Chord alt(std::string_view name)
{
    return Chord {name, false, false, true};
}

constexpr Chord next_chords[] = {key("space"), key("right"), key("pagedown")};
constexpr Chord prev_chords[] = {key("left"), key("pageup")};
constexpr Chord enter_chords[] = {key("enter")};
constexpr Chord down_chords[] = {key("down")};
constexpr Chord up_chords[] = {key("up")};
// Digits are routed by route_key through Kind::Digit rather than through this row's chord.
constexpr Chord digit_chords[] = {key("1-9")};
constexpr Chord r_chords[] = {key("r")};
constexpr Chord t_chords[] = {key("t")};
constexpr Chord g_chords[] = {key("g")};
constexpr Chord a_chords[] = {key("a")};
constexpr Chord l_chords[] = {key("l")};
constexpr Chord b_chords[] = {key("b")};
constexpr Chord m_chords[] = {key("m")};
constexpr Chord undo_chords[] = {ctrl("z")};
constexpr Chord alt_up_chords[] = {alt("up")};
constexpr Chord alt_down_chords[] = {alt("down")};
constexpr Chord backspace_chords[] = {key("backspace")};
constexpr Chord help_chords[] = {key("?")};

// Per-row switches copied one for one into ShortcutDef; the presets below name the combinations
// the table uses.
struct Flags {
    bool in_sheet = false;
    bool in_field = false;
    bool in_editor = false;
    bool repeats = false;
    bool panic = false;
};

constexpr Flags none {};
constexpr Flags repeats {false, false, false, true, false};
// Panic rows carry all three context flags in addition to panic.
constexpr Flags panic {true, true, true, false, true};
constexpr Flags field_editor {false, true, true, false, false};
constexpr Flags field {false, true, false, false, false};
constexpr Flags everywhere {true, true, true, false, false};

// Flattens the arguments into ShortcutDef's positional order: command, menu chord, label, chords,
// the five flags, group, id.
ShortcutDef row(ShortcutId id, std::optional<Command> command, std::optional<Chord> menu_chord,
    std::span<const Chord> chords, std::string_view label, Group group, Flags flags)
{
    return ShortcutDef {std::move(command), menu_chord, label, chords, flags.in_sheet, flags.in_field,
        flags.in_editor, flags.repeats, flags.panic, group, id};
}

using Id = ShortcutId;
namespace c = command;

}

// Row order matters because panic_key, panic_letter, show_letter, prepare_key and for_key all take
// the first matching row; shortcut() finds a row only through its id.
const std::array<ShortcutDef, shortcut_count> SHORTCUTS = {
    row(Id::Next, c::Next {}, {}, next_chords, "menu.show.next", Group::Show, none),
    row(Id::Prev, c::Prev {}, {}, prev_chords, "menu.show.previous", Group::Show, none),
    row(Id::GoLive, c::Trigger {0}, {}, enter_chords, "menu.show.go_live", Group::Show, none),
    row(Id::CueNext, c::CueNext {}, {}, down_chords, "menu.show.cue_next", Group::Show, repeats),
    row(Id::CuePrev, c::CuePrev {}, {}, up_chords, "menu.show.cue_previous", Group::Show, repeats),
    row(Id::JumpSection, {}, {}, digit_chords, "menu.show.jump_section", Group::Show, none),
    row(Id::NextChorus, c::NextChorus {}, {}, r_chords, "menu.show.next_chorus", Group::Show, none),
    row(Id::ClearText, c::Clear {ClearKind::Slide}, ctrl_shift("t"), t_chords, "menu.show.clear_text",
        Group::Output, panic),
    row(Id::ClearBackground, c::Clear {ClearKind::Background}, ctrl_shift("g"), g_chords,
        "menu.show.clear_background", Group::Output, panic),
    row(Id::ClearAll, c::Clear {ClearKind::All}, ctrl_shift("a"), a_chords, "menu.show.clear_all",
        Group::Output, panic),
    row(Id::Logo, c::Logo {}, ctrl_shift("l"), l_chords, "menu.show.logo", Group::Output, panic),
    row(Id::Black, c::Black {}, ctrl_shift("b"), b_chords, "menu.show.black", Group::Output, panic),
    row(Id::ClearAudio, c::ClearAudio {}, ctrl_shift("m"), m_chords, "menu.show.clear_audio", Group::Output,
        panic),
    row(Id::UndoClear, c::UndoClear {}, ctrl_shift("u"), undo_chords, "menu.show.undo_clear", Group::Output,
        panic),
    row(Id::MoveUp, c::MoveFocusedEntry {true}, {}, alt_up_chords, "menu.program.move_up", Group::Program,
        repeats),
    row(Id::MoveDown, c::MoveFocusedEntry {false}, {}, alt_down_chords, "menu.program.move_down",
        Group::Program, repeats),
    row(Id::RemoveEntry, c::RemoveFocusedEntry {}, {}, backspace_chords, "menu.program.remove",
        Group::Program, none),
    row(Id::NewService, c::NewService {}, ctrl("n"), {}, "menu.file.new_service", Group::File, field_editor),
    row(Id::DuplicateLastService, c::DuplicateLastService {}, ctrl_shift("d"), {},
        "menu.file.duplicate_last_service", Group::File, field_editor),
    row(Id::PasteSong, {}, ctrl_shift("v"), {}, "menu.file.paste_song", Group::File, none),
    row(Id::Import, {}, ctrl("i"), {}, "menu.file.import", Group::File, field_editor),
    row(Id::OpenPackage, {}, ctrl("o"), {}, "menu.file.open_package", Group::File, field_editor),
    row(Id::EditSong, {}, ctrl("e"), {}, "menu.edit.edit_song", Group::File, field),
    row(Id::Prepare, {}, ctrl("4"), {}, "menu.view.prepare", Group::View, field),
    row(Id::Present, {}, ctrl("5"), {}, "menu.view.present", Group::View, field),
    row(Id::Program, {}, ctrl("1"), {}, "menu.view.program", Group::View, field_editor),
    row(Id::Library, {}, ctrl("2"), {}, "menu.view.library", Group::View, field_editor),
    row(Id::Bible, {}, ctrl("3"), {}, "menu.view.bible", Group::View, field_editor),
    row(Id::SearchBible, {}, ctrl("b"), {}, "menu.view.search_bible", Group::View, field_editor),
    row(Id::Find, {}, ctrl("f"), {}, "menu.view.find", Group::View, none),
    row(Id::QuickFind, {}, ctrl("k"), {}, "menu.view.quick_find", Group::View, field_editor),
    row(Id::ToggleSidebar, {}, ctrl("0"), {}, "menu.view.toggle_sidebar", Group::View, field_editor),
    row(Id::Settings, {}, ctrl(","), {}, "menu.app.settings", Group::App, field_editor),
    row(Id::Practice, {}, {}, {}, "help.practice", Group::App, field_editor),
    row(Id::Recap, {}, {}, help_chords, "help.recap", Group::App, none),
    row(Id::KeyboardHelp, {}, ctrl("/"), {}, "menu.help.keyboard", Group::App, field_editor),
    row(Id::Quit, {}, ctrl("q"), {}, "menu.app.quit", Group::App, everywhere),
};

std::string_view title_key(Group group)
{
    switch (group) {
    case Group::Show:
        return "help.group.show";
    case Group::Output:
        return "help.group.output";
    case Group::Program:
        return "help.group.program";
    case Group::File:
        return "help.group.file";
    case Group::View:
        return "help.group.view";
    case Group::App:
        return "help.group.app";
    }
    // Reached only for a Group value outside the listed cases.
    return "help.group.app";
}

namespace {

// With plain set, Backspace and Enter are spelt out instead of shown as symbols. Without it, Enter
// shows as ↩ when the chord has command or shift set, and as the localised key-cap text otherwise.
std::string key_text(const Chord& chord, bool plain)
{
    const auto& k = chord.key;
    if (k == "up")
        return "↑";
    if (k == "down")
        return "↓";
    if (k == "left")
        return "←";
    if (k == "right")
        return "→";
    if (k == "1-9")
        return "1–9";
    if (k == "space")
        return std::string(i18n::t_in(i18n::current_language(), "keys.space"));
    if (k == "pageup")
        return "PgUp";
    if (k == "pagedown")
        return "PgDn";
    if (k == "escape")
        return "Esc";
    if (k == "backspace")
        return plain ? "Backspace" : "⌫";
    if (k == "enter") {
        if (plain)
            return "Enter";
        if (chord.command || chord.shift)
            return "↩";
        return std::string(i18n::t_in(i18n::current_language(), "keys.cap.enter"));
    }
    // Other keys are shown ASCII upper-cased, e.g. "t" gives "T", while "," and "/" stay as they
    // are.
    std::string upper(k);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Qt names for keys whose display text differs; any other key falls back to the plain display
// text, e.g. "1-9" gives "1–9" and "t" gives "T".
std::string binding_key(const Chord& chord)
{
    struct Name {
        std::string_view key;
        std::string_view binding;
    };
    static constexpr Name names[] = {
        {"up", "Up"},
        {"down", "Down"},
        {"left", "Left"},
        {"right", "Right"},
        {"space", "Space"},
        {"enter", "Return"},
        {"pageup", "PgUp"},
        {"pagedown", "PgDown"},
        {"escape", "Esc"},
        {"backspace", "Backspace"},
        {"delete", "Del"},
    };
    for (const auto& name : names) {
        if (name.key == chord.key)
            return std::string(name.binding);
    }
    return key_text(chord, true);
}

std::string modifier_prefix(const Chord& chord)
{
    // The prefix is always in Ctrl, Shift, Alt order, whatever the order the flags were set in.
    std::string prefix;
    if (chord.command)
        prefix += "Ctrl+";
    if (chord.shift)
        prefix += "Shift+";
    if (chord.alt)
        prefix += "Alt+";
    return prefix;
}

std::optional<KeyAction> named_key(std::string_view key)
{
    struct Name {
        std::string_view name;
        Kind kind;
    };
    // Backspace and Delete both decode to Kind::Delete, so either one triggers the same shortcut
    // rows.
    static constexpr Name names[] = {
        {"space", Kind::Space},
        {"left", Kind::Left},
        {"right", Kind::Right},
        {"up", Kind::Up},
        {"down", Kind::Down},
        {"pageup", Kind::PageUp},
        {"pagedown", Kind::PageDown},
        {"enter", Kind::Enter},
        {"escape", Kind::Escape},
        {"delete", Kind::Delete},
        {"backspace", Kind::Delete},
    };
    for (const auto& entry : names) {
        if (entry.name == key)
            return KeyAction {entry.kind};
    }
    return std::nullopt;
}

std::optional<KeyAction> decode_command(std::string_view key, bool shift)
{
    // Ctrl+Enter decodes to CommandEnter; Ctrl+Shift+Enter decodes to nothing.
    if (key == "enter") {
        if (shift)
            return std::nullopt;
        return KeyAction {Kind::CommandEnter};
    }
    const auto character = single_code_point(key);
    if (!character)
        return std::nullopt;
    // With Shift any single character becomes CommandShiftChar; without it, e and z get their own
    // kinds, so Ctrl+E is CommandE, Ctrl+Z is CommandZ and Ctrl+N is CommandChar 'n'.
    const char32_t c = ascii_lower(*character);
    if (shift)
        return KeyAction {Kind::CommandShiftChar, c};
    if (c == 'e')
        return KeyAction {Kind::CommandE};
    if (c == 'z')
        return KeyAction {Kind::CommandZ};
    return KeyAction {Kind::CommandChar, c};
}

std::optional<KeyAction> decode_plain(
    std::string_view key, std::optional<std::string_view> key_char, bool shift)
{
    // "?" is Help whether it arrives as the key name or as the typed character, so the Shift
    // usually needed to type it does not block it.
    if (key == "?")
        return KeyAction {Kind::Help};
    // Otherwise Shift rejects the press: shifted letters, digits and named keys never become plain
    // actions.
    if (key_char && key_char->size() == 1) {
        if (*key_char == "?")
            return KeyAction {Kind::Help};
        if (shift)
            return std::nullopt;
    } else if (shift) {
        return std::nullopt;
    }
    if (auto named = named_key(key))
        return named;
    const auto character = single_code_point(key);
    if (!character)
        return std::nullopt;
    // Letters are ASCII-lowered and digits carry their value, e.g. key "7" gives Digit 7; any
    // other single character decodes to nothing.
    const char32_t c = ascii_lower(*character);
    if (c >= 'a' && c <= 'z')
        return KeyAction {Kind::Letter, c};
    if (c >= '0' && c <= '9')
        return KeyAction {Kind::Digit, c - '0'};
    return std::nullopt;
}

}

std::string Chord::label(bool plain) const
{
    // E.g. ctrl_shift("t") renders as "Ctrl+Shift+T" and alt("up") as "Alt+↑".
    return modifier_prefix(*this) + key_text(*this, plain);
}

std::string Chord::binding() const
{
    // Qt's portable key-sequence text, e.g. "Ctrl+Shift+T" or "Ctrl+,".
    return modifier_prefix(*this) + binding_key(*this);
}

std::vector<std::string> ShortcutDef::labels(bool plain) const
{
    // The menu chord comes first, then each plain chord, e.g. ClearText gives "Ctrl+Shift+T" then
    // "T".
    std::vector<std::string> result;
    if (menu_chord)
        result.push_back(menu_chord->label(plain));
    for (const auto& chord : chords)
        result.push_back(chord.label(plain));
    return result;
}

std::optional<KeyAction> decode(
    std::string_view key, std::optional<std::string_view> key_char, Modifiers modifiers)
{
    // Alt alone with Up or Down is the only Alt combination that decodes; any other Alt press
    // falls through and is rejected below.
    const bool alt_only = modifiers.alt && !modifiers.command && !modifiers.control && !modifiers.shift
        && !modifiers.function;
    if (alt_only) {
        if (key == "down")
            return KeyAction {Kind::AltDown};
        if (key == "up")
            return KeyAction {Kind::AltUp};
    }
    // Control and Function presses decode to nothing; Command, with or without Shift, goes to
    // decode_command.
    if (modifiers.control || modifiers.alt || modifiers.function)
        return std::nullopt;
    if (modifiers.command)
        return decode_command(key, modifiers.shift);
    return decode_plain(key, key_char, modifiers.shift);
}

std::optional<KeyAction> decode_chord(const Chord& chord)
{
    // A chord decodes as a key event carrying only its key name and its own flags, with no typed
    // character, so table chords and live presses meet as equal KeyActions.
    return decode(chord.key, std::nullopt, Modifiers {chord.command, false, chord.alt, chord.shift});
}

const ShortcutDef* for_key(const KeyAction& action)
{
    // Returns the first row whose menu chord equals the action, or null; plain chords are not
    // searched.
    for (const auto& def : SHORTCUTS) {
        if (def.menu_chord && decode_chord(*def.menu_chord) == action)
            return &def;
    }
    return nullptr;
}

const ShortcutDef& shortcut(ShortcutId id)
{
    // Built once on the first call, placing each row at its id's position in an array that starts
    // all null.
    static const auto by_id = [] {
        std::array<const ShortcutDef*, shortcut_count> table {};
        for (const auto& def : SHORTCUTS)
            table[static_cast<std::size_t>(def.id)] = &def;
        return table;
    }();
    return *by_id[static_cast<std::size_t>(id)];
}

}
