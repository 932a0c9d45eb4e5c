/*
 * Checks the book table and the name handling built on it: the list of 73 book ids with their OSIS
 * and USFM codes, names and abbreviations in three languages, the folding and word splitting that
 * turn typed names into keys, the alias map, lookup_book's Found, Ambiguous and NotFound results,
 * language tags, and JSON reading and writing of a book id. Each test loops over an array of cases
 * and tags any failure with the input text, so a bad row names itself.
 */
#include "kelvra/bible/book.hpp"
#include "kelvra/bible/fold.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kelvra::bible {
namespace {

// The first 66 entries are the books the bundled translations hold, with Rev at index 65, and the
// rest follow up to Macc2. Collecting OSIS codes into a set of size 73 proves no two books share a
// code, and the book_from_osis round trip proves each code leads back to its own book.
TEST(BookTable, HoldsSeventyThreeBooksInCanonicalOrder)
{
    ASSERT_EQ(all_books().size(), 73u);
    EXPECT_EQ(all_books().front(), BookId::Gen);
    EXPECT_EQ(all_books()[65], BookId::Rev);
    EXPECT_EQ(all_books().back(), BookId::Macc2);
    std::set<std::string_view> codes;
    for (const BookId book : all_books()) {
        codes.insert(osis_code(book));
        EXPECT_EQ(usfm_code(book).size(), 3u) << osis_code(book);
        EXPECT_EQ(book_from_osis(osis_code(book)), book);
    }
    EXPECT_EQ(codes.size(), 73u);
}

TEST(BookTable, GivesCodesNamesAndAbbreviations)
{
    // variant_name is the enumerator's own spelling, which differs from the OSIS code for numbered
    // books: Sam1 against 1Sam, Macc1 against 1Macc.
    struct Case {
        BookId book;
        std::string_view variant, osis, usfm, en, en_abbr, nb, nb_abbr, nn, nn_abbr;
    };
    const Case cases[] = {
        { BookId::Gen, "Gen", "Gen", "GEN", "Genesis", "Gen", "Første Mosebok", "1 Mos", "Fyrste Mosebok", "1 Mos" },
        { BookId::Sam1, "Sam1", "1Sam", "1SA", "1 Samuel", "1 Sam", "Første Samuelsbok", "1 Sam", "Fyrste Samuelsbok",
          "1 Sam" },
        { BookId::Ps, "Ps", "Ps", "PSA", "Psalms", "Ps", "Salmene", "Sal", "Salmane", "Sal" },
        { BookId::John, "John", "John", "JHN", "John", "John", "Johannes", "Joh", "Johannes", "Joh" },
        { BookId::Jude, "Jude", "Jude", "JUD", "Jude", "Jude", "Judas’ brev", "Jud", "Judasbrevet", "Jud" },
        { BookId::Rev, "Rev", "Rev", "REV", "Revelation", "Rev", "Johannes’ åpenbaring", "Åp", "Openberringa", "Op" },
        { BookId::Macc1, "Macc1", "1Macc", "1MA", "1 Maccabees", "1 Macc", "Første makkabeerbok", "1 Makk",
          "Fyrste makkabearbok", "1 Makk" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(variant_name(c.book), c.variant);
        EXPECT_EQ(osis_code(c.book), c.osis);
        EXPECT_EQ(usfm_code(c.book), c.usfm);
        EXPECT_EQ(book_name(c.book, Lang::En), c.en);
        EXPECT_EQ(book_abbreviation(c.book, Lang::En), c.en_abbr);
        EXPECT_EQ(book_name(c.book, Lang::Nb), c.nb);
        EXPECT_EQ(book_abbreviation(c.book, Lang::Nb), c.nb_abbr);
        EXPECT_EQ(book_name(c.book, Lang::Nn), c.nn);
        EXPECT_EQ(book_abbreviation(c.book, Lang::Nn), c.nn_abbr);
    }
    // debug_list joins variant names with commas inside brackets, the same form the ambiguous-book
    // error in reference_test prints.
    EXPECT_EQ(debug_list(std::vector { BookId::Phil, BookId::Phlm }), "[Phil, Phlm]");
}

TEST(Fold, DropsMarksLowersAndSpellsOutLetters)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "Første", "forste" },  { "ÆØÅ æøå", "aeoa aeoa" }, { "Straße", "strasse" }, { "Þór", "thor" },
        { "Łódź", "lodz" },      { "Héllo", "hello" },        { "ŒUVRE", "oeuvre" },   { "Đakovo ð", "dakovo d" },
        { "ﬁne", "ﬁne" },        { "A-b, C!", "a-b, c!" },     { "e\u0301", "e" },      { "İ", "i" },
        { "", "" },
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(fold(text), folded) << text;
}

