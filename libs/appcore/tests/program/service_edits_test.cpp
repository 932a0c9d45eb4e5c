/*
 * Checks edits to a service: duplicating a dated service into a new one, choosing which service to
 * duplicate, setting entry notes and song arrangements, and changing the date. Each edit function
 * returns whether the service actually changed, and the tests check that bool as closely as the
 * resulting fields.
 */
#include "kelvra/appcore/program/service_edits.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include "in_english.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::program {
namespace {

class ServiceEdits : public testing::InEnglish { };

// Builds a service with a fresh id and the given number of heading entries.
model::Service dated(std::string name, std::optional<model::Date> date, std::size_t entries)
{
    model::Service service;
    service.id = model::ItemId::generate();
    service.name = std::move(name);
    service.date = date;
    for (std::size_t at = 0; at < entries; ++at)
        service.entries.push_back({ model::HeaderEntry { "h" } });
    return service;
}

TEST_F(ServiceEdits, DuplicatesForTheWeekAfter)
{
    // Today is Wednesday 12 March. The source from Sunday 9 March therefore moves on one week to
    // 16 March, the first such date not before today.
    const model::Date today { 2025, 3, 12 };
    struct Case {
        std::string name;
        std::string copied;
    };
    // A name that is the source's date title, or the default name, becomes the new date's title;
    // any other name is kept.
    const Case cases[] {
        { "Sunday, March 9", "Sunday, March 16" },
        { "New Service", "Sunday, March 16" },
        { "Easter", "Easter" },
    };
    for (const Case& one : cases) {
        model::Service source = dated(one.name, model::Date { 2025, 3, 9 }, 0);
        model::ScriptureEntry passage;
        passage.translation = "KJV";
        passage.text = model::StoredScripture {};
        passage.notes.stage = "read slowly";
        // The notes on the item and the scripture entry, and the stored scripture text, are set so
        // the copy can be seen to drop them.
        source.entries = { { model::HeaderEntry { "Start" } },
                           { model::ItemEntry { model::ItemId::generate(), std::nullopt, std::nullopt,
                                                { "op", "stage", {} } } },
                           { passage } };
        model::Service target = dated("x", std::nullopt, 0);
        duplicate_into(target, source, today);
        EXPECT_EQ(target.name, one.copied);
        EXPECT_EQ(target.date, (model::Date { 2025, 3, 16 }));
        EXPECT_EQ(target.duplicated_from, (model::Date { 2025, 3, 9 }));
        ASSERT_EQ(target.entries.size(), 3u);
        EXPECT_EQ(std::get<model::HeaderEntry>(target.entries[0].value).title, "Start");
        // The copy keeps the entries and their order but clears every note and the stored passage
        // text.
        EXPECT_TRUE(std::get<model::ItemEntry>(target.entries[1].value).notes.is_blank());
        EXPECT_FALSE(std::get<model::ScriptureEntry>(target.entries[2].value).text);
        EXPECT_TRUE(std::get<model::ScriptureEntry>(target.entries[2].value).notes.is_blank());
    }
}

TEST_F(ServiceEdits, TheSourceIsTheLatestServiceWithEntries)
{
    // The latest dated service with at least one entry wins. The 2026 one has no entries and is
    // skipped, and between the two from 2 February the cases expect the later-listed one. An
    // undated service is picked only when nothing dated qualifies.
    const std::vector<model::Service> services {
        dated("undated", std::nullopt, 2),  dated("early", model::Date { 2025, 1, 5 }, 1),
        dated("late", model::Date { 2025, 2, 2 }, 1), dated("late too", model::Date { 2025, 2, 2 }, 3),
        dated("empty", model::Date { 2026, 1, 1 }, 0),
    };
    EXPECT_EQ(duplicate_source(services)->name, "late too");
    EXPECT_EQ(duplicate_source(std::span(services).first(1))->name, "undated");
    // A lone empty service gives no source at all.
    EXPECT_FALSE(duplicate_source(std::span(services).last(1)));
}

TEST_F(ServiceEdits, NotesAreTrimmedAtTheEndOnly)
{
    model::Service service = dated("s", std::nullopt, 1);
    service.entries.push_back({ model::ItemEntry { model::ItemId::generate(), std::nullopt, std::nullopt, {} } });
    service.entries.push_back({ model::MediaEntry {} });
    const model::SectionId verse = model::SectionId::generate();
    // Index 0 is a heading and 5 is out of range, so both are refused.
    EXPECT_FALSE(set_entry_note(service, 0, NoteField::stage(), "x"));
    EXPECT_FALSE(set_entry_note(service, 5, NoteField::stage(), "x"));
    // Only trailing whitespace is trimmed; leading spaces stay. Writing the same text again
    // reports no change.
    EXPECT_TRUE(set_entry_note(service, 1, NoteField::stage(), "  look up \n"));
    EXPECT_EQ(std::get<model::ItemEntry>(service.entries[1].value).notes.stage, "  look up");
    EXPECT_FALSE(set_entry_note(service, 1, NoteField::stage(), "  look up"));
    EXPECT_TRUE(set_entry_note(service, 1, NoteField::of_section(verse), "softly"));
    // Section notes apply only to song item entries, while the operator note also takes a media
    // entry.
    EXPECT_FALSE(set_entry_note(service, 2, NoteField::of_section(verse), "softly")); // songs only
    EXPECT_TRUE(set_entry_note(service, 2, NoteField::operator_note(), "fade"));
}

TEST_F(ServiceEdits, EntryOrdersReduceToTheSongsSections)
{
    model::Song song = model::Song::create({});
    for (const char* label : { "A", "B", "C" }) {
        model::Section one;
        one.id = model::SectionId::generate();
        one.label = label;
        song.sections.push_back(one);
    }
    const model::SectionId a = song.sections[0].id;
    const model::SectionId c = song.sections[2].id;
    model::Service service = dated("s", std::nullopt, 1);
    service.entries.push_back({ model::ItemEntry { song.id, std::nullopt, std::nullopt, {} } });
    const auto override_of = [&] { return std::get<model::ItemEntry>(service.entries[1].value).arrangement_override; };
    using Ids = std::optional<std::vector<model::SectionId>>;
    // Ids not in the song are dropped, and the rest keep their order.
    EXPECT_TRUE(set_entry_arrangement(service, 1, Ids { { c, model::SectionId::generate(), a } }, song));
    EXPECT_EQ(override_of(), (Ids { { c, a } }));
    // An override equal to the song's own arrangement is stored as none.
    EXPECT_TRUE(set_entry_arrangement(service, 1, song.effective_arrangement(), song));
    EXPECT_FALSE(override_of());
    // An order left empty after dropping unknown ids is refused. So are non-item entries and a
    // song whose id differs from the entry's.
    EXPECT_FALSE(set_entry_arrangement(service, 1, Ids { { model::SectionId::generate() } }, song));
    EXPECT_FALSE(set_entry_arrangement(service, 0, Ids { { a } }, song)); // a heading
    model::Song stranger = song;
    stranger.id = model::ItemId::generate();
    EXPECT_FALSE(set_entry_arrangement(service, 1, Ids { { a } }, stranger));
}

TEST_F(ServiceEdits, DatesMoveDateNames)
{
    model::Service named = dated("Sunday, March 9", model::Date { 2025, 3, 9 }, 0);
    // Setting the same date is no change. A name that is the date title follows the new date,
    // clearing the date keeps the name, and a custom name is not rewritten.
    EXPECT_FALSE(set_date(named, model::Date { 2025, 3, 9 }));
    EXPECT_TRUE(set_date(named, model::Date { 2025, 3, 16 }));
    EXPECT_EQ(named.name, "Sunday, March 16");
    EXPECT_TRUE(set_date(named, std::nullopt));
    EXPECT_EQ(named.name, "Sunday, March 16");
    EXPECT_FALSE(set_date(named, std::nullopt));
    model::Service own = dated("Easter", model::Date { 2025, 3, 9 }, 0);
    EXPECT_TRUE(set_date(own, model::Date { 2025, 4, 20 }));
    EXPECT_EQ(own.name, "Easter");
}

}
}
