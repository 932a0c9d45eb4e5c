/*
 * Tests library_rows, which turns songs, decks, services, presentations and media items into the
 * sorted, searchable rows of the library list. Rows come in groups: songs and decks together,
 * sorted by lowercased title bytes, then services newest first, then presentations, then media.
 * Each row carries a title, a localized second line and an inbox flag. RowsCache keeps the built
 * lists and per-item search texts, so an unchanged library and search hand back the same shared
 * list. The Library struct gathers the inputs and the cache that every test builds on.
 */
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/appcore/view/library_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::appcore {
namespace {

// Makes a song with one section holding the given lines, so its lyrics can be searched.
model::Song song(std::string title, std::vector<std::string> lines = {}, std::vector<std::string> authors = {})
{
    model::Song made = model::Song::create(model::SongMeta { std::move(title), std::move(authors), {}, {}, {}, {} });
    model::Section section;
    section.id = model::SectionId::generate();
    section.lines = std::move(lines);
    made.sections.push_back(std::move(section));
    return made;
}

// Every slide carries the same notes, and the deck's search text includes them.
model::Deck deck(std::string title, std::size_t slides, std::string notes = {})
{
    model::Deck made;
    made.id = model::ItemId::generate();
    made.title = std::move(title);
    for (std::size_t at = 0; at < slides; ++at)
        made.slides.push_back(model::DeckSlide { {}, "text", notes, 0, 0, false });
    return made;
}

model::Service service(std::string name, std::optional<model::Date> date, std::vector<model::ServiceEntry> entries)
{
    model::Service made;
    made.id = model::ItemId::generate();
    made.name = std::move(name);
    made.date = date;
    made.entries = std::move(entries);
    return made;
}

// duration is in milliseconds; none gives an empty second line.
model::MediaItem clip(std::string title, std::optional<std::uint64_t> duration)
{
    model::MediaItem made;
    made.id = model::ItemId::generate();
    made.title = std::move(title);
    made.duration_ms = duration;
    return made;
}

struct Library {
    SongItems songs;
    Items<model::Deck> decks;
    Items<model::Service> services;
    Items<model::Presentation> presentations;
    Items<model::MediaItem> media_items;
    std::vector<model::ItemId> inbox;
    std::string search;
    RowsCache cache;

    // Passes the search, the collections, the inbox and whether the current language is English.
    // The same cache goes in on every call, so repeated calls can reuse its lists.
    LibraryRows rows()
    {
        return library_rows({ search, songs, decks, services, presentations, media_items, inbox,
                              i18n::current_language() == i18n::Lang::En },
                            cache);
    }

    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (const LibraryRow& row : *rows())
            out.push_back(row.title);
        return out;
    }
};

class LibraryRowsTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_current_language(i18n::Lang::En); }
    // Both steps set English, so a test that switches language still leaves English behind.
    void TearDown() override { i18n::set_current_language(i18n::Lang::En); }
};

TEST_F(LibraryRowsTest, EmptyLibraryHasNoRows)
{
    Library library;
    EXPECT_TRUE(library.rows()->empty());
}

