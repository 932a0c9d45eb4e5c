/*
 * Builds program views from a service and its resolved library items, and checks what each row
 * shows: slide counts, estimated seconds, readiness, section chips, theme names and the summary
 * texts. The ProgramViews fixture keeps service entries and display rows in step, one pair per add
 * call, and fills item tables and themes. Its view method then passes all of it to program_view as
 * one ProgramInput. Statuses keyed by row index act as the run sheet's verdicts and override the
 * readiness the view works out itself.
 */
#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/program/program_view.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include "in_english.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::appcore::program {
namespace {

// Every call makes a fresh section id, so two sections with the same label still differ.
model::Section section(std::string label, std::vector<std::string> lines)
{
    model::Section made;
    made.id = model::SectionId::generate();
    made.label = std::move(label);
    made.lines = std::move(lines);
    return made;
}

// Three sections of two lines: three slides at two lines a slide.
model::Song song_of(std::vector<model::Section> sections)
{
    model::Song song = model::Song::create(model::SongMeta { "Song", {}, {}, {}, {}, {} });
    song.sections = std::move(sections);
    return song;
}

// Builds a deck with the given number of empty slides. missing_fonts marks one font as missing so
// that readiness can report it.
model::Deck deck_of(std::size_t slides, bool missing_fonts)
{
    model::Deck deck;
    deck.id = model::ItemId::generate();
    deck.slides.resize(slides);
    if (missing_fonts)
        deck.missing_fonts = { "Gill Sans" };
    return deck;
}

// The duration is in milliseconds; no value leaves the length unknown.
model::MediaItem clip(std::optional<std::uint64_t> ms)
{
    model::MediaItem item;
    item.id = model::ItemId::generate();
    item.duration_ms = ms;
    return item;
}

// Points an entry at a library item with no arrangement override, no theme override and empty
// notes.
model::ServiceEntry item_entry(const model::ItemId& id)
{
    return { model::ItemEntry { id, std::nullopt, std::nullopt, {} } };
}

class ProgramViews : public testing::InEnglish {
protected:
    // Entries and rows share an index, so the n-th add describes row n. Every row carries the
    // fixed detail text, so tests can see whether the view passes it on.
    void add(model::ServiceEntry entry, EntryKind kind, std::string title = "row")
    {
        service.entries.push_back(std::move(entry));
        rows.push_back(EntryRow { std::move(title), "detail", std::nullopt, std::nullopt, std::nullopt, false, false, false, kind });
    }

    ProgramView view()
    {
        service.id = model::ItemId::generate();
        return program_view(ProgramInput { service, rows, songs, decks, presentations, media, themes, default_theme,
                                           statuses, false, {} });
    }