// Words yields views into the input, one per run of letters, digits and combining marks. Anything
// else, including guillemets and the colon in 3:16, only separates. The combining acute stays
// inside its word, and input with no such characters yields nothing.
TEST(Words, SplitsAtEverythingButLettersDigitsAndMarks)
{
    struct Case {
        std::string_view text;
        std::vector<std::string_view> words;
    };
    const Case cases[] = {
        { "For God so loved", { "For", "God", "so", "loved" } },
        { "«Guds rike», sa han.", { "Guds", "rike", "sa", "han" } },
        { "e\u0301t 3:16 x", { "e\u0301t", "3", "16", "x" } },
        { " ,.- ", {} },
        { "", {} },
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> found;
        Words words(c.text);
        // next returns an empty optional once the text is used up, which ends the loop.
        while (const auto word = words.next())
            found.push_back(*word);
        EXPECT_EQ(found, c.words) << c.text;
    }
}

// book_key folds the name, turns a leading ordinal word or Roman numeral into its digit (Første,
// Annen, fjerde, I, iii), then keeps only letters and digits, so dots, spaces and apostrophes
// vanish. A lone Første with nothing after it stays a word and folds to forste, and a name of only
// spaces gives an empty key.
TEST(BookKey, TurnsOrdinalsIntoDigitsAndKeepsLettersAndDigits)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "1. Mos.", "1mos" },
        { "I Mos", "1mos" },
        { "Første Mosebok", "1mosebok" },
        { "Annen Kongebok", "2kongebok" },
        { "Johannes’ åpenbaring", "johannesapenbaring" },
        { "Song of Songs", "songofsongs" },
        { "Første", "forste" },
        { "iii joh", "3joh" },
        { "fjerde mos", "4mos" },
        { "   ", "" },
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(book_key(name), key) << name;
}

// Keys are book_key output. The exact count pins the table, so any added or removed alias shows up
// here.
TEST(BookAliases, HoldTwoHundredEightyNineKeys)
{
    EXPECT_EQ(book_aliases().size(), 289u);
    EXPECT_EQ(book_aliases().at("1mos"), BookId::Gen);
    EXPECT_EQ(book_aliases().at("songofsolomon"), BookId::Song);
}

// Names in any of the three languages, aliases, ordinals written as digits, words or Roman
// numerals, any letter case and surrounding spaces all reach the same book.
TEST(LookupBook, FindsBooksByNamesAliasesAndPrefixes)
{
    const std::pair<std::string_view, BookId> cases[] = {
        { "1 Mos", BookId::Gen },          { "1. Mos.", BookId::Gen },       { "I Mos", BookId::Gen },
        { "1Mos", BookId::Gen },           { "Første Mosebok", BookId::Gen }, { "første mosebok", BookId::Gen },
        { "Andre Kongebok", BookId::Kgs2 }, { "Annen Kongebok", BookId::Kgs2 }, { "iii joh", BookId::John3 },
        { "first john", BookId::John1 },   { "Second Kings", BookId::Kgs2 }, { "Salme", BookId::Ps },
        { "Psalm", BookId::Ps },           { "Psa", BookId::Ps },            { "Åp", BookId::Rev },
        { "Op", BookId::Rev },             { "Apenbaringen", BookId::Rev },  { "Kl", BookId::Lam },
        { "1 Johannes", BookId::John1 },   { "Johannes", BookId::John },     { "  Joh  ", BookId::John },
        { "Gn", BookId::Gen },             { "Ecclesiasticus", BookId::Sir }, { "1Macc", BookId::Macc1 },
    };
    for (const auto& [name, book] : cases) {
        const BookMatch match = lookup_book(name);
        EXPECT_EQ(match.kind, BookMatch::Kind::Found) << name;
        EXPECT_EQ(match.book, book) << name;
    }
}