TEST_F(LibraryRowsTest, GroupsComeInFixedOrderAndSortByLowercasedBytes)
{
    Library library;
    library.media_items.push(clip("b clip", std::nullopt));
    library.media_items.push(clip("A clip", std::nullopt));
    model::Presentation talk = model::Presentation::create("Talk");
    library.presentations.push(talk);
    library.services.push(service("Undated", std::nullopt, {}));
    library.services.push(service("Old", model::Date { 2024, 1, 7 }, {}));
    library.services.push(service("New", model::Date { 2025, 3, 2 }, {}));
    library.services.push(service("Also new", model::Date { 2025, 3, 2 }, {}));
    library.decks.push(deck("Grace", 1));
    library.songs.push(song("Zion"));
    library.songs.push(song("\xC3\x89ternel")); // É
    library.songs.push(song("amen"));
    library.songs.push(song("GRACE"));

    // Lowercasing puts amen before GRACE and Zion. É starts with a byte above every ASCII letter,
    // so it sorts after Zion. Services run newest first with the undated one last, and New comes
    // before Also new even though both have the same date.
    EXPECT_EQ(library.titles(),
              (std::vector<std::string> { "amen", "GRACE", "Grace", "Zion", "\xC3\x89ternel", "New", "Also new", "Old",
                                          "Undated", "Talk", "A clip", "b clip" }));
    const auto rows = library.rows();
    EXPECT_EQ((*rows)[1].kind.of, LibraryKind::Of::Song); // a song before a deck of the same lowercased title
    EXPECT_EQ((*rows)[2].kind.of, LibraryKind::Of::Deck);
    EXPECT_EQ((*rows)[5].kind.of, LibraryKind::Of::Service);
    EXPECT_EQ((*rows)[9].kind.of, LibraryKind::Of::Presentation);
    EXPECT_EQ((*rows)[10].kind.of, LibraryKind::Of::Media);
}

