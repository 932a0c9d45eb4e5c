/*
 * Tests the scripture records: a stored copy of a translation with its verses and fetch date,
 * positions that name a chapter and maybe a verse, and ranges from a start to an end position
 * within a named book. Each record reads from an object or from an array of its fields in order,
 * and writes back as an object. Malformed input is refused with the reader's message and the line
 * and column where reading stopped. The helpers read_ok, error_of and compact come from the shared
 * record test helpers.
 */
#include "kelvra/model/scripture.hpp"

#include "record_testing.hpp"

#include <gtest/gtest.h>

namespace kelvra::model {
namespace {

using record_testing::compact;
using record_testing::error_of;
using record_testing::read_ok;

TEST(Scripture, StoredCopyWritesPrettyAndReadsBack)
{
    const StoredScripture stored { "Norsk Bibel 88", "NB88", "nb", "© Norsk Bibel",
                                   { StoredVerse { "John", 3, 16, "For så har Gud elsket verden" } },
                                   Date { 2026, 12, 1 } };
    // The date is written as a year-month-day string with two-digit month and day.
    const std::string text = "{\n"
                             "  \"name\": \"Norsk Bibel 88\",\n"
                             "  \"abbrev\": \"NB88\",\n"
                             "  \"language\": \"nb\",\n"
                             "  \"copyright\": \"© Norsk Bibel\",\n"
                             "  \"verses\": [\n"
                             "    {\n"
                             "      \"book\": \"John\",\n"
                             "      \"chapter\": 3,\n"
                             "      \"verse\": 16,\n"
                             "      \"text\": \"For så har Gud elsket verden\"\n"
                             "    }\n"
                             "  ],\n"
                             "  \"fetched\": \"2026-12-01\"\n"
                             "}";
    EXPECT_EQ(*json::write_text(stored), text);
    EXPECT_EQ(read_ok<StoredScripture>(text), stored);
    // The array form nests in the same order: each verse is an array of book, chapter, verse and
    // text, and the date stays a string.
    EXPECT_EQ(read_ok<StoredScripture>(
                  R"(["Norsk Bibel 88", "NB88", "nb", "© Norsk Bibel", [["John", 3, 16, "For så har Gud elsket verden"]], "2026-12-01"])"),
              stored);
}

TEST(Scripture, PositionsWithoutVerseAreWholeChapters)
{
    const auto whole = read_ok<ScripturePosition>(R"({"chapter": 3})");
    // A missing verse reads as no verse, and it is then written as null rather than left out.
    EXPECT_EQ(whole, (ScripturePosition { 3, std::nullopt }));
    EXPECT_EQ(read_ok<ScripturePosition>(R"({"verse": null, "chapter": 3})"), whole);
    EXPECT_EQ(compact(whole), R"({"chapter":3,"verse":null})");
    // A two-element array gives the chapter, then the verse.
    EXPECT_EQ(read_ok<ScripturePosition>("[3, 16]"), (ScripturePosition { 3, 16 }));
    // Chapter 0 is accepted; the only limit shown is the u16 range.
    EXPECT_EQ(read_ok<ScripturePosition>(R"({"chapter": 0})").chapter, 0);
    // No verse and verse 0 are different values.
    EXPECT_NE(whole, (ScripturePosition { 3, 0 }));
    EXPECT_EQ(debug_string(whole), "ScripturePosition { chapter: 3, verse: None }");
    EXPECT_EQ(debug_string(ScripturePosition { 3, 16 }), "ScripturePosition { chapter: 3, verse: Some(16) }");
}

TEST(Scripture, RangesKeepWhatTheyAreGivenAndDropUnknownKeys)
{
    const auto range = read_ok<ScriptureRange>(
        R"({"label": {"x": 1}, "book": "john", "start": {"chapter": 5, "verse": 9}, "end": [2, null]})");
    EXPECT_EQ(range, (ScriptureRange { "john", { 5, 9 }, { 2, std::nullopt } }));
    EXPECT_EQ(compact(range), R"({"book":"john","start":{"chapter":5,"verse":9},"end":{"chapter":2,"verse":null}})");
    // The book name is kept as given, with no check and no change of case.
    EXPECT_EQ(read_ok<ScriptureRange>(R"(["Xyz", [1, 1], [1, 2]])").book, "Xyz");

    // An empty list of ranges reads and writes as an empty array.
    const auto passage = read_ok<std::vector<ScriptureRange>>("[]");
    EXPECT_TRUE(passage.empty());
    EXPECT_EQ(compact(passage), "[]");
}

TEST(Scripture, FaultsFailWithTheReadersMessages)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The column is the last character the reader took: the closing bracket for "[3]", the last
    // digit for 65536, and the closing brace of the 12-character {"verse": 1}.
    const Case positions[] = {
        { "[3]", "invalid length 1, expected struct ScripturePosition with 2 elements at line 1 column 3" },
        { R"({"chapter": 65536})", "invalid value: integer `65536`, expected u16 at line 1 column 17" },
        { R"({"chapter": -1})", "invalid value: integer `-1`, expected u16 at line 1 column 14" },
        { R"({"chapter": 3.5})", "invalid type: floating point `3.5`, expected u16 at line 1 column 15" },
        { R"({"chapter": "3"})", "invalid type: string \"3\", expected u16 at line 1 column 15" },
        { R"({"verse": 1})", "missing field `chapter` at line 1 column 12" },
        { R"("3:16")", "invalid type: string \"3:16\", expected struct ScripturePosition at line 1 column 6" },
    };
    for (const Case& c : positions)
        EXPECT_EQ(error_of<ScripturePosition>(c.text), c.error) << c.text;

    const Case ranges[] = {
        { R"({"book": "John", "book": "Gen", "start": [1, 1], "end": [1, 1]})", "duplicate field `book` at line 1 column 23" },
        { R"({"book": 43, "start": [1, 1], "end": [1, 1]})", "invalid type: integer `43`, expected a string at line 1 column 11" },
        { R"({"book": "John", "start": [1, 1]})", "missing field `end` at line 1 column 33" },
        { R"(["John", [1, 1]])", "invalid length 2, expected struct ScriptureRange with 3 elements at line 1 column 16" },
    };
    for (const Case& c : ranges)
        EXPECT_EQ(error_of<ScriptureRange>(c.text), c.error) << c.text;
    // A map where a list is expected fails at column 0, before anything inside it is read.
    EXPECT_EQ(error_of<std::vector<ScriptureRange>>(R"({"book": "John"})"),
              "invalid type: map, expected a sequence at line 1 column 0");

    EXPECT_EQ(error_of<StoredVerse>(R"(["John", 3, 16])"),
              "invalid length 3, expected struct StoredVerse with 4 elements at line 1 column 15");
    EXPECT_EQ(error_of<StoredVerse>(R"({"book": "John", "chapter": 3, "text": "t"})"),
              "missing field `verse` at line 1 column 43");

    const std::string head = R"({"name": "N", "abbrev": "A", "language": "nb", "copyright": "C", "verses": [])";
    EXPECT_EQ(error_of<StoredScripture>(head + "}"), "missing field `fetched` at line 1 column 78");
    // The text has the right shape, but the 30th of February does not exist, so the date reader
    // reports out of range.
    EXPECT_EQ(error_of<StoredScripture>(head + R"(, "fetched": "2024-02-30"})"),
              "input is out of range at line 1 column 102");
    // The fetch date is required in the array form as well, so five elements fail.
    EXPECT_EQ(error_of<StoredScripture>(R"(["N", "A", "nb", "C", []])"),
              "invalid length 5, expected struct StoredScripture with 6 elements at line 1 column 25");
}

}
}
