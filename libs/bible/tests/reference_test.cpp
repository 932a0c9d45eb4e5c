/*
 * Tests turning typed references into RefRange lists, checking them against a translation, listing
 * their verses, writing them back as text in each language, and reading and writing them as JSON.
 * A RefRange holds a book and a start and end Position whose verse is optional, so a whole chapter
 * is a Position with no verse. sample_translation builds a small John with known gaps for resolve
 * and range_verses.
 */
#include "kelvra/bible/reference.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kelvra::bible {

// GoogleTest finds PrintTo by argument-dependent lookup, so it sits in RefRange's namespace rather
// than the anonymous one, and failing comparisons print the debug_string form.
void PrintTo(const RefRange& value, std::ostream* out)
{
    *out << debug_string(value);
}

namespace {

using std::nullopt;

// Passing nullopt for a verse makes that end a whole chapter.
RefRange range(BookId book, std::uint16_t c1, std::optional<std::uint16_t> v1, std::uint16_t c2,
               std::optional<std::uint16_t> v2)
{
    return RefRange { book, Position { c1, v1 }, Position { c2, v2 } };
}

// Colon style (3:16, comma between verses) and comma style (3,16, dot between verses) are both
// read, but not mixed in one text, as the failing case John 3,16; Rom 8:28 below shows. In comma
// style a comma after a range's hyphen splits chapter from verse, so Joh 3,16-18,20 runs to 18:20.
// In Jude a lone number is a verse, except 1, which is the whole chapter. After a semicolon a bare
// number is a chapter of the last book. A trailing semicolon is allowed, and em dash and minus
// sign act as hyphens.
TEST(ParseReference, ReadsBothStyles)
{
    using enum BookId;
    struct Case {
        std::string_view text;
        std::vector<RefRange> ranges;
    };
    const Case cases[] = {
        { "John 3:16", { range(John, 3, 16, 3, 16) } },
        { "Joh 3,16", { range(John, 3, 16, 3, 16) } },
        { "John 3", { range(John, 3, nullopt, 3, nullopt) } },
        { "Joh 3,16-18.20", { range(John, 3, 16, 3, 18), range(John, 3, 20, 3, 20) } },
        { "John 3:16,18", { range(John, 3, 16, 3, 16), range(John, 3, 18, 3, 18) } },
        { "John 3:16, 4:2", { range(John, 3, 16, 3, 16), range(John, 4, 2, 4, 2) } },
        { "John 3:16-4:2,5", { range(John, 3, 16, 4, 2), range(John, 4, 5, 4, 5) } },
        { "Joh 3,16-18,20", { range(John, 3, 16, 18, 20) } },
        { "Rom 8:28; 12:1-2", { range(Rom, 8, 28, 8, 28), range(Rom, 12, 1, 12, 2) } },
        { "John 3:16; 17", { range(John, 3, 16, 3, 16), range(John, 17, nullopt, 17, nullopt) } },
        { "1. Mos 1,1-2,3", { range(Gen, 1, 1, 2, 3) } },
        { "1. Mos 1,1-2,3; Salme 23", { range(Gen, 1, 1, 2, 3), range(Ps, 23, nullopt, 23, nullopt) } },
        { "Salme 23", { range(Ps, 23, nullopt, 23, nullopt) } },
        { "Jude 5", { range(Jude, 1, 5, 1, 5) } },
        { "Jude 1", { range(Jude, 1, nullopt, 1, nullopt) } },
        { "Jude 1:5", { range(Jude, 1, 5, 1, 5) } },
        { "Jude 1-3", { range(Jude, 1, 1, 1, 3) } },
        { "John 3-4:5", { range(John, 3, nullopt, 4, 5) } },
        { "John 3-4", { range(John, 3, nullopt, 4, nullopt) } },
        { "John 3:16;", { range(John, 3, 16, 3, 16) } },
        { "John 3\u20145", { range(John, 3, nullopt, 5, nullopt) } },
        { "John 3\u22125", { range(John, 3, nullopt, 5, nullopt) } },
        { "Joh 003,016", { range(John, 3, 16, 3, 16) } },
        { "Johannes’ åpenbaring 21,1-4", { range(Rev, 21, 1, 21, 4) } },
        { "John 3:16; Rom 8:28", { range(John, 3, 16, 3, 16), range(Rom, 8, 28, 8, 28) } },
    };
    for (const Case& c : cases) {
        const auto parsed = parse_reference(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << to_string(parsed.error());
        EXPECT_EQ(*parsed, c.ranges) << c.text;
    }
}

// The messages must match exactly, including the debug form of a reversed range. In Jude a first
// number other than 1 is a verse, so a colon after it is unexpected. 70000 does not fit in 16
// bits, hence number too large.
TEST(ParseReference, FailsWithExactTexts)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "John", "John: chapter missing" },
        { "John 3,16; Rom 8:28", "unexpected `,`" },
        { "1 2 Mos", "reference starts with a number but no book was given" },
        { "John 3; 1 2 Mos", "unexpected character `M`" },
        { "Jude 2:5", "unexpected `:`" },
        { "John 4-3",
          "range ends before it starts: RefRange { book: John, start: Position { chapter: 4, verse: None }, end: "
          "Position { chapter: 3, verse: None } }" },
        { "John 3:18-16",
          "range ends before it starts: RefRange { book: John, start: Position { chapter: 3, verse: Some(18) }, end: "
          "Position { chapter: 3, verse: Some(16) } }" },
        { "; John 3", "unexpected `;`" },
        { "John 3;;4", "unexpected `;`" },
        { "", "empty reference" },
        { "   ", "empty reference" },
        { "3:16", "reference starts with a number but no book was given" },
        { "John 3:0", "chapter and verse numbers start at 1" },
        { "John 70000", "number too large" },
        { "John 3:16a", "unexpected character `a`" },
        { "John 3:", "reference ends too early" },
        { "John 3:16,", "reference ends too early" },
        { "John 3-", "reference ends too early" },
        { "John 3-4:", "reference ends too early" },
        { "John 3-4:5-6", "unexpected `-`" },
        { "John 3-4.5", "unexpected `.`" },
        { "John :3", "unexpected `:`" },
        { "John 3 4", "unexpected `4`" },
        { "Jo 3:16", "`Jo` matches several books: [Josh, Job, Joel, Jonah, John, Rev]" },
        { "Xyz 1", "unknown book `Xyz`" },
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = parse_reference(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(to_string(parsed.error()), message) << text;
    }
}

