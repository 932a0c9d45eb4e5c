/*
 * Tests the service record: a dated list of entries of five kinds tagged by a "type" key, and the
 * notes an entry may carry. A full fixture must read and write back byte for byte. Bare texts show
 * which keys default and how each is written, and array forms show how many leading elements each
 * kind needs. Faulty entries show that one bad entry fails the whole service with the reader's
 * message and position. The last tests cover EntryNotes: joining trimmed notes that are not blank
 * into stage text, and setting, replacing and removing a section's note.
 */
#include "kelvra/model/service.hpp"

#include "record_testing.hpp"

#include <gtest/gtest.h>

namespace kelvra::model {
namespace {

using record_testing::compact;
using record_testing::error_of;
using record_testing::fixture;
using record_testing::read_ok;

// The ids differ only in their last hex digit, so section('1') and section('2') are distinct while
// a repeated character gives equal ids.
SectionId section(char last)
{
    return SectionId { *parse_uuid(std::string("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d500") + last) };
}

constexpr std::string_view id_text = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";

// A service holding one entry given as JSON text.
std::string service_with(std::string_view entry)
{
    // The text before the entry is 85 characters long, so an error at the entry's n-th character
    // reports column 85 + n: a bare 7 fails at 86, and null at 89.
    return R"({"schema": 3, "id": ")" + std::string(id_text) + R"(", "name": "S", "entries": [)" + std::string(entry)
        + "]}";
}

// The compact text of the single entry of a service read from service_with.
std::string entry_written(std::string_view entry)
{
    const auto service = read_ok<Service>(service_with(entry));
    // Any count other than one gives "no entry", which shows up as a failed comparison instead of
    // an access past the end.
    return service.entries.size() == 1 ? compact(service.entries[0]) : "no entry";
}

TEST(Service, FileWithEveryKindOfEntryReadsAndWritesBackByteForByte)
{
    const std::string text = fixture("service_full.json");
    const auto service = json::read_text<Service>(text);
    ASSERT_TRUE(service) << service.error().text();
    // Byte-for-byte equality also requires the fixture to already be in the writer's key order and
    // indent.
    EXPECT_EQ(*json::write_text(*service), text);

    EXPECT_EQ(service->date, (Date { 2026, 12, 20 }));
    EXPECT_EQ(service->duplicated_from, (Date { 2025, 12, 21 }));
    ASSERT_EQ(service->entries.size(), 7u);
    EXPECT_EQ(std::get<HeaderEntry>(service->entries[0].value).title, "Innledning");
    const auto& song = std::get<ItemEntry>(service->entries[1].value);
    EXPECT_EQ(song.arrangement_override, (std::vector<SectionId> { section('1'), section('2'), section('1') }));
    // A note of only spaces is kept exactly as read; the reader does not trim.
    EXPECT_EQ(song.notes.operator_note, "  ");
    // at() fails the test with an exception if the second section note is missing, instead of
    // reading past the end.
    EXPECT_EQ(song.notes.sections.at(1).note, "");
    const auto& scripture = std::get<ScriptureEntry>(service->entries[3].value);
    EXPECT_EQ(scripture.ranges.at(1), (ScriptureRange { "Ps", { 23, std::nullopt }, { 23, std::nullopt } }));
    EXPECT_EQ(scripture.text->fetched, (Date { 2026, 12, 1 }));
    const auto& media = std::get<MediaEntry>(service->entries[6].value);
    EXPECT_EQ(media.cue.end_action, EndAction::HoldLastFrame);
    EXPECT_FALSE(media.cue.play_under_slides);

    // Reading what was written gives an equal service.
    EXPECT_EQ(read_ok<Service>(*json::write_text(*service)), *service);
}

TEST(Service, LeftOutKeysTakeTheirDefaultsAndAreWrittenAsTheFormSays)
{
    // Schema 2 is kept on reading, while the upper-case id reads as the same id.
    const auto bare = read_ok<Service>(R"({"schema": 2, "id": "6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001", "name": "S", "entries": []})");
    EXPECT_EQ(bare.schema, 2u);
    EXPECT_FALSE(bare.date);
    // The writer puts out schema 3 and the id in lower case. The absent date is written as null,
    // while the absent duplicated_from is left out, so the two optional dates are written
    // differently.
    EXPECT_EQ(compact(bare), R"({"schema":3,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","name":"S","date":null,"entries":[]})");
    EXPECT_EQ(read_ok<Service>(R"({"schema": 2, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "name": "S",
                                   "date": null, "duplicated_from": null, "entries": []})"),
              bare);

