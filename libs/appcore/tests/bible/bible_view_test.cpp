/*
 * Tests the Bible screen's parts: a saved-passage list that refuses duplicates and empty passages,
 * the text of a passage with blank verses left out, and the BibleScreen that screen builds from
 * Bibles, settings, a chosen passage, library counts and an optional look. The set holds one
 * fixture translation, "web", with the abbreviation WEB.
 */
#include "bible/bible_fixture.hpp"

#include "kelvra/appcore/bible/bible_view.hpp"
#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::bible_view {
namespace {

using testing::translation;
using kelvra::bible::BookId;
using kelvra::bible::Position;
using kelvra::bible::RefRange;

std::vector<RefRange> john(std::uint16_t from, std::uint16_t to)
{
    return { RefRange { BookId::John, Position { 3, from }, Position { 3, to } } };
}

bible::Bibles english()
{
    bible::Bibles bibles;
    kelvra::bible::Translation web = translation("web", "World English Bible");
    web.abbrev = "WEB";
    bibles.insert(web);
    return bibles;
}

TEST(SavedPassages, SaveAndRemove)
{
    std::vector<SavedPassage> saved;
    EXPECT_TRUE(save(saved, SavedPassage::create("web", john(16, 16))));
    // The same translation and ranges are not saved twice; the same ranges in another translation
    // are saved, and a passage without ranges is refused.
    EXPECT_FALSE(save(saved, SavedPassage::create("web", john(16, 16))));
    EXPECT_TRUE(save(saved, SavedPassage::create("kjv", john(16, 16))));
    EXPECT_FALSE(save(saved, SavedPassage::create("web", {})));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].ranges[0].book, "John");

    // With two passages saved, index 2 is past the end, so removal fails and leaves the list
    // alone.
    EXPECT_FALSE(remove(saved, 2));
    EXPECT_TRUE(remove(saved, 0));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].translation, "kjv");
}

TEST(BibleScreen, PassageTextLeavesOutVersesWithoutText)
{
    const bible::Bibles bibles = english();
    const auto text = bibles.passage_text("web", john(16, 19));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "World English Bible");
    EXPECT_EQ(text->abbrev, "WEB");
    // Verses 16 to 19 give three lines because the fixture's verse 18 is only spaces; verse 19
    // comes back trimmed.
    ASSERT_EQ(text->lines.size(), 3u);
    EXPECT_EQ(text->lines[2], (VerseLine { 3, 19, "And this is the judgment: the light has come into the world." }));
    // A chapter the translation lacks and a translation that is not held both give no text.
    EXPECT_FALSE(bibles.passage_text("web", { RefRange { BookId::John, Position { 99, 1 }, Position { 99, 1 } } }));
    EXPECT_FALSE(bibles.passage_text("kjv", john(16, 16)));
}

TEST(BibleScreen, Rows)
{
    bible::Bibles bibles = english();
    LibrarySettings settings;
    settings.saved_passages = { SavedPassage::create("web", john(16, 17)), SavedPassage::create("gone", john(16, 16)) };
    // An extra range that names its book in a form the set does not know is appended to the first
    // saved passage.
    model::ScriptureRange odd { "john", Position { 3, 1 }, Position { 3, 1 } };
    settings.saved_passages[0].ranges.push_back(odd);

    const BibleScreen none = screen(bibles, settings, std::nullopt, {}, nullptr);
    ASSERT_EQ(none.saved.size(), 2u);
    EXPECT_EQ(none.saved[0], (SavedRow { "John 3:16–17", "WEB", true, false }));
    // A translation that is not held shows its id, and the title comes in another form.
    EXPECT_EQ(none.saved[1], (SavedRow { "Joh 3,16", "gone", false, false }));
    EXPECT_FALSE(none.passage);
    EXPECT_FALSE(none.is_saved);
    EXPECT_FALSE(none.look);
    // Without a look there is no swatch and default_look is set; verse_numbers is on with default
    // settings.
    EXPECT_TRUE(none.default_look);
    EXPECT_TRUE(none.verse_numbers);

    const BibleScreen chosen = screen(bibles, settings, ChosenPassage { "web", john(16, 17) }, { 1, 2, 3, 4 }, nullptr);
    EXPECT_TRUE(chosen.saved[0].current);
    EXPECT_FALSE(chosen.saved[1].current);
    // The stored form differs by the range of an unknown book.
    EXPECT_FALSE(chosen.is_saved);
    // The counts passed in come back unchanged.
    EXPECT_EQ(chosen.counts, (LibraryCounts { 1, 2, 3, 4 }));
    ASSERT_TRUE(chosen.passage);
    EXPECT_EQ(chosen.passage->lines.size(), 2u);

    // A passage in a translation that is not held is still found saved and marked current, but it
    // has no text.
    const BibleScreen gone = screen(bibles, settings, ChosenPassage { "gone", john(16, 16) }, {}, nullptr);
    EXPECT_TRUE(gone.saved[1].current);
    EXPECT_TRUE(gone.is_saved);
    EXPECT_FALSE(gone.passage);
}

// A remote translation with no fetched passage gives no text, yet its saved row is current and
// shows the translation's name.
TEST(BibleScreen, RemotePassageWithoutTextHasNoPassageButIsCurrent)
{
    bible::Bibles bibles = english();
    bibles.set_remote({ kelvra::bible::Translation::create("youversion-1", "Remote", "", "en") }, {});
    LibrarySettings settings;
    settings.saved_passages = { SavedPassage::create("youversion-1", john(16, 16)) };
    const BibleScreen made = screen(bibles, settings, ChosenPassage { "youversion-1", john(16, 16) }, {}, nullptr);
    EXPECT_FALSE(made.passage);
    EXPECT_TRUE(made.saved[0].current);
    EXPECT_EQ(made.saved[0].translation, "Remote");
}

// A colour background gives its colour as the swatch; an image background gives opaque black until
// a backdrop colour is set, which then wins. A chosen scripture theme clears default_look.
TEST(BibleScreen, LookSwatch)
{
    const bible::Bibles bibles;
    LibrarySettings settings;
    settings.scripture_theme = model::ItemId::generate();
    settings.verse_numbers = false;
    model::Theme look;
    look.name = "Evening";
    look.background.kind = model::ThemeBackground::Case::Color;
    look.background.color = { 10, 20, 30, 255 };
    BibleScreen made = screen(bibles, settings, std::nullopt, {}, &look);
    EXPECT_EQ(made.look, (LookSwatch { "Evening", { 10, 20, 30, 255 } }));
    EXPECT_FALSE(made.default_look);
    EXPECT_FALSE(made.verse_numbers);

    look.background.kind = model::ThemeBackground::Case::Image;
    look.background.path = "sky.jpg";
    EXPECT_EQ(screen(bibles, settings, std::nullopt, {}, &look).look->swatch, (std::array<std::uint8_t, 4> { 0, 0, 0, 255 }));
    look.backdrop = model::Color { 1, 2, 3, 4 };
    EXPECT_EQ(screen(bibles, settings, std::nullopt, {}, &look).look->swatch, (std::array<std::uint8_t, 4> { 1, 2, 3, 4 }));
}

}
}
