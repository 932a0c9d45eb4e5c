/*
 * Tests the deck and song helpers that sit beside the slide code. These are the warning shown for
 * an imported deck, deck slides turned into slide content, a deck view that reads pictures only
 * inside the library, styled theme ids, and the arrangement actually played.
 */
#include "kelvra/appcore/slides/deck.hpp"
#include "kelvra/appcore/slides/focused.hpp"
#include "kelvra/appcore/slides/styled_theme.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/model/builtin_themes.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

TEST(DeckWarning, JoinsTheMissingFontsAndTheSimplifiedImport)
{
    // The language is global, so it is set before any English text is compared.
    i18n::set_current_language(i18n::Lang::En);
    model::Deck deck;
    EXPECT_FALSE(deck_warning(deck));
    deck.missing_fonts = { "A", "B", "C" };
    // Names are joined with commas, with the language's word for "and" before the last one.
    EXPECT_EQ(font_names(deck.missing_fonts), "A, B and C");
    EXPECT_TRUE(deck_warning(deck)->starts_with("A, B and C are not installed"));
    deck.missing_fonts = { "A" };
    deck.warning = model::DeckWarning::Simplified;
    // With both missing fonts and a simplified import, one warning holds the font sentence first.
    const std::string both = *deck_warning(deck);
    EXPECT_TRUE(both.starts_with("A is not installed"));
    EXPECT_TRUE(both.ends_with(". Simplified import: only text, pictures and solid fills. The layout may differ "
                               "from the original."));
    i18n::set_current_language(i18n::Lang::Nb);
    EXPECT_EQ(font_names({ "A", "B" }), "A og B");
}

TEST(DeckSlides, KeepTrimmedLinesAndNotesAndPointIntoTheMediaFolder)
{
    model::Deck deck;
    // Lines are trimmed and blank ones dropped, also with CRLF endings; notes of only whitespace
    // become none.
    deck.slides.push_back(model::DeckSlide { "decks/x/001.png", "  one \r\n\r\n two\r\n", " \n ", 0, 0, true });
    deck.slides.push_back(model::DeckSlide { "decks/x/002.png", "", " see me ", 0, 0, false });
    const std::vector<show::SlideContent> slides = deck_slides(deck);
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].lines, (std::vector<std::string> { "one", "two" }));
    EXPECT_FALSE(slides[0].notes);
    EXPECT_TRUE(slides[0].stage_only);
    // The picture path is taken relative to the library's media folder.
    EXPECT_EQ(slides[0].kind, show::SlideKind::deck_image("media/decks/x/001.png"));
    EXPECT_TRUE(slides[1].lines.empty());
    EXPECT_EQ(slides[1].notes, "see me");
}

TEST(DeckView, ReadsNoPictureOutsideTheLibrary)
{
    testing::TempFolder folder;
    const model::Library library = model::Library::open(folder.path()).value();
    model::Deck deck;
    deck.source.path = "/home/x/Notices.pdf";
    deck.slides.push_back(model::DeckSlide { "decks/x/001.png", "", " \n", 0, 0, false });
    // A path that climbs above the library folder gets an empty image instead of being read.
    deck.slides.push_back(model::DeckSlide { "../../etc/passwd", "", "", 0, 0, false });
    const DeckView view = DeckView::of(deck, library);
    ASSERT_EQ(view.images.size(), 2u);
    EXPECT_FALSE(view.images[0].empty());
    EXPECT_TRUE(view.images[1].empty());
    // The source name is the last part of the path, and the kind label comes from its extension.
    EXPECT_EQ(view.source_name, "Notices.pdf");
    EXPECT_EQ(view.kind_label, "PDF");
    EXPECT_FALSE(view.has_notes);
    deck.source.path = "/home/x/..";
    // A path ending in ".." has no file name, so the name is empty.
    EXPECT_EQ(DeckView::of(deck, library).source_name, "");
}

TEST(StyledTheme, DerivesAStableIdPerThemeAndStyle)
{
    const model::Theme theme = model::bundled_themes().front();
    model::SongStyle size48;
    size48.size_pt = 48;
    model::SongStyle size49;
    size49.size_pt = 49;
    EXPECT_EQ(derived_id(theme.id, size48), derived_id(theme.id, size48));
    EXPECT_NE(derived_id(theme.id, size48), derived_id(theme.id, size49));
    // The high nibble of byte 6, the UUID version field, is 8 for derived ids.
    EXPECT_EQ(derived_id(theme.id, size48).bytes[6] >> 4, 8);

    EXPECT_EQ(styled_theme(theme, {}).id, theme.id);
    model::SongStyle plain;
    plain.background = model::SongBackground {};
    const model::Theme styled = styled_theme(theme, plain);
    EXPECT_NE(styled.id, theme.id);
    EXPECT_EQ(styled.background.kind, model::ThemeBackground::Case::Color);
    EXPECT_EQ(styled.background.color, (model::Color { 0, 0, 0, 255 }));
    EXPECT_FALSE(styled.backdrop);
    const model::Theme sized = styled_theme(theme, size48);
    // A size override replaces the lyric style's size.
    EXPECT_EQ(sized.styles.at(model::TextRole::Lyric).size_pt, 48);
}

TEST(EffectiveArrangement, KeepsTheOverridesExistingSectionsOrFallsBack)
{
    model::Song song;
    model::Section a;
    a.id = model::SectionId::generate();
    model::Section b;
    b.id = model::SectionId::generate();
    song.sections = { a, b };
    const model::SectionId gone = model::SectionId::generate();
    // An override keeps those of its ids that still name a section, in its own order, and drops
    // the rest.
    EXPECT_EQ(effective_arrangement(song, std::vector { b.id, gone, a.id }), (std::vector { b.id, a.id }));
    // When none remain, or there is no override, the song's sections play in their stored order.
    EXPECT_EQ(effective_arrangement(song, std::vector { gone }), (std::vector { a.id, b.id }));
    EXPECT_EQ(effective_arrangement(song, std::nullopt), (std::vector { a.id, b.id }));
}

}
}