// John gets verse 1 in chapters 1 to 21, verses 1 to 36 in chapter 3, and verse 3 in chapter 4, so
// 4:2 is an empty slot. Blanking 3:17 leaves a gap inside a chapter.
Translation sample_translation()
{
    Translation translation = Translation::create("t", "T", "T", "en");
    for (std::uint16_t chapter = 1; chapter <= 21; ++chapter)
        translation.set_verse({ BookId::John, chapter, 1 }, "first");
    for (std::uint16_t verse = 1; verse <= 36; ++verse)
        translation.set_verse({ BookId::John, 3, verse }, "v" + std::to_string(verse));
    translation.set_verse({ BookId::John, 4, 3 }, "four three");
    translation.set_verse({ BookId::John, 3, 17 }, "");
    return translation;
}

// resolve turns a range into its first and last VerseRef, filling a missing verse with the
// chapter's first or last, so John 3 to 4 ends at 4:3. Errors cover a missing book, a chapter past
// the count, a verse past the chapter's length, and an end before the start. A start at chapter 0
// is reported as a chapter with 0 verses.
TEST(Resolve, ChecksChaptersAndVerses)
{
    const Translation translation = sample_translation();
    const std::pair<RefRange, std::string_view> failures[] = {
        { range(BookId::John, 22, nullopt, 22, nullopt), "John has 21 chapters, not 22" },
        { range(BookId::John, 3, 40, 3, 40), "John 3 has 36 verses, not 40" },
        { range(BookId::Tob, 1, nullopt, 1, nullopt), "Tob is not in this translation" },
        { range(BookId::John, 3, 1, 22, 1), "John has 21 chapters, not 22" },
        { range(BookId::John, 0, nullopt, 1, nullopt), "John 0 has 0 verses, not 1" },
        { range(BookId::John, 4, 2, 4, 1),
          "range ends before it starts: RefRange { book: John, start: Position { chapter: 4, verse: Some(2) }, end: "
          "Position { chapter: 4, verse: Some(1) } }" },
    };
    for (const auto& [asked, message] : failures) {
        const auto resolved = resolve(asked, translation);
        ASSERT_FALSE(resolved) << message;
        EXPECT_EQ(to_string(resolved.error()), message);
    }
    const auto whole = resolve(range(BookId::John, 3, nullopt, 4, nullopt), translation);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->first, (VerseRef { BookId::John, 3, 1 }));
    EXPECT_EQ(whole->second, (VerseRef { BookId::John, 4, 3 }));
}