    struct Case {
        const char* entry;
        const char* written;
    };
    // Besides blank notes, the cases show that absent overrides of an item are written as null, a
    // null scripture text is left out, and a missing media cue is filled with its defaults and
    // written in full.
    const Case cases[] = {
        // Notes that are blank once trimmed are left out, and their spaces lost.
        { R"({"type": "presentation", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005", "notes": {"operator": "  ", "stage": " \n"}})",
          R"({"type":"presentation","item":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005"})" },
        { R"({"type": "presentation", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005", "notes": {"operator": "  ", "stage": "x"}})",
          R"({"type":"presentation","item":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005","notes":{"operator":"  ","stage":"x"}})" },
        { R"({"type": "item", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002"})",
          R"({"type":"item","item":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002","arrangement_override":null,"theme_override":null})" },
        { R"({"type": "scripture", "translation": "KJV", "ranges": [], "text": null})",
          R"({"type":"scripture","translation":"KJV","ranges":[]})" },
        { R"({"type": "media", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006"})",
          R"({"type":"media","item":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006","cue":{"end_action":"stop","start_ms":0,)"
          R"("end_ms":null,"volume":100,"fade_in_ms":0,"fade_out_ms":0,"play_under_slides":true}})" },
        // "type" may stand anywhere; keys no kind names are dropped.
        { R"({"title": "Preken", "comment": {"a": [1]}, "type": "header"})", R"({"type":"header","title":"Preken"})" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry_written(c.entry), c.written) << c.entry;

    // Reading keeps the blank operator note; only writing drops it, so after a write and a read
    // the notes are back to empty EntryNotes.
    const auto blank = read_ok<Service>(service_with(cases[0].entry));
    EXPECT_EQ(std::get<PresentationEntry>(blank.entries[0].value).notes.operator_note, "  ");
    const auto saved_and_loaded = read_ok<Service>(*json::write_text(blank));
    EXPECT_EQ(std::get<PresentationEntry>(saved_and_loaded.entries[0].value).notes, EntryNotes {});
}

