/*
 * Tests the importers that read OSIS and Zefania XML into a Translation, the Meta defaults that
 * name it, and the helpers the importers share: number and id parsing, element names and
 * attributes, put_verse and the element Path. Fixtures are read from KELVRA_TEST_DATA, and verse
 * returns "(none)" for a missing position so an absent verse can be told apart from an empty one.
 */
#include "kelvra/bible/import.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvra::bible::import {
namespace {

std::ifstream fixture(std::string_view name)
{
    return std::ifstream(std::string(KELVRA_TEST_DATA) + "/" + std::string(name), std::ios::binary);
}

std::string verse(const Translation& translation, BookId id, std::uint16_t chapter, std::uint16_t number)
{
    const Book* book = translation.find(id);
    if (book == nullptr || chapter > book->chapters.size() || number > book->chapters[chapter - 1].size())
        return "(none)";
    return book->chapters[chapter - 1][number - 1];
}

TEST(OsisImport, ReadsContainerVersesAndTheHeader)
{
    auto in = fixture("osis_container.xml");
    const auto translation = read_osis(in);
    ASSERT_TRUE(translation) << to_string(translation.error());
    EXPECT_EQ(translation->name, "King James Version (1769)");
    EXPECT_EQ(translation->id, "bible-en-kjv");
    // MetaApply turns the same title into KJV1, from the words' initials plus the digits.
    EXPECT_EQ(translation->abbrev, "KJV1") << "the identifier is longer than 10 characters";
    EXPECT_EQ(translation->language, "en-us") << "osisText's lang comes before the header's language";
    EXPECT_EQ(translation->copyright, "Public domain");
    EXPECT_EQ(translation->schema_version, 1u);
    ASSERT_EQ(translation->books.size(), 2u);
    EXPECT_EQ(translation->books[0].id, BookId::Gen);
    EXPECT_EQ(translation->books[1].id, BookId::John);

    EXPECT_EQ(verse(*translation, BookId::Gen, 1, 1), "In the beginning God created the heaven and the earth.");
    // Gen 1:2 is an empty slot, not a missing one, because verses after it have text.
    EXPECT_EQ(verse(*translation, BookId::Gen, 1, 2), "");
    EXPECT_EQ(verse(*translation, BookId::Gen, 1, 4),
              "And God saw the light, that it was good & true. And God divided the light.");
    EXPECT_EQ(verse(*translation, BookId::John, 3, 16), "For God, so loved the world &hellip;");
    EXPECT_EQ(verse(*translation, BookId::John, 3, 18), "By number.");
    EXPECT_EQ(verse(*translation, BookId::John, 3, 17), "");
}

// Text between a verse's start and end markers is gathered even across line groups and paragraphs.
// The header gives no language, so the default und applies.
TEST(OsisImport, CollectsMilestoneVersesAcrossPoetryAndParagraphs)
{
    auto in = fixture("osis_milestone.xml");
    const auto translation = read_osis(in);
    ASSERT_TRUE(translation) << to_string(translation.error());
    EXPECT_EQ(translation->name, "Psalms in milestones");
    EXPECT_EQ(translation->id, "psalms-in-milestones");
    EXPECT_EQ(translation->abbrev, "PIM");
    EXPECT_EQ(translation->language, "und");
    EXPECT_EQ(verse(*translation, BookId::Ps, 23, 1), "The LORD is my shepherd; I shall not want.");
    EXPECT_EQ(verse(*translation, BookId::Ps, 23, 2), "He maketh me to lie down in green pastures.");
    EXPECT_EQ(verse(*translation, BookId::Ps, 24, 1), "The earth is the LORD'S.");
}

// Books may be named by bnumber or by name, and notes inside a verse are not part of its text.
TEST(ZefaniaImport, ReadsBooksByNumberOrNameAndSkipsNotes)
{
    auto in = fixture("zefania.xml");
    const auto translation = read_zefania(in);
    ASSERT_TRUE(translation) << to_string(translation.error());
    EXPECT_EQ(translation->name, "Den norske bibel");
    EXPECT_EQ(translation->id, "nb30");
    EXPECT_EQ(translation->abbrev, "NB30");
    EXPECT_EQ(translation->language, "nb");
    EXPECT_EQ(translation->copyright, "Fri");
    ASSERT_EQ(translation->books.size(), 2u);
    EXPECT_EQ(verse(*translation, BookId::Matt, 5, 3), "Salige er de fattige i ånden, for himlenes rike er deres.");
    EXPECT_EQ(verse(*translation, BookId::Matt, 5, 4), "Salige er de som sørger, for de skal trøstes.");
    EXPECT_EQ(translation->find(BookId::Matt)->chapters[4].size(), 4u) << "a verse without a number is dropped";
    EXPECT_EQ(verse(*translation, BookId::John, 3, 16), "For så har Gud elsket verden.");
}

// Each case pairs a fixture and a reader with the start of the expected message. A Zefania file
// given to read_osis fails on its root element. Invalid XML messages continue with the parser's
// detail, and the broken.xml case checks below that this detail includes a byte position.
TEST(BibleImport, ReportsErrors)
{
    struct Case {
        std::string_view file;
        bool osis;
        std::string_view message;
    };
    const Case cases[] = {
        { "osis_wrong_root.xml", true, "not a OSIS document" },
        { "zefania.xml", true, "not a OSIS document" },
        { "zefania_wrong_root.xml", false, "not a Zefania XMLBIBLE document" },
        { "osis_unknown_books.xml", true, "no verses found" },
        { "broken.xml", true, "invalid XML: " },
        { "truncated.xml", false, "invalid XML: " },
    };
    for (const Case& c : cases) {
        auto in = fixture(c.file);
        const auto translation = c.osis ? read_osis(in) : read_zefania(in);
        ASSERT_FALSE(translation) << c.file;
        EXPECT_TRUE(to_string(translation.error()).starts_with(c.message)) << to_string(translation.error());
    }
    auto broken = fixture("broken.xml");
    EXPECT_NE(to_string(read_osis(broken).error()).find(" (near byte "), std::string::npos);
}

// Sixty-five verses of 1 MiB each are more text than a file may hold, so read_zefania stops with
// the too-large error and returns no translation.
TEST(BibleImport, StopsOnceTheTextPassesWhatAFileMayHold)
{
    const std::string text(1024 * 1024, 'a');
    std::string document = "<XMLBIBLE><BIBLEBOOK bnumber=\"1\"><CHAPTER cnumber=\"1\">";
    for (int number = 1; number <= 65; ++number)
        document += "<VERS vnumber=\"" + std::to_string(number) + "\">" + text + "</VERS>";
    document += "</CHAPTER></BIBLEBOOK></XMLBIBLE>";
    std::istringstream in(document);
    const auto translation = read_zefania(in);
    ASSERT_FALSE(translation);
    EXPECT_EQ(to_string(translation.error()), "file is too large to be a translation");
}

// With nothing set, name is Imported Bible and language und. An empty name gives id imported and
// abbrev BIBLE. The id is the lowercased short name if given, else the name, with other characters
// turned into single hyphens. The short name King James becomes the id but not the abbrev, which
// comes from the name's initials (AKJV). Initials keep digits and stop at six (OTTFFS from seven
// words), and ß uppercases to SS. Language codes are trimmed and lowercased, underscores become
// hyphens, and nob, NNO and ger map to nb, nn and de.
TEST(MetaApply, FillsTheTranslationsNames)
{
    const std::optional<std::string> none;
    struct Case {
        Meta meta;
        std::string_view name, id, abbrev, language, copyright;
    };
    const Case cases[] = {
        { Meta {}, "Imported Bible", "imported-bible", "IB", "und", "" },
        { Meta { none, "", none, none, none }, "", "imported", "BIBLE", "und", "" },
        { Meta { none, "King James Version (1769)", none, none, none }, "King James Version (1769)", "king-james-version-1769", "KJV1",
          "und", "" },
        { Meta { "Authorized Version", none, "KJV", none, "PD" }, "Authorized Version", "kjv", "KJV",
          "und", "PD" },
        { Meta { "Authorized King James Version", none, "King James", none, none }, "Authorized King James Version",
          "king-james", "AKJV", "und", "" },
        { Meta { "one two three four five six seven", none, none, none, none }, "one two three four five six seven",
          "one-two-three-four-five-six-seven", "OTTFFS", "und", "" },
        { Meta { "ßig «Ørn» -- 3 Ål", none, none, none, none }, "ßig «Ørn» -- 3 Ål", "ßig-ørn-3-ål", "SSØ3Å", "und", "" },
        { Meta { "T", none, none, "nob", none }, "T", "t", "T", "nb", "" },
        { Meta { "T", none, none, "en_US", none }, "T", "t", "T", "en-us", "" },
        { Meta { "T", none, none, " Norwegian ", none }, "T", "t", "T", "norwegian", "" },
        { Meta { "T", none, none, "ger-CH", none }, "T", "t", "T", "de-ch", "" },
        { Meta { "T", none, none, "NNO", none }, "T", "t", "T", "nn", "" },
        { Meta { "T", none, none, "xyz", none }, "T", "t", "T", "xyz", "" },
    };
    for (const Case& c : cases) {
        Translation translation;
        c.meta.apply(translation);
        EXPECT_EQ(translation.name, c.name);
        EXPECT_EQ(translation.id, c.id) << c.name;
        EXPECT_EQ(translation.abbrev, c.abbrev) << c.name;
        EXPECT_EQ(translation.language, c.language) << c.name;
        EXPECT_EQ(translation.copyright, c.copyright) << c.name;
    }
}

TEST(ImportText, ReadsNumbersIdsBooksAndNames)
{
    const std::pair<std::string_view, std::optional<std::uint16_t>> numbers[] = {
        { " 12a", 12 }, { "007", 7 }, { "0", std::nullopt }, { "65535", 65535 }, { "65536", std::nullopt },
        { "x1", std::nullopt }, { "", std::nullopt }, { "99999999999999999999", std::nullopt },
    };
    // Leading spaces are skipped and digits are read up to the first non-digit. Only 1 to 65535 is
    // accepted: zero, values past 16 bits and text that does not start with a digit give nullopt,
    // while leading zeros are fine.
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(leading_number(text), number) << text;

    // first_id takes the first id separated by whitespace and, for a range, the part before the
    // hyphen. Blank input gives nullopt.
    EXPECT_EQ(osis::first_id("Gen.1.1-Gen.1.3"), "Gen.1.1");
    EXPECT_EQ(osis::first_id("  Gen.1.1 Gen.1.2"), "Gen.1.1");
    EXPECT_EQ(osis::first_id(" \t"), std::nullopt);

    // An OSIS code or a name that matches one book gives that book; the ambiguous Jo and the
    // unknown Xyz give nullopt.
    EXPECT_EQ(osis::book_of("1Sam"), BookId::Sam1);
    EXPECT_EQ(osis::book_of("Joh"), BookId::John);
    EXPECT_EQ(osis::book_of("Jo"), std::nullopt);
    EXPECT_EQ(osis::book_of("Xyz"), std::nullopt);

    std::string name;
    // set_name lowercases ASCII letters only, so Æ stays as it is, and replaces bytes that are not
    // valid UTF-8 with U+FFFD.
    set_name(name, "XMLBIBLE");
    EXPECT_EQ(name, "xmlbible");
    set_name(name, "Ærø\xFF");
    EXPECT_EQ(name, "Ærø\uFFFD");

    const xml::Attribute attributes[] = { { "xml:LANG", "nb" }, { "lang", "en" }, { "osisID", "Gen" } };
    // Names match without regard to case and by the part after a prefix, and the first match wins,
    // so xml:LANG answers lang before the plain lang entry.
    EXPECT_EQ(attr(attributes, "lang"), "nb");
    EXPECT_EQ(attr(attributes, "OSISID"), "Gen");
    EXPECT_EQ(attr(attributes, "id"), std::nullopt);
}

// put_verse trims text and collapses whitespace to single spaces, ignores blank text, adds a
// repeat to the existing verse after one space, and drops chapter 0. It returns true only when it
// fills a position that was empty. Verse 1 becomes an empty slot because verse 2 was set first.
TEST(ImportText, PutVerseJoinsRepeatsAndCountsNewPositions)
{
    Translation translation;
    const VerseRef at { BookId::Gen, 1, 2 };
    EXPECT_FALSE(put_verse(translation, at, " \n "));
    EXPECT_TRUE(translation.books.empty());
    EXPECT_TRUE(put_verse(translation, at, "  In the\n beginning "));
    EXPECT_FALSE(put_verse(translation, at, "again"));
    EXPECT_EQ(translation.books[0].chapters[0], (Chapter { "", "In the beginning again" }));
    EXPECT_FALSE(put_verse(translation, { BookId::Gen, 0, 1 }, "dropped"));

    Meta meta;
    // set keeps the first value that is not blank, with its whitespace collapsed; blank values
    // leave the field unset and later values are ignored.
    Meta::set(meta.title, "  ");
    EXPECT_EQ(meta.title, std::nullopt);
    Meta::set(meta.title, " First \t title ");
    Meta::set(meta.title, "Second");
    EXPECT_EQ(meta.title, "First title");
}

TEST(ImportPath, KnowsDepthNamesAndTheEnclosingElement)
{
    // Path is a stack of element names: contains matches whole names only, and parent is the name
    // just below the top, empty when there is none.
    Path path;
    EXPECT_EQ(path.parent(), "");
    path.push("osis");
    path.push("osistext");
    path.push("header");
    EXPECT_EQ(path.depth(), 3u);
    EXPECT_TRUE(path.contains("header"));
    EXPECT_FALSE(path.contains("head"));
    EXPECT_EQ(path.parent(), "osistext");
    path.pop();
    EXPECT_FALSE(path.contains("header"));
    EXPECT_EQ(path.parent(), "osis");
}

}
}
