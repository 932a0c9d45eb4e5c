/*
 * Runs the built-in item kinds through their Library save, load and list calls and checks the JSON
 * text each one writes. Songs and media items are written with the current schema, while themes
 * and decks keep the schema the record holds. Some tests remove the kind folder first to show that
 * saving makes it again. The theme test also shows that a listing reports a record it refuses
 * under failed rather than dropping it silently.
 */
#include "store_fixture.hpp"

#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/theme.hpp"

namespace kelvra::model::testing {
namespace {

// The song is saved with schema 2 but the file says 3. The expected record is moved to
// current_schema before the load and the listing are compared.
TEST_F(LibraryTest, SongsSaveLoadAndListThroughTheSongsFolder)
{
    const Library library = open();
    SongMeta meta;
    meta.title = "Amazing Grace";
    Song song = Song::create(meta);
    song.schema = 2;
    ASSERT_TRUE(library.save(song));
    song.schema = current_schema;

    const auto loaded = library.load_song(song.id);
    ASSERT_TRUE(loaded) << to_string(loaded.error());
    EXPECT_EQ(*loaded, song);
    const auto listing = library.list_songs();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->items, std::vector<Song> { song });
    EXPECT_TRUE(read_text_file(library.item_path("songs", song.id)).starts_with("{\n  \"schema\": 3,\n  \"id\": "));
}

// The clips folder is removed first, and the save makes it again. Optional fields left unset
// produce no keys, so the file holds exactly schema, id, title, kind and file, in this order.
TEST_F(LibraryTest, MediaItemWithoutOptionalsHasFiveKeysAndRemakesItsFolder)
{
    const Library library = open();
    std::filesystem::remove_all(root_ / "clips");
    MediaItem item;
    item.id = id_from("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001");
    item.title = "Intro";
    item.kind = MediaKind::Audio;
    item.file = "intro.mp3";
    ASSERT_TRUE(library.save_media_item(item));
    EXPECT_EQ(read_text_file(library.item_path("clips", item.id)),
              "{\n  \"schema\": 3,\n  \"id\": \"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001\",\n  \"title\": \"Intro\",\n"
              "  \"kind\": \"audio\",\n  \"file\": \"intro.mp3\"\n}");
    EXPECT_EQ(library.load_media_item(item.id).value(), item);
    EXPECT_EQ(library.list_media_items().value().items, std::vector<MediaItem> { item });
}

// Two copies of the first bundled theme are saved under fixed ids, one with its Body style erased.
// The listing keeps the complete one and reports the other under failed, with its path and the
// reason.
TEST_F(LibraryTest, ThemesKeepTheirSchemaAndWithoutABodyStyleAreRefusedByTheListing)
{
    const Library library = open();
    Theme with_body = bundled_themes().front();
    with_body.id = id_from("00000000-0000-4000-8000-000000000002");
    Theme without_body = with_body;
    without_body.id = id_from("00000000-0000-4000-8000-000000000001");
    without_body.styles.erase(TextRole::Body);
    ASSERT_TRUE(library.save_theme(with_body));
    ASSERT_TRUE(library.save_theme(without_body));
    EXPECT_TRUE(read_text_file(library.item_path("themes", with_body.id)).starts_with("{\n  \"schema\": 1,\n"));

    const auto listing = library.list_themes();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->items, std::vector<Theme> { with_body });
    const ListingFailure refused { library.item_path("themes", without_body.id), "theme has no Body style" };
    EXPECT_EQ(listing->failed, std::vector<ListingFailure> { refused });
}

// A freshly created presentation has no theme. It is written as an explicit null key and must read
// back equal.
TEST_F(LibraryTest, PresentationsRoundTripWithANullTheme)
{
    const Library library = open();
    const Presentation presentation = Presentation::create("Welcome");
    ASSERT_TRUE(library.save_presentation(presentation));
    EXPECT_NE(read_text_file(library.item_path("presentations", presentation.id)).find("\n  \"theme\": null"),
              std::string::npos);
    EXPECT_EQ(library.load_presentation(presentation.id).value(), presentation);
    EXPECT_EQ(library.list_presentations().value().items, std::vector<Presentation> { presentation });
}

// A service with no date writes date as null, while duplicated_from is left out of the file
// entirely.
TEST_F(LibraryTest, ServicesRoundTripWithANullDate)
{
    const Library library = open();
    Service service;
    service.id = id_from("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001");
    service.name = "Sunday";
    ASSERT_TRUE(library.save_service(service));
    const std::string text = read_text_file(library.item_path("services", service.id));
    EXPECT_NE(text.find("\n  \"date\": null,\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("duplicated_from"), std::string::npos);
    EXPECT_EQ(library.load_service(service.id).value(), service);
    EXPECT_EQ(library.list_services().value().items, std::vector<Service> { service });
}

// A deck saved with schema 2 keeps 2 in the file, and the removed decks folder is made again on
// save. A default deck writes no missing_fonts key.
TEST_F(LibraryTest, DecksKeepTheirSchemaAndRemakeTheirFolder)
{
    const Library library = open();
    std::filesystem::remove_all(root_ / "decks");
    Deck deck;
    deck.schema = 2;
    deck.id = id_from("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001");
    deck.title = "Notices";
    ASSERT_TRUE(library.save_deck(deck));
    const std::string text = read_text_file(library.item_path("decks", deck.id));
    EXPECT_TRUE(text.starts_with("{\n  \"schema\": 2,\n")) << text;
    EXPECT_EQ(text.find("missing_fonts"), std::string::npos);
    EXPECT_EQ(library.load_deck(deck.id).value(), deck);
    EXPECT_EQ(library.list_decks().value().items, std::vector<Deck> { deck });
}

}
}
