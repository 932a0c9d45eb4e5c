/*
 * Tests the Bible translation picker's free functions and the body note against a fixed list of
 * three translations. translation_label and translation_menu read the active id from the
 * BibleView. pick_translation turns a menu index into a SetDefaultBible dispatch, and body_note
 * picks between the search hint and a "nothing found" line.
 */
#include "views/bible/translation_picker.hpp"

#include "recording_operator.hpp"

#include <gtest/gtest.h>

namespace kelvra::views::bible {
namespace {

// One translation with an abbreviation, one without, and one that also names its source; the
// active id is left unset for each test to choose.
appcore::BibleView three_translations()
{
    appcore::BibleView bible;
    bible.translations = {
        {true, "kjv", "King James Version", "KJV", std::nullopt},
        {false, "n78", "Bibelen 1978", "", std::nullopt},
        {false, "yv-29", "Norsk Bibel 88/07", "NB88", "YouVersion"},
    };
    return bible;
}

// The label is the abbreviation, or the name when the abbreviation is empty. It is empty when no
// translation is active or the active id is not in the list.
TEST(TranslationPicker, LabelIsTheAbbreviationOrTheName)
{
    auto bible = three_translations();
    struct Case {
        std::optional<std::string> active;
        QString label;
    };
    const Case cases[] = {{"kjv", "KJV"}, {"n78", "Bibelen 1978"}, {std::nullopt, ""}, {"gone", ""}};
    for (const auto& c : cases) {
        bible.active = c.active;
        EXPECT_EQ(translation_label(bible), c.label);
    }
}

// Items read "Name (Abbreviation)", drop the brackets without an abbreviation, and add "  ·
// Source" when a source is given. Only the active item is ticked, and an unknown id ticks none.
TEST(TranslationPicker, MenuItemsWithSourceAndTick)
{
    auto bible = three_translations();
    bible.active = "yv-29";
    const std::vector<TranslationItem> expected {
        {QStringLiteral("King James Version (KJV)"), false},
        {QStringLiteral("Bibelen 1978"), false},
        {QStringLiteral("Norsk Bibel 88/07 (NB88)  ·  YouVersion"), true},
    };
    EXPECT_EQ(translation_menu(bible), expected);
    bible.active = "gone";
    for (const auto& item : translation_menu(bible))
        EXPECT_FALSE(item.ticked);
}

// Index 1 dispatches the id of the second translation; index 3 is past the three entries and sends
// nothing.
TEST(TranslationPicker, PickingSetsTheDefaultBibleAndIgnoresIndexesPastTheList)
{
    views::testing::RecordingOperator calls;
    calls.state.view.bible = three_translations();
    pick_translation(calls, 1);
    pick_translation(calls, 3);
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].via, QStringLiteral("dispatch"));
    EXPECT_EQ(calls.sent[0].command, appcore::Command(appcore::command::SetDefaultBible {"n78"}));
}

// The hint shows when the trimmed query is empty or when there are results. Only a non-empty query
// with zero results gets "Nothing found", quoting the query without its outer spaces.
TEST(BibleNote, HintOrNothingFoundWithTheTrimmedQuery)
{
    EXPECT_EQ(body_note("", 0), QStringLiteral("Type a reference or a few words and pick a result. Click a slide to show it."));
    EXPECT_EQ(body_note("   ", 0), body_note("", 0));
    EXPECT_EQ(body_note("Joh 3", 4), body_note("", 0));
    EXPECT_EQ(body_note("  frelse i Kristus  ", 0), QStringLiteral("Nothing found for “frelse i Kristus”"));
}

} // namespace
} // namespace kelvra::views::bible