// Only verses with text are listed: 4:2 is left out, and of 3:16 to 3:18 two remain because 3:17
// is blank.
TEST(RangeVerses, ListsVersesWithTextAcrossChapters)
{
    const Translation translation = sample_translation();
    const auto verses = range_verses(translation, range(BookId::John, 3, 35, 4, nullopt));
    ASSERT_TRUE(verses);
    std::vector<std::pair<VerseRef, std::string_view>> expected {
        { { BookId::John, 3, 35 }, "v35" },
        { { BookId::John, 3, 36 }, "v36" },
        { { BookId::John, 4, 1 }, "first" },
        { { BookId::John, 4, 3 }, "four three" },
    };
    EXPECT_EQ(*verses, expected);
    const auto gap = range_verses(translation, range(BookId::John, 3, 16, 3, 18));
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->size(), 2u);
}

// Verses in the same chapter follow after a comma in English or a dot in Norwegian, another
// chapter of the same book follows a semicolon, and a new book repeats its name. Ranges use an en
// dash. Psalms takes its singular name for a single chapter, and Jude prints only verse numbers
// except for the whole chapter 1. A range that crosses chapters starts its own group, as the last
// case shows with 3:16 repeated. short_names picks the abbreviation.
TEST(FormatReferences, WritesEachLanguage)
{
    using enum BookId;
    struct Case {
        std::vector<RefRange> ranges;
        Lang lang;
        bool short_names;
        std::string_view text;
    };
    const Case cases[] = {
        { { range(John, 3, 16, 3, 16), range(John, 3, 18, 3, 20), range(John, 4, 2, 4, 2), range(Rom, 8, 28, 8, 28) },
          Lang::En, false, "John 3:16,18–20; 4:2; Romans 8:28" },
        { { range(John, 3, 16, 3, 16), range(John, 3, 18, 3, 20), range(John, 4, 2, 4, 2), range(Rom, 8, 28, 8, 28) },
          Lang::Nb, true, "Joh 3,16.18–20; 4,2; Rom 8,28" },
        { { range(Ps, 23, nullopt, 23, nullopt) }, Lang::En, false, "Psalm 23" },
        { { range(Ps, 23, nullopt, 23, nullopt) }, Lang::Nn, false, "Salme 23" },
        { { range(Ps, 23, nullopt, 23, nullopt) }, Lang::Nb, true, "Sal 23" },
        { { range(Ps, 23, nullopt, 24, nullopt) }, Lang::En, false, "Psalms 23–24" },
        { { range(Ps, 23, 1, 23, 3) }, Lang::En, false, "Psalm 23:1–3" },
        { { range(Jude, 1, 3, 1, 5) }, Lang::En, false, "Jude 3–5" },
        { { range(Jude, 1, 5, 1, 5) }, Lang::Nb, true, "Jud 5" },
        { { range(Jude, 1, nullopt, 1, nullopt) }, Lang::En, false, "Jude 1" },
        { { range(Gen, 1, 1, 2, 3) }, Lang::Nb, true, "1 Mos 1,1–2,3" },
        { { range(John, 3, nullopt, 4, 5) }, Lang::En, true, "John 3–4:5" },
        { { range(John, 3, 16, 4, nullopt) }, Lang::En, true, "John 3:16–4" },
        { { range(John, 3, 16, 3, 18) }, Lang::Nn, false, "Johannes 3,16–18" },
        { { range(John, 3, 16, 3, 16), range(John, 17, nullopt, 17, nullopt) }, Lang::En, true, "John 3:16; 17" },
        { { range(John, 3, 16, 3, 16), range(John, 3, 16, 4, 2) }, Lang::En, true, "John 3:16; 3:16–4:2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_references(c.ranges, c.lang, c.short_names), c.text);
}

TEST(FormatReferences, WritesBackWhatWasParsed)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "Joh 3,16-18.20", "Joh 3,16–18.20" },
        { "John 3:16-4:2,5", "John 3:16–4:2,5" },
        { "1. Mos 1,1-2,3; Salme 23", "1 Mos 1,1–2,3; Sal 23" },
    };
    for (const auto& [typed, written] : cases) {
        const auto parsed = parse_reference(typed);
        ASSERT_TRUE(parsed) << typed;
        // A colon means English form and otherwise Norwegian, so the output keeps the typed
        // separators, with hyphens turned into en dashes and names into that language's
        // abbreviation.
        const Lang lang = typed.find(':') != std::string_view::npos ? Lang::En : Lang::Nb;
        EXPECT_EQ(format_references(*parsed, lang, true), written);
    }
}