TEST(Service, ArrayFormsReadWithTheirMinimumLengths)
{
    // The service array holds schema, id, name, date and entries, and the missing duplicated_from
    // reads as none. An item entry array holds item, arrangement, theme and then notes as
    // operator, stage and section notes.
    const auto service = read_ok<Service>(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "S", "2026-12-20",
        [["header", "H"], ["item", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002", null, null, [" ", "", [["6b1f0c52-3a7e-4d19-9c01-5e0a2b7d5001", "n"]]]],
         ["scripture", "KJV", [["John", [3, 16], [3, 16]]]], ["presentation", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005"],
         ["media", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006"]]])");
    ASSERT_EQ(service.entries.size(), 5u);
    EXPECT_FALSE(service.duplicated_from);
    const auto& song = std::get<ItemEntry>(service.entries[1].value);
    EXPECT_EQ(song.notes.operator_note, " ");
    EXPECT_EQ(song.notes.sections, (std::vector<SectionNote> { { section('1'), "n" } }));
    EXPECT_EQ(std::get<ScriptureEntry>(service.entries[2].value).ranges.at(0).book, "John");
    // A media entry without a cue element takes the default cue settings.
    EXPECT_EQ(std::get<MediaEntry>(service.entries[4].value).cue, MediaCueSettings {});

    struct Case {
        const char* entry;
        const char* error;
    };
    // Each message gives the kind's full field count, not the minimum that the valid forms above
    // show, so the count says nothing about how few elements would pass. Five elements for media
    // are too many and fail as well. An empty array lacks the tag, and a number cannot name a
    // kind.
    const Case cases[] = {
        { R"(["header"])", "invalid length 0, expected struct variant ServiceEntry::Header with 1 element at line 1 column 95" },
        { R"(["item"])", "invalid length 0, expected struct variant ServiceEntry::Item with 4 elements at line 1 column 93" },
        { R"(["scripture", "KJV"])",
          "invalid length 1, expected struct variant ServiceEntry::Scripture with 4 elements at line 1 column 105" },
        { R"(["presentation"])",
          "invalid length 0, expected struct variant ServiceEntry::Presentation with 2 elements at line 1 column 101" },
        { R"(["media", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006", {}, {}, 1])",
          "invalid length 4, expected struct variant ServiceEntry::Media with 3 elements at line 1 column 145" },
        { R"(["presentation", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005", ["", "", [["6b1f0c52-3a7e-4d19-9c01-5e0a2b7d5001"]]]])",
          "invalid length 1, expected struct SectionNote with 2 elements at line 1 column 192" },
        { "[]", "missing field `type` at line 1 column 87" },
        { R"([1])", "invalid type: integer `1`, expected variant identifier at line 1 column 87" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of<Service>(service_with(c.entry)), c.error) << c.entry;
    // Four elements stop before entries, which has no default.
    EXPECT_EQ(error_of<Service>(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "S", null])"),
              "invalid length 4, expected struct Service with 6 elements at line 1 column 54");
}

TEST(Service, FaultyEntriesFailTheWholeService)
{
    struct Case {
        const char* entry;
        const char* error;
    };
    // The tag matches case-sensitively, so "Item" fails. A string, null or number entry fails as
    // no tagged object. notes, cue and arrangement_override may be left out but not given a wrong
    // type, including null for notes.
    const Case cases[] = {
        { R"({"type": "song", "title": "x"})",
          "unknown variant `song`, expected one of `header`, `item`, `scripture`, `presentation`, `media` at line 1 column 100" },
        { R"({"type": "Item", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002"})",
          "unknown variant `Item`, expected one of `header`, `item`, `scripture`, `presentation`, `media` at line 1 column 100" },
        { R"({"title": "x"})", "missing field `type` at line 1 column 99" },
        { R"({"type": "header", "type": "header", "title": "x"})", "duplicate field `type` at line 1 column 110" },
        { R"({"type": "header"})", "missing field `title` at line 1 column 103" },
        { R"("header")", "invalid type: string \"header\", expected internally tagged enum ServiceEntry at line 1 column 93" },
        { "null", "invalid type: null, expected internally tagged enum ServiceEntry at line 1 column 89" },
        { "7", "invalid type: integer `7`, expected internally tagged enum ServiceEntry at line 1 column 86" },
        { R"({"type": "presentation", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005", "notes": null})",
          "invalid type: null, expected struct EntryNotes at line 1 column 171" },
        { R"({"type": "media", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006", "cue": "loop"})",
          "invalid type: string \"loop\", expected struct MediaCueSettings at line 1 column 164" },
        { R"({"type": "item", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002", "arrangement_override": "all"})",
          "invalid type: string \"all\", expected a sequence at line 1 column 179" },
        { R"({"type": "scripture", "translation": "KJV"})", "missing field `ranges` at line 1 column 128" },
        { R"({"type": "presentation", "item": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005", "notes": {"sections": [{"note": "n"}]}})",
          "missing field `section` at line 1 column 194" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of<Service>(service_with(c.entry)), c.error) << c.entry;

    const std::string head = R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "name": "S", )";
    // Day 32 is out of range, while a dotted day-first date fails on its characters.
    EXPECT_EQ(error_of<Service>(head + R"("date": "2026-12-32", "entries": []})"),
              "input is out of range at line 1 column 93");
    EXPECT_EQ(error_of<Service>(head + R"("duplicated_from": "20.12.2026", "entries": []})"),
              "input contains invalid characters at line 1 column 104");
    // entries and schema are required even though the writer puts out its own schema.
    EXPECT_EQ(error_of<Service>(head + R"("date": null})"), "missing field `entries` at line 1 column 86");
    EXPECT_EQ(error_of<Service>(R"({"id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "name": "S", "entries": []})"),
              "missing field `schema` at line 1 column 74");
}

