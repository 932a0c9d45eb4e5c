/*
 * Checks how keys turn into commands: route_key_on picks a command from the screen, whether a show
 * is presenting, whether the song editor is open and the decoded key. panic_letter, panic_key and
 * show_letter cover the single-key tables, and cue_entry walks a list of entry kinds. Each test
 * builds KeyAction values with the small helpers below and compares the optional result, where
 * std::nullopt means the key does nothing.
 */
#include <kelvra/appcore/keys/focus.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra::appcore;
using Kind = KeyAction::Kind;

namespace {

// Each helper fills the kind and the character or digit it carries; key() passes only the kind,
// for keys that carry no value.
KeyAction letter(char32_t c)
{
    return KeyAction {Kind::Letter, c};
}
KeyAction digit(char32_t d)
{
    return KeyAction {Kind::Digit, d};
}
KeyAction ctrl_shift(char32_t c)
{
    return KeyAction {Kind::CommandShiftChar, c};
}
KeyAction key(Kind kind)
{
    return KeyAction {kind};
}

// Screen number used for the "another screen" rows of the table, set apart from present_screen and
// prepare_screen.
constexpr std::uint8_t empty_state_screen = 2;

// One row of the routing table: the three pieces of state route_key_on reads, the key, and the
// expected command, or std::nullopt when the key must be ignored.
struct RouteCase {
    std::uint8_t screen;
    bool presenting;
    bool editing;
    KeyAction action;
    std::optional<Command> expected;
};

}

TEST(RouteKeyOn, DependsOnScreenModeAndEditor)
{
    // digit(0) gives nothing while digit(5) gives JumpSection {5}. While the editor is open,
    // letters, Space and arrows give nothing and only Escape and the Ctrl+Shift panic chords act,
    // on either screen.
    const RouteCase cases[] = {
        // Present screen, presenting.
        {present_screen, true, false, letter('l'), command::Logo {}},
        {present_screen, true, false, letter('r'), command::NextChorus {}},
        {present_screen, true, false, letter('x'), std::nullopt},
        {present_screen, true, false, digit(0), std::nullopt},
        {present_screen, true, false, digit(5), command::JumpSection {5}},
        {present_screen, true, false, key(Kind::Space), command::Next {}},
        {present_screen, true, false, key(Kind::PageUp), command::Prev {}},
        {present_screen, true, false, key(Kind::Down), command::CueNext {}},
        {present_screen, true, false, key(Kind::Up), command::CuePrev {}},
        {present_screen, true, false, key(Kind::Enter), command::Trigger {0}},
        {present_screen, true, false, key(Kind::CommandZ), command::UndoClear {}},
        {present_screen, true, false, key(Kind::CommandE), command::EnterEdit {}},
        {present_screen, true, false, key(Kind::Escape), std::nullopt},
        {present_screen, true, false, letter('t'), command::Clear {ClearKind::Slide}},
        {present_screen, true, false, letter('g'), command::Clear {ClearKind::Background}},
        {present_screen, true, false, letter('m'), command::ClearAudio {}},
        // The song editor open: only Escape and the panic chords.
        {present_screen, true, true, letter('l'), std::nullopt},
        {present_screen, true, true, key(Kind::Space), std::nullopt},
        {present_screen, true, true, key(Kind::Left), std::nullopt},
        {present_screen, true, true, key(Kind::Escape), command::ExitEdit {}},
        {present_screen, true, true, ctrl_shift('l'), command::Logo {}},
        {prepare_screen, false, true, ctrl_shift('a'), command::Clear {ClearKind::All}},
        // Prepare screen.
        {prepare_screen, true, false, key(Kind::Space), std::nullopt},
        {prepare_screen, false, false, letter('l'), std::nullopt},
        {prepare_screen, false, false, ctrl_shift('b'), command::Black {}},
        {prepare_screen, false, false, key(Kind::Down), command::CueNext {}},
        {prepare_screen, false, false, key(Kind::AltUp), command::MoveFocusedEntry {true}},
        {prepare_screen, false, false, key(Kind::AltDown), command::MoveFocusedEntry {false}},
        {prepare_screen, false, false, key(Kind::Delete), command::RemoveFocusedEntry {}},
        {prepare_screen, false, false, key(Kind::CommandZ), command::UndoRemoveEntry {}},
        {prepare_screen, false, false, key(Kind::Enter), command::EnterEdit {}},
        // Another screen while presenting: no cueing arrows.
        {empty_state_screen, true, false, key(Kind::Up), std::nullopt},
        {empty_state_screen, true, false, key(Kind::Down), std::nullopt},
        {empty_state_screen, true, false, key(Kind::Space), command::Next {}},
        // Not presenting on another screen: only the panic chords.
        {empty_state_screen, false, false, key(Kind::Space), std::nullopt},
        {empty_state_screen, false, false, letter('l'), std::nullopt},
        {empty_state_screen, false, false, key(Kind::AltUp), std::nullopt},
        {present_screen, false, false, key(Kind::Space), std::nullopt},
        {empty_state_screen, false, false, ctrl_shift('m'), command::ClearAudio {}},
        {empty_state_screen, false, false, ctrl_shift('u'), std::nullopt},
        {empty_state_screen, false, false, ctrl_shift('x'), std::nullopt},
    };
    // The failure message prints the kind and value as integers so the failing row can be found in
    // the table.
    for (const auto& c : cases) {
        EXPECT_EQ(route_key_on(c.screen, c.presenting, c.editing, c.action), c.expected)
            << "screen " << int(c.screen) << " presenting " << c.presenting << " editing " << c.editing
            << " kind " << int(c.action.kind) << " value " << int(c.action.value);
    }
}