    model::Service service;
    std::vector<EntryRow> rows;
    SongItems songs;
    Items<model::Deck> decks;
    Items<model::Presentation> presentations;
    Items<model::MediaItem> media;
    std::vector<model::Theme> themes;
    std::optional<model::ItemId> default_theme;
    std::vector<std::pair<std::size_t, Readiness>> statuses;

};

TEST_F(ProgramViews, EstimatesAndReadinessByKind)
{
    // Slide counts assume two lines a slide: sections of 2, 2 and 1 lines give 3 slides, which at
    // 30 seconds a slide is 90 seconds. Decks count 20 seconds a slide, so 10 slides give 200
    // seconds.
    const model::Song song = song_of({ section("V1", { "a", "b" }), section("C", { "c", "d" }), section("V2", { "e" }) });
    const model::Song empty = song_of({ section("V1", {}) });
    const model::Deck slides = deck_of(10, false);
    const model::Deck fonts = deck_of(4, true);
    const model::Deck bare = deck_of(0, true);
    const model::MediaItem long_clip = clip(61001);
    const model::MediaItem exact = clip(61000);
    songs.push(song);
    songs.push(empty);
    decks.push(slides);
    decks.push(fonts);
    decks.push(bare);
    media.push(long_clip);
    media.push(exact);

    struct Case {
        model::ServiceEntry entry;
        EntryKind kind;
        std::optional<std::uint64_t> slides;
        std::uint64_t seconds;
        Readiness readiness;
    };
    const model::ServiceEntry scripture { model::ScriptureEntry {} };
    const auto media_entry = [](const model::ItemId& id) {
        return model::ServiceEntry { model::MediaEntry { id, {}, {} } };
    };
    // A deck with no slides reports NoSlides even though its fonts are also missing. Media
    // durations round up to whole seconds: 61001 ms becomes 62 and 61000 ms becomes 61. An unknown
    // media or presentation id gives zero seconds yet stays Ready. An item entry that resolves to
    // nothing is FileMissing.
    const Case cases[] {
        { item_entry(song.id), EntryKind::Song, 3, 90, Readiness::Ready },
        { item_entry(empty.id), EntryKind::Song, 0, 0, Readiness::NoText },
        { item_entry(slides.id), EntryKind::Deck, 10, 200, Readiness::Ready },
        { item_entry(fonts.id), EntryKind::Deck, 4, 80, Readiness::FontMissing },
        { item_entry(bare.id), EntryKind::Deck, 0, 0, Readiness::NoSlides },
        { scripture, EntryKind::Scripture, std::nullopt, 90, Readiness::Ready },
        { media_entry(long_clip.id), EntryKind::Video, std::nullopt, 62, Readiness::Ready },
        { media_entry(exact.id), EntryKind::Audio, std::nullopt, 61, Readiness::Ready },
        { media_entry(model::ItemId::generate()), EntryKind::Video, std::nullopt, 0, Readiness::Ready },
        { item_entry(model::ItemId::generate()), EntryKind::Missing, std::nullopt, 0, Readiness::FileMissing },
        { model::ServiceEntry { model::PresentationEntry { model::ItemId::generate(), {} } }, EntryKind::Presentation,
          std::nullopt, 0, Readiness::Ready },
    };
    for (const Case& one : cases)
        add(one.entry, one.kind);
    const ProgramView shown = view();
    ASSERT_EQ(shown.rows.size(), std::size(cases));
    std::uint64_t seconds = 0;
    for (std::size_t at = 0; at < shown.rows.size(); ++at) {
        EXPECT_EQ(shown.rows[at].slides, cases[at].slides) << at;
        EXPECT_EQ(shown.rows[at].duration_secs, cases[at].seconds) << at;
        EXPECT_EQ(shown.rows[at].readiness, cases[at].readiness) << at;
        seconds += cases[at].seconds;
    }
    // Row 9 is the item entry whose id is in no table.
    EXPECT_TRUE(shown.rows[9].missing);
    EXPECT_EQ(shown.rows[9].missing_text, std::string("Missing from the library. Maybe deleted on another computer."));
    // The scripture row keeps the detail text from its EntryRow, while the song row's detail comes
    // back empty.
    EXPECT_EQ(shown.rows[5].detail, std::string("detail"));
    EXPECT_FALSE(shown.rows[0].detail);
    EXPECT_EQ(shown.entry_count, 11u);
    // Seven rows are Ready. The summary counts 3 + 0 + 10 + 4 + 0 = 17 slides from songs and
    // decks, and the length label takes the summed 583 seconds.
    EXPECT_EQ(shown.ready_count, 7u);
    EXPECT_EQ(shown.summary, "11 items · about 17 slides");
    EXPECT_EQ(shown.length, length_label(seconds));
}

TEST_F(ProgramViews, RunSheetStatusesWinOverTheRowsOwn)
{
    const model::Song empty = song_of({ section("V1", {}) });
    songs.push(empty);
    add(item_entry(empty.id), EntryKind::Song);
    add(item_entry(model::ItemId::generate()), EntryKind::Missing);
    add(item_entry(model::ItemId::generate()), EntryKind::Missing);
    statuses = { { 1, Readiness::MissingVideo }, { 2, Readiness::Found } };
    const ProgramView shown = view();
    // No status is given for index 0, so the song keeps its own NoText.
    EXPECT_EQ(shown.rows[0].readiness, Readiness::NoText); // the run sheet lists nothing for it
    EXPECT_EQ(shown.rows[1].readiness, Readiness::MissingVideo);
    EXPECT_EQ(shown.rows[2].readiness, Readiness::Found);
    // Found counts as ready here; MissingVideo does not.
    EXPECT_EQ(shown.ready_count, 1u);
    EXPECT_EQ(readiness_label_key(Readiness::MissingVideo), "plan.status.missing_video");
    // Ready has no label key, so a ready row gets no status text.
    EXPECT_EQ(readiness_label_key(Readiness::Ready), std::nullopt);
}

TEST_F(ProgramViews, CountTexts)
{
    const model::Song song = song_of({ section("V1", { "a" }) });
    songs.push(song);
    struct Case {
        std::vector<EntryKind> kinds; // Song entries use the song, Missing a stranger
        std::string summary;
    };
    // Headings are left out of every count. A list of only songs says songs, and any other kind
    // makes it items. The slide part appears only when some row has a slide count, and the length
    // label is present exactly then.
    const Case cases[] {
        { { EntryKind::Heading }, "" },
        { { EntryKind::Song }, "1 song · about 1 slides" },
        { { EntryKind::Song, EntryKind::Heading, EntryKind::Song, EntryKind::Song }, "3 songs · about 3 slides" },
        { { EntryKind::Song, EntryKind::Song, EntryKind::Video }, "3 items · about 2 slides" },
        { { EntryKind::Song, EntryKind::Missing }, "2 items · about 1 slides" },
        { { EntryKind::Missing }, "1 item" },
    };
    for (const Case& one : cases) {
        service.entries.clear();
        rows.clear();
        for (EntryKind kind : one.kinds) {
            switch (kind) {
            case EntryKind::Heading: add({ model::HeaderEntry { "Start" } }, kind); break;
            case EntryKind::Song: add(item_entry(song.id), kind); break;
            // A default MediaEntry resolves to no media item, so it adds an item but no slides.
            case EntryKind::Video: add({ model::MediaEntry {} }, kind); break;
            default: add(item_entry(model::ItemId::generate()), kind); break;
            }
        }
        const ProgramView shown = view();
        EXPECT_EQ(shown.summary, one.summary);
        // Without a duplicated_from date, the subtitle is just the summary.
        EXPECT_EQ(shown.subtitle, one.summary);
        EXPECT_EQ(shown.length.has_value(), one.summary.find("slides") != std::string::npos);
    }
}

TEST_F(ProgramViews, SongRowsCarryChipsOrderAndTheme)
{
    model::Song song = song_of({ section("Verse 1", { "a", "b", "c" }), section("Chorus", { "d" }),
                                 section("Verse 2", { "e" }) });
    const model::SectionId v1 = song.sections[0].id;
    const model::SectionId chorus = song.sections[1].id;
    const model::SectionId v2 = song.sections[2].id;
    songs.push(song);
    model::Theme evening;
    evening.id = model::ItemId::generate();
    evening.name = "Evening";
    model::Theme morning;
    morning.id = model::ItemId::generate();
    morning.name = "Morning";
    themes = { evening, morning };
    default_theme = morning.id;
    service.duplicated_from = model::Date { 2025, 3, 9 };

    // Row 0 overrides both the order and the theme. Row 1 uses the song's own order and names a
    // theme that is in no list.
    add({ model::ItemEntry { song.id, std::vector { v1, chorus, v1 }, evening.id, {} } }, EntryKind::Song);
    add({ model::ItemEntry { song.id, std::nullopt, model::ItemId::generate(), {} } }, EntryKind::Song);
    const ProgramView shown = view();
    const ProgramRow& changed = shown.rows[0];
    // Chips abbreviate section labels, and the second V1 is marked because it takes the place of
    // Verse 2 in the song's own order. At two lines a slide this row is 2 + 1 + 2 = 5 slides and
    // row 1 is 2 + 1 + 1 = 4, hence 9 in the subtitle.
    EXPECT_EQ(changed.chips, (std::vector<ProgramChip> { { "V1", false }, { "C", false }, { "V1", true } }));
    EXPECT_TRUE(changed.order_changed);
    EXPECT_EQ(changed.order.size(), 3u);
    EXPECT_EQ(changed.sections, (std::vector<SectionChip> { { "Verse 1", v1 }, { "Chorus", chorus }, { "Verse 2", v2 } }));
    // sections and section_lines follow the song's own section order, not the override.
    EXPECT_EQ(changed.section_lines, (std::vector<std::uint64_t> { 3, 1, 1 }));
    EXPECT_TRUE(changed.theme_overridden);
    EXPECT_EQ(changed.theme_name, std::string("Evening"));
    const ProgramRow& own = shown.rows[1];
    EXPECT_FALSE(own.order_changed);
    // A theme override that matches no theme falls back to the default theme.
    EXPECT_EQ(own.theme_name, std::string("Morning")); // the override's theme is gone
    EXPECT_EQ(shown.duplicated_from, std::string("Duplicated from Sun, Mar 9"));
    // The duplicated-from text uses the short date form and leads the subtitle.
    EXPECT_EQ(shown.subtitle, "Duplicated from Sun, Mar 9 · 2 songs · about 9 slides");
}

TEST_F(ProgramViews, ChangedChipsMarkWhatLeavesTheCommonOrder)
{
    const model::SectionId a = model::SectionId::generate();
    const model::SectionId b = model::SectionId::generate();
    const model::SectionId c = model::SectionId::generate();
    const model::SectionId x = model::SectionId::generate();
    struct Case {
        std::vector<model::SectionId> before;
        std::vector<model::SectionId> after;
        std::vector<bool> changed;
    };
    // Each result has one flag per element of after. Reordering a, b to b, a marks only one of
    // them, dropping a repeated b marks nothing, and an empty after gives an empty list.
    const Case cases[] {
        { { a, b, c }, { a, x, c }, { false, true, false } },
        { { a, b, c }, { a, b, c }, { false, false, false } },
        { { a, b }, { b, a }, { false, true } },
        { {}, { a }, { true } },
        { { a, b, c }, {}, {} },
        { { a, b, a, b }, { a, b, b }, { false, false, false } },
    };
    for (const Case& one : cases)
        EXPECT_EQ(changed_chips(one.before, one.after), one.changed);
}

}
}