// stage_text joins, in this order, the given text, the note of the given section and the stage
// note, each trimmed, dropping blank ones and putting a blank line between. ("  A  ", section 1)
// gives "A" then "B", so "A\n\nB". Only the first note for a section is used: section 2's blank
// first note hides "later", giving none. A section with no note adds nothing.
TEST(Service, StageTextJoinsTheTrimmedNotesThatAreNotBlank)
{
    EntryNotes notes;
    notes.sections = { { section('1'), "B" }, { section('2'), "  " }, { section('2'), "later" } };
    EXPECT_EQ(notes.stage_text("  A  ", section('1')), "A\n\nB");
    EXPECT_EQ(notes.stage_text(std::nullopt, section('2')), std::nullopt);
    EXPECT_EQ(notes.stage_text(std::nullopt, section('3')), std::nullopt);

    // When every part is blank the result is none rather than an empty string.
    notes.stage = "   ";
    EXPECT_EQ(notes.stage_text(std::nullopt, std::nullopt), std::nullopt);
    // The leading ideographic space is trimmed too, and the operator note never reaches the stage
    // text.
    notes.stage = "\u3000Pray\n";
    notes.operator_note = "never on stage";
    EXPECT_EQ(notes.stage_text("own", section('1')), "own\n\nB\n\nPray");
    EXPECT_EQ(notes.stage_text(" ", section('2')), "Pray");
}

TEST(Service, SectionNotesAreSetReplacedAndRemoved)
{
    EntryNotes notes;
    // Setting a blank note removes the section's note instead of storing it, so the notes stay
    // blank.
    notes.set_section(section('1'), "   ");
    EXPECT_TRUE(notes.sections.empty());
    EXPECT_TRUE(notes.is_blank());

    // The note is stored untrimmed; trimming happens only in stage_text.
    notes.set_section(section('1'), "  x  ");
    notes.set_section(section('2'), "y");
    EXPECT_EQ(notes.sections, (std::vector<SectionNote> { { section('1'), "  x  " }, { section('2'), "y" } }));
    EXPECT_EQ(notes.stage_text(std::nullopt, section('1')), "x");
    EXPECT_FALSE(notes.is_blank());

    // Replacing keeps the note in its place at the front.
    notes.set_section(section('1'), "z");
    EXPECT_EQ(notes.sections.front(), (SectionNote { section('1'), "z" }));

    // A duplicate pushed directly is also removed: a blank set drops every note for that section.
    notes.sections.push_back({ section('1'), "again" });
    notes.set_section(section('1'), "\t");
    EXPECT_EQ(notes.sections, (std::vector<SectionNote> { { section('2'), "y" } }));
}

TEST(Service, EntriesCompareExactly)
{
    // Equality compares stored text exactly, so a trailing space makes two notes differ.
    EntryNotes spaced;
    spaced.stage = "x ";
    EntryNotes plain;
    plain.stage = "x";
    const ItemId item = ItemId::generate();
    EXPECT_NE((ServiceEntry { PresentationEntry { item, spaced } }), (ServiceEntry { PresentationEntry { item, plain } }));
    EXPECT_EQ((ServiceEntry { PresentationEntry { item, plain } }), (ServiceEntry { PresentationEntry { item, plain } }));
    // An absent arrangement override and an empty one are different values.
    EXPECT_NE((ServiceEntry { ItemEntry { item, std::nullopt, std::nullopt, {} } }),
              (ServiceEntry { ItemEntry { item, std::vector<SectionId> {}, std::nullopt, {} } }));
    // Entries of different kinds differ even when they point at the same item.
    EXPECT_NE((ServiceEntry { PresentationEntry { item, {} } }), (ServiceEntry { MediaEntry { item, {}, {} } }));
}

}
}