TEST(PanicKeys, LettersAndChordsGiveTheSameSixCommands)
{
    const std::pair<char32_t, Command> panics[] = {
        {'t', command::Clear {ClearKind::Slide}},
        {'g', command::Clear {ClearKind::Background}},
        {'a', command::Clear {ClearKind::All}},
        {'l', command::Logo {}},
        {'b', command::Black {}},
        {'m', command::ClearAudio {}},
    };
    // c - 'a' + 'A' turns each letter into its capital, e.g. 't' into 'T', so panic letters match
    // in either case; the chord form uses CommandShiftChar with the lowercase letter.
    for (const auto& [c, expected] : panics) {
        EXPECT_EQ(panic_letter(c), expected);
        EXPECT_EQ(panic_letter(c - 'a' + 'A'), expected);
        EXPECT_EQ(panic_key(ctrl_shift(c)), expected);
    }
    // 'r' is a show letter, not a panic letter, and a plain Letter 't' is not a panic key, only
    // its chord is; show_letter accepts 'R' in capitals.
    EXPECT_EQ(panic_letter('r'), std::nullopt);
    EXPECT_EQ(panic_key(letter('t')), std::nullopt);
    EXPECT_EQ(show_letter('R'), Command {command::NextChorus {}});
    EXPECT_EQ(show_letter('t'), std::nullopt);
}

TEST(CueEntry, SkipsHeadingsAndMissingItemsWithoutWrapping)
{
    // Kinds 0 and 7 are not cueable while 1 and 2 are, so forward from index 1 skips 2 and 3 and
    // lands on 4, and back from 4 lands on 1.
    const std::vector<std::uint8_t> kinds = {0, 1, 0, 7, 2};
    EXPECT_EQ(cue_entry(kinds, 1, true), 4u);
    EXPECT_EQ(cue_entry(kinds, 4, false), 1u);
    // Stepping past either end gives nothing instead of wrapping around.
    EXPECT_EQ(cue_entry(kinds, 1, false), std::nullopt);
    EXPECT_EQ(cue_entry(kinds, 4, true), std::nullopt);
    // With no current entry, forward starts at the first cueable index (1) and backward at the
    // last (4).
    EXPECT_EQ(cue_entry(kinds, std::nullopt, false), 4u);
    EXPECT_EQ(cue_entry(kinds, std::nullopt, true), 1u);
    // An index past the end acts as if beyond the list: backward finds the last cueable entry,
    // forward finds nothing; SIZE_MAX checks that stepping forward does not overflow back to 0.
    EXPECT_EQ(cue_entry(kinds, 99, false), 4u);
    EXPECT_EQ(cue_entry(kinds, 99, true), std::nullopt);
    EXPECT_EQ(cue_entry(kinds, SIZE_MAX, true), std::nullopt);
    EXPECT_EQ(cue_entry({}, std::nullopt, true), std::nullopt);
    const std::vector<std::uint8_t> uncueable = {0, 7, 8, 200};
    EXPECT_EQ(cue_entry(uncueable, std::nullopt, true), std::nullopt);
    EXPECT_EQ(cue_entry(uncueable, std::nullopt, false), std::nullopt);
    // Kinds 3 through 6 are all cueable, so each step moves by exactly one index.
    const std::vector<std::uint8_t> all_kinds = {6, 5, 4, 3};
    EXPECT_EQ(cue_entry(all_kinds, 0, true), 1u);
    EXPECT_EQ(cue_entry(all_kinds, 3, false), 2u);
}
