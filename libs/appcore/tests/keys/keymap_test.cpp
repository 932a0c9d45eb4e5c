/*
 * Tests the keymap: decode turns a key name, the character it produced and the modifier flags into
 * a KeyAction, and the SHORTCUTS table ties each ShortcutId to a catalogue label, a group and its
 * chords. Rows are found through shortcut(id), which looks up by id, and for_key, which finds the
 * row whose menu chord matches an action. A chord renders two ways: label() for display, with
 * symbols or words chosen by its flag, and binding() as a plain key-sequence string.
 */
#include <kelvra/appcore/text/i18n.hpp>
#include <kelvra/appcore/keys/keymap.hpp>

#include <gtest/gtest.h>

#include <set>

using namespace kelvra::appcore;
using namespace kelvra::appcore::i18n;
using Kind = KeyAction::Kind;

namespace {

// One decode input: key name, the optional produced text, the modifier flags and the expected
// action.
struct DecodeCase {
    const char* key;
    std::optional<std::string_view> key_char;
    Modifiers modifiers;
    std::optional<KeyAction> expected;
};

// Modifiers fields run command, control, alt, shift, function, as the named values in the Decode
// test show; cmd sets command and, if asked, shift.
Modifiers cmd(bool shift = false)
{
    return Modifiers {true, false, false, shift, false};
}

}

TEST(Decode, TurnsKeyEventsIntoActions)
{
    const Modifiers plain {};
    const Modifiers shift {false, false, false, true, false};
    const Modifiers alt {false, false, true, false, false};
    const Modifiers alt_shift {false, false, true, true, false};
    const Modifiers control {false, true, false, false, false};
    const Modifiers function {false, false, false, false, true};
    // Under Command, 'T' is lowered to 't' but 'Ø' keeps its case, and E and Z get their own kinds
    // only without Shift. Shift on a letter, Control or Alt alone on a letter, and Alt with Shift
    // or Function on an arrow give nothing. Help comes from either the produced '?' or the key
    // name '?', Backspace and Delete both become Delete, and digits carry their number rather than
    // the character code.
    const DecodeCase cases[] = {
        {"t", "t", plain, KeyAction {Kind::Letter, 't'}},
        {"T", "T", shift, std::nullopt},
        {"T", std::nullopt, cmd(), KeyAction {Kind::CommandChar, 't'}},
        {"T", std::nullopt, cmd(true), KeyAction {Kind::CommandShiftChar, 't'}},
        {"e", std::nullopt, cmd(), KeyAction {Kind::CommandE}},
        {"z", std::nullopt, cmd(), KeyAction {Kind::CommandZ}},
        {"e", std::nullopt, cmd(true), KeyAction {Kind::CommandShiftChar, 'e'}},
        {"enter", std::nullopt, cmd(), KeyAction {Kind::CommandEnter}},
        {"enter", std::nullopt, cmd(true), std::nullopt},
        {"space", std::nullopt, cmd(), std::nullopt},
        {"", std::nullopt, cmd(), std::nullopt},
        {"ø", std::nullopt, cmd(), KeyAction {Kind::CommandChar, U'ø'}},
        {"Ø", std::nullopt, cmd(), KeyAction {Kind::CommandChar, U'Ø'}},
        {"t", std::nullopt, control, std::nullopt},
        {"t", std::nullopt, alt, std::nullopt},
        {"up", std::nullopt, alt, KeyAction {Kind::AltUp}},
        {"down", std::nullopt, alt, KeyAction {Kind::AltDown}},
        {"up", std::nullopt, alt_shift, std::nullopt},
        {"up", std::nullopt, function, std::nullopt},
        {"/", "?", shift, KeyAction {Kind::Help}},
        {"?", "x", plain, KeyAction {Kind::Help}},
        {"?", std::nullopt, shift, KeyAction {Kind::Help}},
        {"0", "0", plain, KeyAction {Kind::Digit, 0}},
        {"9", "9", plain, KeyAction {Kind::Digit, 9}},
        {"1-9", std::nullopt, plain, std::nullopt},
        {"tab", std::nullopt, plain, std::nullopt},
        {"f1", std::nullopt, plain, std::nullopt},
        {"space", " ", plain, KeyAction {Kind::Space}},
        {"space", std::nullopt, shift, std::nullopt},
        {"pagedown", std::nullopt, plain, KeyAction {Kind::PageDown}},
        {"enter", "\r", plain, KeyAction {Kind::Enter}},
        {"escape", std::nullopt, plain, KeyAction {Kind::Escape}},
        {"backspace", std::nullopt, plain, KeyAction {Kind::Delete}},
        {"delete", std::nullopt, plain, KeyAction {Kind::Delete}},
        {"ø", "ø", plain, std::nullopt},
        {",", ",", plain, std::nullopt},
        {"\xC3", std::nullopt, cmd(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.key, c.key_char, c.modifiers), c.expected)
            << c.key << " command=" << c.modifiers.command << " shift=" << c.modifiers.shift
            << " alt=" << c.modifiers.alt;
    }
}

