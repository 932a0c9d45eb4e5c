/*
 * Tests the help-sheet model: shortcut_groups builds titled groups of shortcuts, each with a
 * translated label and the key combinations that trigger it, caps draws one KeyAction as a row of
 * key caps, and label names a command. All text comes from the current language, so each test pins
 * it with LanguageGuard, which sets it on construction and restores the previous one when it
 * leaves scope.
 */
#include <kelvra/appcore/text/i18n.hpp>
#include <kelvra/appcore/keys/shortcuts.hpp>

#include <gtest/gtest.h>

using namespace kelvra::appcore;
using namespace kelvra::appcore::i18n;
using Kind = KeyAction::Kind;

namespace {

struct LanguageGuard {
    Lang saved = current_language();
    explicit LanguageGuard(Lang lang) { set_current_language(lang); }
    ~LanguageGuard() { set_current_language(saved); }
};

// Text caps carry their words; the Shift, Command, Left and Right caps carry none and are drawn
// from their kind.
KeyCap text(const char* t)
{
    return KeyCap {KeyCap::Kind::Text, t};
}
const KeyCap shift {KeyCap::Kind::Shift, {}};
const KeyCap ctrl {KeyCap::Kind::Command, {}};
const KeyCap left {KeyCap::Kind::Left, {}};
const KeyCap right {KeyCap::Kind::Right, {}};

}

TEST(ShortcutGroups, ListPanicPresentingAndEditingKeys)
{
    LanguageGuard english(Lang::En);
    const auto groups = shortcut_groups();
    ASSERT_EQ(groups.size(), 3u);

    // Each panic command lists both its bare letter and its Shift+Ctrl chord, letters in capitals;
    // Next slide has three combinations and Previous slide two.
    const std::vector<ShortcutGroup> expected = {
        {"Panic keys",
            {
                {"Clear Text", {{text("T")}, {shift, ctrl, text("T")}}},
                {"Clear Background", {{text("G")}, {shift, ctrl, text("G")}}},
                {"Clear All", {{text("A")}, {shift, ctrl, text("A")}}},
                {"Logo", {{text("L")}, {shift, ctrl, text("L")}}},
                {"Black", {{text("B")}, {shift, ctrl, text("B")}}},
                {"Clear sound", {{text("M")}, {shift, ctrl, text("M")}}},
            }},
        {"Presenting",
            {
                {"Next slide", {{text("Space")}, {right}, {text("PgDn")}}},
                {"Previous slide", {{left}, {text("PgUp")}}},
                {"Jump to part 1–9 of the song", {{text("1–9")}}},
                {"Next Item", {{text("↓")}}},
                {"Previous Item", {{text("↑")}}},
                {"Show the selection from its first slide", {{text("Return ↩")}}},
                {"Undo clear (for ten seconds)", {{ctrl, text("Z")}}},
                {"Edit the song", {{ctrl, text("E")}}},
                {"Next chorus (after the last: the first)", {{text("R")}}},
            }},
        {"Editing", {{"Back to presenting", {{text("Esc")}}}}},
    };
    EXPECT_EQ(groups, expected);
}

TEST(ShortcutGroups, TakeTheirWordsFromTheCurrentLanguage)
{
    LanguageGuard norwegian(Lang::Nb);
    const auto groups = shortcut_groups();
    // ASSERT stops the test on a wrong count, so the groups[2] access below cannot read past the
    // end.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, "Paniktaster");
    EXPECT_EQ(groups[0].shortcuts.front().label, "Fjern tekst");
    EXPECT_EQ(groups[1].shortcuts.front().keys.front(), KeyCombination {text("Mellomrom")});
    // Nb draws the go-live key as Enter ↩ where En draws Return ↩, while PgUp stays the same.
    EXPECT_EQ(groups[1].shortcuts[5].keys.front(), KeyCombination {text("Enter ↩")});
    EXPECT_EQ(groups[1].shortcuts[1].keys[1], KeyCombination {text("PgUp")});
    EXPECT_EQ(groups[2].shortcuts.front().keys.front(), KeyCombination {text("Esc")});
}

TEST(KeyCaps, DrawEachAction)
{
    LanguageGuard english(Lang::En);
    // Letters are drawn in capitals ('r' as R) but the character in a Shift+Ctrl chord keeps its
    // case (ø); Alt has no cap kind of its own and is drawn as text, and no action draws an empty
    // combination.
    EXPECT_EQ(caps(KeyAction {Kind::Letter, 'r'}), KeyCombination {text("R")});
    EXPECT_EQ(caps(std::nullopt), KeyCombination {});
    EXPECT_EQ(caps(KeyAction {Kind::Digit, 7}), KeyCombination {text("7")});
    EXPECT_EQ(caps(KeyAction {Kind::CommandChar, ','}), (KeyCombination {ctrl, text(",")}));
    EXPECT_EQ(caps(KeyAction {Kind::CommandEnter}), (KeyCombination {ctrl, text("Return ↩")}));
    EXPECT_EQ(caps(KeyAction {Kind::AltUp}), (KeyCombination {text("Alt"), text("↑")}));
    EXPECT_EQ(caps(KeyAction {Kind::Delete}), KeyCombination {text("⌫")});
    EXPECT_EQ(caps(KeyAction {Kind::CommandShiftChar, U'ø'}), (KeyCombination {shift, ctrl, text("ø")}));
}

TEST(HelpLabels, NameCommandsWithoutTheirOwnTextByKind)
{
    LanguageGuard english(Lang::En);
    // Commands without their own text get one by kind: any Trigger index shares one label, Clear
    // adds its kind's name, and NewService comes back as its raw catalogue key.
    EXPECT_EQ(label(command::ClearAudio {}), "Clear sound");
    EXPECT_EQ(label(command::Clear {ClearKind::Message}), "Clear Message");
    EXPECT_EQ(label(command::Trigger {3}), "Show the selection from its first slide");
    EXPECT_EQ(label(command::NewService {}), "keys.cmd.NewService");
}