// A range may be an object with its fields in any order and extra fields ignored, or a
// three-element array; a position may be an object or a [chapter, verse] array, and a null or
// absent verse means none. Writing always uses the object form with an explicit null.
TEST(RefRangeJson, ReadsObjectsArraysAndAbsentVerses)
{
    const RefRange expected = range(BookId::John, 3, 16, 4, nullopt);
    const std::string_view texts[] = {
        R"({"book": "John", "start": {"chapter": 3, "verse": 16}, "end": {"chapter": 4, "verse": null}})",
        R"({"extra": 1, "end": {"chapter": 4}, "start": [3, 16], "book": "John"})",
        R"(["John", {"chapter": 3, "verse": 16}, [4, null]])",
    };
    for (const std::string_view text : texts) {
        const auto read_range = json::read_text<RefRange>(text);
        ASSERT_TRUE(read_range) << text << ": " << read_range.error().text();
        EXPECT_EQ(*read_range, expected);
    }
    const auto written = json::write_text(expected, json::Layout::Compact);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, R"({"book":"John","start":{"chapter":3,"verse":16},"end":{"chapter":4,"verse":null}})");

    // Each error names its field: a missing chapter or end, a repeated verse, or a book code that
    // is not an exact OSIS code.
    const std::pair<std::string_view, std::string_view> failures[] = {
        { R"({"book": "John", "start": {"verse": 1}, "end": {"chapter": 4}})", "missing field `chapter`" },
        { R"({"book": "John", "start": {"chapter": 1, "verse": 1, "verse": 2}, "end": {"chapter": 4}})",
          "duplicate field `verse`" },
        { R"({"book": "john", "start": {"chapter": 1}, "end": {"chapter": 4}})", "unknown OSIS book code `john`" },
        { R"({"book": "John", "start": {"chapter": 1}})", "missing field `end`" },
    };
    for (const auto& [text, message] : failures) {
        const auto failed = json::read_text<RefRange>(text);
        ASSERT_FALSE(failed) << text;
        EXPECT_EQ(failed.error().message, message);
    }
}

}
}