TEST(ShortcutTable, HasThirtySevenRowsWithDistinctIdsInTableOrder)
{
    std::set<ShortcutId> ids;
    for (std::size_t row = 0; row < SHORTCUTS.size(); ++row) {
        ids.insert(SHORTCUTS[row].id);
        // Row order follows id order except rows 2, 3 and 4, which hold ids 4, 2 and 3; row 2, for
        // example, holds id 4.
        const auto expected_id = row == 2 ? 4 : row == 3 ? 2 : row == 4 ? 3 : row;
        EXPECT_EQ(static_cast<std::size_t>(SHORTCUTS[row].id), expected_id) << row;
    }
    EXPECT_EQ(ids.size(), 37u);
    // shortcut() looks up by id, not row, so id 2 comes back with the cue_next label although it
    // sits in row 3; Quit is the last row, 36.
    EXPECT_EQ(shortcut(ShortcutId {2}).label, "menu.show.cue_next");
    EXPECT_EQ(shortcut(ShortcutId {4}).label, "menu.show.go_live");
    EXPECT_EQ(&shortcut(ShortcutId::Quit), &SHORTCUTS[36]);
}

TEST(ShortcutTable, EveryLabelHasATextInBothCatalogues)
{
    for (const auto& def : SHORTCUTS) {
        // A text equal to its key is taken as missing, so every label must have a text in both En
        // and Nb, and every group title in En.
        EXPECT_NE(t_in(Lang::En, def.label), def.label);
        EXPECT_NE(t_in(Lang::Nb, def.label), def.label);
        EXPECT_NE(t_in(Lang::En, title_key(def.group)), title_key(def.group));
    }
}

TEST(ShortcutTable, MenuChordsFindTheirRows)
{
    // for_key returns a pointer into SHORTCUTS, or nullptr when no row has that menu chord: Ctrl+Z
    // has none even though it is listed among the undo labels below.
    EXPECT_EQ(for_key(KeyAction {Kind::CommandChar, 'q'}), &SHORTCUTS[36]);
    EXPECT_EQ(for_key(KeyAction {Kind::CommandShiftChar, 'u'}), &SHORTCUTS[13]);
    EXPECT_EQ(for_key(KeyAction {Kind::CommandChar, 'n'}), &SHORTCUTS[17]);
    EXPECT_EQ(for_key(KeyAction {Kind::CommandShiftChar, 't'}), &SHORTCUTS[7]);
    EXPECT_EQ(for_key(KeyAction {Kind::CommandE}), &SHORTCUTS[22]);
    EXPECT_EQ(for_key(KeyAction {Kind::CommandChar, ','}), &SHORTCUTS[32]);
    EXPECT_EQ(for_key(KeyAction {Kind::CommandZ}), nullptr);
    EXPECT_EQ(for_key(KeyAction {Kind::Letter, 't'}), nullptr);
}

TEST(ChordLabels, SpellCtrlAndDrawKeys)
{
    // The language is switched by hand and restored at the end; EXPECT rather than ASSERT keeps a
    // failure from skipping the restore.
    const auto saved = current_language();
    set_current_language(Lang::En);
    const auto& undo = shortcut(ShortcutId::UndoClear);
    // labels(false) draws symbols such as ⌫ and Return ↩, labels(true) spells them out as
    // Backspace and Enter, and Command is shown as Ctrl. A shortcut with no keys, like Practice,
    // gives an empty list.
    EXPECT_EQ(undo.labels(false), (std::vector<std::string> {"Ctrl+Shift+U", "Ctrl+Z"}));
    EXPECT_EQ(shortcut(ShortcutId::Next).labels(false), (std::vector<std::string> {"Space", "→", "PgDn"}));
    EXPECT_TRUE(shortcut(ShortcutId::Practice).labels(false).empty());
    EXPECT_EQ(shortcut(ShortcutId::MoveUp).labels(true), (std::vector<std::string> {"Alt+↑"}));
    EXPECT_EQ(shortcut(ShortcutId::RemoveEntry).labels(false), (std::vector<std::string> {"⌫"}));
    EXPECT_EQ(shortcut(ShortcutId::RemoveEntry).labels(true), (std::vector<std::string> {"Backspace"}));
    EXPECT_EQ(shortcut(ShortcutId::JumpSection).labels(true), (std::vector<std::string> {"1–9"}));
    EXPECT_EQ(shortcut(ShortcutId::GoLive).labels(false), (std::vector<std::string> {"Return ↩"}));
    EXPECT_EQ(shortcut(ShortcutId::GoLive).labels(true), (std::vector<std::string> {"Enter"}));
    // Chord's second field is the Command flag, so {"enter", true} reads Ctrl+↩.
    EXPECT_EQ((Chord {"enter", true}).label(false), "Ctrl+↩");
    EXPECT_EQ((Chord {"escape"}).label(false), "Esc");

    set_current_language(Lang::Nb);
    // Key words follow the current language, so Space becomes Mellomrom under Nb.
    EXPECT_EQ(shortcut(ShortcutId::Next).labels(true).front(), "Mellomrom");
    set_current_language(saved);
}

TEST(ChordBindings, AreToolkitKeySequences)
{
    // menu_chord is dereferenced directly, so these shortcuts must have one; binding() uses words
    // only, Return instead of ↩, and the fourth Chord field is the Alt flag.
    EXPECT_EQ(shortcut(ShortcutId::ClearText).menu_chord->binding(), "Ctrl+Shift+T");
    EXPECT_EQ(shortcut(ShortcutId::Settings).menu_chord->binding(), "Ctrl+,");
    EXPECT_EQ(shortcut(ShortcutId::KeyboardHelp).menu_chord->binding(), "Ctrl+/");
    EXPECT_EQ((Chord {"up", false, false, true}).binding(), "Alt+Up");
    EXPECT_EQ((Chord {"enter", true}).binding(), "Ctrl+Return");
}
