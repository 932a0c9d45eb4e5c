/*
 * These tests check how SearchIndex indexes a Translation, searches it and offers typeahead.
 * Building records each verse that has text, in order. A search folds case, matches whole words
 * and word starts, and scores each hit. Exact words outrank prefixes, and phrase and order bonuses
 * raise a hit further. Ties come in Bible order, and the limit cuts the list. Typeahead first
 * tries to read the query as a reference, labelled in the translation's language, and otherwise
 * falls back to verse hits.
 */
#include "kelvra/bible/search.hpp"

#include <gtest/gtest.h>

namespace kelvra::bible {
namespace {

// The verses are chosen so that "gud" appears as an exact word, as the start of longer words
// ("Guds", "GUDS", "gudsfrykt", "gudene") and in upper case. "Guds rike" appears adjacent (Matt
// 6:33), in order with words between (Luke 17:20) and in reverse order (Mark 1:15).
Translation sample(std::string_view language = "nb")
{
    Translation translation = Translation::create("sample", "Sample", "S", language);
    const std::pair<VerseRef, std::string_view> verses[] = {
        { { BookId::Gen, 1, 1 }, "I begynnelsen skapte Gud himmelen og jorden." },
        { { BookId::Gen, 1, 2 }, "Og jorden var øde og tom, og Guds Ånd svevde over vannene." },
        { { BookId::Ps, 23, 1 }, "Herren er min hyrde, jeg mangler ikke." },
        { { BookId::Matt, 6, 33 }, "Men søk først Guds rike og hans rettferdighet." },
        { { BookId::Mark, 1, 15 }, "Tiden er fullkommet, og rike er kommet nær, sier Guds sønn." },
        { { BookId::Luke, 17, 20 }, "Guds ord om rike og makt." },
        { { BookId::John, 3, 16 }, "For så har GUDS kjærlighet vært, og gudsfrykt." },
        { { BookId::John, 3, 18 }, "Den som tror på gudene, lys lys lys." },
        { { BookId::Rev, 1, 1 }, "gud er lys" },
    };
    for (const auto& [at, text] : verses)
        translation.set_verse(at, std::string(text));
    return translation;
}

// Keeps only each hit's VerseRef, so a whole ranked order can be compared with one EXPECT_EQ.
std::vector<VerseRef> verses_of(const std::vector<SearchHit>& hits)
{
    std::vector<VerseRef> verses;
    for (const SearchHit& hit : hits)
        verses.push_back(hit.verse);
    return verses;
}

TEST(SearchIndex, IndexesFoldedWordsOfVersesWithText)
{
    const Translation translation = sample();
    const SearchIndex index = SearchIndex::build(translation);
    EXPECT_EQ(index.translation_id(), "sample");
    // All nine sample verses have text, so all nine are indexed, in the order set_verse received
    // them.
    ASSERT_EQ(index.verses().size(), 9u);
    EXPECT_EQ(index.verses()[2], (VerseRef { BookId::Ps, 23, 1 }));
    EXPECT_EQ(index.verses()[7], (VerseRef { BookId::John, 3, 18 }));
}

TEST(SearchIndex, MatchesWordStartsRegardlessOfCaseAndMarks)
{
    const Translation translation = sample();
    const SearchIndex index = SearchIndex::build(translation);
    // "guds" matches only words that start with it: "Gud" is too short, and "gudene" diverges at
    // the fourth letter. Every hit holds "Guds" as a whole word, so all score 10100 and the hits
    // come in Bible order.
    const auto hits = index.search(translation, "Guds", 10);
    EXPECT_EQ(verses_of(hits), (std::vector<VerseRef> { { BookId::Gen, 1, 2 },
                                                        { BookId::Matt, 6, 33 },
                                                        { BookId::Mark, 1, 15 },
                                                        { BookId::Luke, 17, 20 },
                                                        { BookId::John, 3, 16 } }));
    const SearchHit& john = hits.back();
    EXPECT_EQ(john.score, 10100u);
    EXPECT_EQ(john.matched, 1u);
    // Highlights are half-open UTF-8 byte ranges that cover the whole word. "For så har " is 12
    // bytes because "å" takes two, so "GUDS" spans 12 to 16. The prefix hit "gudsfrykt" is
    // highlighted in full, 39 to 48.
    EXPECT_EQ(john.highlights, (std::vector<Highlight> { { 12, 16 }, { 39, 48 } })) << "GUDS and gudsfrykt";

    // Folding applies to non-ASCII letters too: "ånd" finds "Ånd" and "SØK" finds "søk". Both
    // verses tie at one word, so Gen 1:2 comes first.
    const auto accents = index.search(translation, "ånd SØK", 10);
    ASSERT_FALSE(accents.empty());
    EXPECT_EQ(accents.front().verse, (VerseRef { BookId::Gen, 1, 2 }));
}

TEST(SearchIndex, RanksExactWordsAboveWordStarts)
{
    const Translation translation = sample();
    const SearchIndex index = SearchIndex::build(translation);
    // Gen 1:1 "Gud" and Rev 1:1 "gud" are exact words at 10100. Gen 1:2 only has the prefix match
    // "Guds", so it gets the bare 10000, and the exact-word bonus is the extra 100.
    const auto hits = index.search(translation, "gud", 20);
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits[0].verse, (VerseRef { BookId::Gen, 1, 1 }));
    EXPECT_EQ(hits[1].verse, (VerseRef { BookId::Rev, 1, 1 }));
    EXPECT_EQ(hits[0].score, 10100u);
    EXPECT_EQ(hits[2].score, 10000u);
    EXPECT_EQ(hits[2].verse, (VerseRef { BookId::Gen, 1, 2 })) << "ties come in Bible order";
}

TEST(SearchIndex, GivesPhraseAndOrderBonuses)
{
    const Translation translation = sample();
    const SearchIndex index = SearchIndex::build(translation);
    // In each expected hit both words match exactly, giving 2 × 10100 = 20200. Adjacency in query
    // order adds 5000 (Matt). In order with words between adds 1000 (Luke). Reverse order (Mark)
    // adds nothing.
    const auto hits = index.search(translation, "guds rike", 10);
    struct Expected {
        VerseRef verse;
        std::uint32_t score;
    };
    const Expected expected[] = {
        { { BookId::Matt, 6, 33 }, 20200 + 5000 },
        { { BookId::Luke, 17, 20 }, 20200 + 1000 },
        { { BookId::Mark, 1, 15 }, 20200 },
    };
    ASSERT_GE(hits.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(hits[index].verse, expected[index].verse) << index;
        EXPECT_EQ(hits[index].score, expected[index].score) << index;
        EXPECT_EQ(hits[index].matched, 2u);
    }
    // A verse with only one query word cannot score above 10100, so it ranks after every two-word
    // hit.
    EXPECT_EQ(hits[3].matched, 1u) << "two query words outrank one";
}

TEST(SearchIndex, QueryWordsCountOnceAndStopAtThirtyTwo)
{
    const Translation translation = sample();
    const SearchIndex index = SearchIndex::build(translation);
    // John 3:18 has "lys" three times and the query repeats it, yet the score stays 10100. A word
    // is counted once on both sides.
    const auto repeated = index.search(translation, "lys lys", 10);
    ASSERT_EQ(repeated.size(), 2u);
    EXPECT_EQ(repeated[0].score, 10100u);

    std::string many;
    for (int word = 0; word < 40; ++word)
        many += "w" + std::to_string(word) + " ";
    many += "hyrde";
    // w0 to w39 fill more than the first 32 query words, so "hyrde" is dropped, and no verse
    // contains any w-word.
    EXPECT_TRUE(index.search(translation, many, 10).empty()) << "the 41st word is ignored";
}

TEST(SearchIndex, FindsNothingForEmptyQueriesZeroLimitsAndOtherTranslations)
{
    const Translation translation = sample();
    const SearchIndex index = SearchIndex::build(translation);
    // Separators alone give no query words, and a zero limit gives nothing. The other translation
    // has the same text but a different id, so the index refuses it.
    EXPECT_TRUE(index.search(translation, " ,.; ", 10).empty());
    EXPECT_TRUE(index.search(translation, "gud", 0).empty());
    Translation other = translation;
    other.id = "other";
    EXPECT_TRUE(index.search(other, "gud", 10).empty());
    EXPECT_EQ(index.search(translation, "gud", 2).size(), 2u);
}

TEST(SearchIndex, PoolsTheBestCandidatesOnly)
{
    Translation translation = Translation::create("many", "M", "M", "en");
    for (std::uint16_t verse = 1; verse <= 150; ++verse)
        translation.set_verse({ BookId::Ps, 119, verse }, verse % 50 == 0 ? "word" : "wordy");
    const SearchIndex index = SearchIndex::build(translation);
    const auto hits = index.search(translation, "word", 3);
    // The exact hits come last in verse order but still fill a limit of three. Candidates must be
    // ranked before the list is cut, not taken in order.
    EXPECT_EQ(verses_of(hits), (std::vector<VerseRef> { { BookId::Ps, 119, 50 },
                                                        { BookId::Ps, 119, 100 },
                                                        { BookId::Ps, 119, 150 } }));
    const auto all = index.search(translation, "word", 100);
    EXPECT_EQ(all.size(), 100u);
}

// Verse ids far apart need more than one byte between them in the index.
TEST(SearchIndex, FindsVersesFarApartInALargeTranslation)
{
    Translation translation = Translation::create("large", "L", "L", "en");
    // The lambda spreads 20000 ids over Psalm chapters of 200 verses each. For example, id 16642
    // becomes chapter 84 (16642 / 200 + 1), verse 43 (16642 % 200 + 1).
    const auto at = [](std::uint32_t id) {
        return VerseRef { BookId::Ps, static_cast<std::uint16_t>(id / 200 + 1), static_cast<std::uint16_t>(id % 200 + 1) };
    };
    // The gaps between consecutive needles are 1, 128, 129, 16384 and 3357.
    const std::vector<std::uint32_t> needles { 0, 1, 129, 258, 16642, 19999 };
    for (std::uint32_t id = 0; id < 20000; ++id) {
        const bool needle = std::ranges::find(needles, id) != needles.end();
        translation.set_verse(at(id), needle ? "a needle here" : "only hay here");
    }
    const SearchIndex index = SearchIndex::build(translation);
    ASSERT_EQ(index.verses().size(), 20000u);
    std::vector<VerseRef> expected;
    for (const std::uint32_t id : needles)
        expected.push_back(at(id));
    EXPECT_EQ(verses_of(index.search(translation, "needle", 10)), expected);
    // The limit exceeds the number of matches, so every verse containing the word comes back:
    // 19994 for "hay" and all 20000 for "here".
    EXPECT_EQ(index.search(translation, "hay", 30000).size(), 20000u - needles.size());
    EXPECT_EQ(index.search(translation, "here", 30000).size(), 20000u);
}

TEST(Typeahead, OffersTheReferenceInTheTranslationsLanguage)
{
    struct Case {
        std::string_view language;
        std::string_view typed;
        std::string_view label;
    };
    // Typed text is read in either the Norwegian ("Joh 3,16") or the English ("John 3:16") form.
    // The label follows the translation's language, and a region tag such as "nn-NO" still picks
    // the Norwegian form.
    const Case cases[] = {
        { "nb", "Joh 3,16", "Joh 3,16" },
        { "en", "Joh 3,16", "John 3:16" },
        { "nn-NO", "John 3:16", "Joh 3,16" },
    };
    for (const Case& c : cases) {
        const Translation translation = sample(c.language);
        const SearchIndex index = SearchIndex::build(translation);
        const auto suggestions = index.typeahead(translation, c.typed, 10);
        ASSERT_EQ(suggestions.size(), 1u) << c.typed;
        EXPECT_EQ(suggestions[0].kind, Suggestion::Kind::Reference);
        EXPECT_EQ(suggestions[0].label, c.label);
    }
}

TEST(Typeahead, FallsBackToTextHits)
{
    Translation translation = sample();
    translation.set_verse({ BookId::John, 3, 9 }, "Joh 3 99 er tall");
    const SearchIndex index = SearchIndex::build(translation);

    // John 3 has no verse 99 in the sample, so the reference fails and its words are searched as
    // text. They match only John 3:9.
    const auto unresolved = index.typeahead(translation, "Joh 3,99", 10);
    ASSERT_EQ(unresolved.size(), 1u);
    EXPECT_EQ(unresolved[0].kind, Suggestion::Kind::Verse);
    EXPECT_EQ(unresolved[0].hit.verse, (VerseRef { BookId::John, 3, 9 }));

    const auto words = index.typeahead(translation, "kjærlighet", 10);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].kind, Suggestion::Kind::Verse);

    const auto no_book = index.typeahead(translation, "Herren", 10);
    ASSERT_EQ(no_book.size(), 1u);
    EXPECT_EQ(no_book[0].hit.verse, (VerseRef { BookId::Ps, 23, 1 }));

    // A limit of zero gives nothing, even for a query that resolves as a reference.
    EXPECT_TRUE(index.typeahead(translation, "Joh 3,16", 0).empty());
}

}
}