TEST_F(LibraryRowsTest, SecondLines)
{
    Library library;
    const model::Song present = song("Present", {}, { "Ann", "Bo" });
    library.songs.push(present);
    const model::ItemId gone = model::ItemId::generate();
    const auto song_entry = [](model::ItemId id) { return model::ServiceEntry { model::ItemEntry { id, {}, {}, {} } };
    };
    const model::ServiceEntry heading { model::HeaderEntry { "Welcome" } };
    library.services.push(service("s1 songs", model::Date { 2025, 1, 9 },
                                  { heading, song_entry(present.id), song_entry(present.id), song_entry(present.id) }));
    library.services.push(service("s2 missing", model::Date { 2025, 1, 8 },
                                  { heading, song_entry(present.id), song_entry(present.id), song_entry(gone) }));
    library.services.push(
        service("s3 scripture", model::Date { 2025, 1, 7 }, { model::ServiceEntry { model::ScriptureEntry {} } }));
    library.services.push(service("s4 headings", model::Date { 2025, 1, 6 }, { heading }));
    library.services.push(service("s5 one song", model::Date { 2025, 1, 5 }, { song_entry(present.id) }));
    library.decks.push(deck("d1", 1));
    library.decks.push(deck("d2", 0));
    library.media_items.push(clip("m1", 3'599'999));
    library.media_items.push(clip("m2", 3'600'000));
    library.media_items.push(clip("m3", 61'000));
    library.media_items.push(clip("m4", 59'999));
    library.media_items.push(clip("m5", std::nullopt));

    std::vector<std::pair<std::string, std::string>> details;
    for (const LibraryRow& row : *library.rows())
        details.emplace_back(row.title, row.detail);
    // Decks read 1 slide and 0 slides, and authors are joined with a comma and a space. Headers
    // are not counted: three present songs read 3 songs, one missing song turns the count into 3
    // items, a scripture entry counts as an item, and headers alone give an empty line. Durations
    // are cut to whole seconds: 3'599'999 ms shows 59:59, an hour shows 1:00:00, and 61'000 ms
    // shows 1:01.
    EXPECT_EQ(details, (std::vector<std::pair<std::string, std::string>> {
                           { "d1", "1 slide" },
                           { "d2", "0 slides" },
                           { "Present", "Ann, Bo" },
                           { "s1 songs", "3 songs" },
                           { "s2 missing", "3 items" },
                           { "s3 scripture", "1 item" },
                           { "s4 headings", "" },
                           { "s5 one song", "1 song" },
                           { "m1", "59:59" },
                           { "m2", "1:00:00" },
                           { "m3", "1:01" },
                           { "m4", "0:59" },
                           { "m5", "" },
                       }));
}

TEST_F(LibraryRowsTest, Search)
{
    Library library;
    library.songs.push(song("Holy Night", { "Stille natt", "Sleep in heavenly PEACE" }, { "Gruber" }));
    library.songs.push(song("\xC3\x89l\xC3\xA9vation", { "line" })); // Élévation
    library.decks.push(deck("Notices", 2, "Bring a Lantern"));
    library.services.push(service("Lantern evening", std::nullopt, {}));
    library.media_items.push(clip("Peaceful intro", std::nullopt));

    struct Case {
        std::string search;
        std::vector<std::string> titles;
    };
    // Matching works on lowercased text: lyrics, deck notes, service names and clip titles are
    // searched, but authors are not. The query is trimmed and its line breaks become spaces. Each
    // lyric line is matched on its own, so a query cannot span two lines. A blank query lists
    // every row.
    const std::vector<Case> cases {
        { "peace", { "Holy Night", "Peaceful intro" } },         // lyrics in capitals, a clip's title
        { "gruber", {} },                                        // authors are not searched
        { "lantern", { "Notices", "Lantern evening" } },         // deck notes, service name
        { "\xC3\x89L\xC3\x89VATION", { "\xC3\x89l\xC3\xA9vation" } }, // accented capitals lowercased
        { "elevation", {} },                                     // accents are not folded
        { "  stille\nnatt  ", { "Holy Night" } },                // two lines join with a space ...
        { " natt\nsleep ", {} },                                 // ... and never match across lines
        { " heavenly\npeace ", { "Holy Night" } },
        { "   ", { "Holy Night", "Notices", "\xC3\x89l\xC3\xA9vation", "Lantern evening", "Peaceful intro" } },
    };
    for (const Case& test : cases) {
        library.search = test.search;
        EXPECT_EQ(library.titles(), test.titles) << test.search;
    }
}

TEST_F(LibraryRowsTest, SameSharedListWhenNothingChanged)
{
    Library library;
    library.songs.push(song("One", { "alpha" }));
    library.decks.push(deck("Deck", 1));

    const LibraryRows all = library.rows();
    // With nothing changed the same shared list comes back, and the empty query's list is the
    // cache's base rows.
    EXPECT_EQ(library.rows().get(), all.get());
    EXPECT_EQ(library.cache.base->rows.get(), all.get()); // the empty query hands out the base list

    library.search = "alpha";
    const LibraryRows found = library.rows();
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(library.rows().get(), found.get());
    // The deck's search text is held by address to show that it survives the song edit below.
    const std::string* deck_text = &library.cache.deck_hays->texts[0];

    // Editing a song rebuilds the rows and that song's search text only.
    library.songs.get_mut(library.songs.list()[0].id)->sections[0].lines = { "beta" };
    // The song now reads beta, so the search for alpha is rebuilt and finds nothing.
    EXPECT_TRUE(library.rows()->empty());
    EXPECT_EQ(&library.cache.deck_hays->texts[0], deck_text);
    library.search = "beta";
    EXPECT_EQ(library.titles(), std::vector<std::string> { "One" });

    // A search change alone keeps the base rows.
    const LibraryRows base = library.cache.base->rows;
    library.search = "";
    // When only the query changed, clearing it hands out the base list that was already built.
    EXPECT_EQ(library.rows().get(), base.get());
}

TEST_F(LibraryRowsTest, InboxAndLanguageRebuildTheRows)
{
    Library library;
    const model::Deck notices = deck("Notices", 3);
    library.decks.push(notices);
    const LibraryRows english = library.rows();
    EXPECT_EQ((*english)[0].detail, "3 slides");
    EXPECT_FALSE((*english)[0].from_inbox);

    library.inbox = { notices.id };
    // Listing the deck in the inbox rebuilds the rows with from_inbox set.
    EXPECT_TRUE((*library.rows())[0].from_inbox);

    i18n::set_current_language(i18n::Lang::Nb);
    const LibraryRows norwegian = library.rows();
    // After the switch, the second line is the Norwegian slide count text filled with 3, which
    // differs from the English text.
    EXPECT_EQ((*norwegian)[0].detail,
              i18n::fill(i18n::t_in(i18n::Lang::Nb, "grid.slide_count"), { { "count", "3" } }));
    EXPECT_NE((*norwegian)[0].detail, "3 slides");
}

}
}