// On failure book keeps the default Gen, name holds the trimmed input and the list holds every
// book whose key starts with the folded input, in canonical order. Jo reaches Rev through its
// Bokmål name, whose key starts with jo. Sam and a bare Første give NotFound, not Ambiguous, and
// blank input trims to an empty name.
TEST(LookupBook, ReportsAmbiguousAndUnknownNames)
{
    struct Case {
        std::string_view name;
        BookMatch expected;
    };
    using enum BookId;
    const Case cases[] = {
        { "Jo", { BookMatch::Kind::Ambiguous, Gen, "Jo", { Josh, Job, Joel, Jonah, John, Rev } } },
        { "Fi", { BookMatch::Kind::Ambiguous, Gen, "Fi", { Phil, Phlm } } },
        { "Phi", { BookMatch::Kind::Ambiguous, Gen, "Phi", { Phil, Phlm } } },
        { "Ez", { BookMatch::Kind::Ambiguous, Gen, "Ez", { Ezra, Ezek } } },
        { "Ma", { BookMatch::Kind::Ambiguous, Gen, "Ma", { Mal, Matt, Mark } } },
        { "Sam", { BookMatch::Kind::NotFound, Gen, "Sam", {} } },
        { "Første", { BookMatch::Kind::NotFound, Gen, "Første", {} } },
        { "  Xyz ", { BookMatch::Kind::NotFound, Gen, "Xyz", {} } },
        { "", { BookMatch::Kind::NotFound, Gen, "", {} } },
        { " \t ", { BookMatch::Kind::NotFound, Gen, "", {} } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup_book(c.name), c.expected) << c.name;
}

// Only the part before a hyphen or underscore counts: NO, nob and nor give Bokmål, nno gives
// Nynorsk, and anything else, the empty tag included, falls back to English.
TEST(LangFromTag, ReadsThePrimaryPart)
{
    const std::pair<std::string_view, Lang> cases[] = {
        { "nb-NO", Lang::Nb }, { "NO", Lang::Nb }, { "nob", Lang::Nb }, { "nor", Lang::Nb }, { "nn_NO", Lang::Nn },
        { "nno", Lang::Nn },   { "en-US", Lang::En }, { "de", Lang::En },  { "", Lang::En },
    };
    for (const auto& [tag, lang] : cases)
        EXPECT_EQ(lang_from_tag(tag), lang) << tag;
}

// Reading accepts only the exact OSIS code, so a lowercase code or a USFM code fails with a
// message that quotes it. Writing emits the OSIS code, so Sam1 becomes "1Sam".
TEST(BookJson, ReadsExactlyTheOsisCodes)
{
    const auto john = json::read_text<BookId>("\"John\"");
    ASSERT_TRUE(john);
    EXPECT_EQ(*john, BookId::John);
    for (const std::string_view code : { "john", "JHN" }) {
        const auto failed = json::read_text<BookId>("\"" + std::string(code) + "\"");
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().message, "unknown OSIS book code `" + std::string(code) + "`");
    }
    EXPECT_EQ(json::write_text(BookId::Sam1, json::Layout::Compact), "\"1Sam\"");
}

}
}
