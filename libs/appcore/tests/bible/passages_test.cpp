/*
 * Checks how Bibles answers typeahead queries, parses and titles references, and converts ranges
 * into single verses, stored model ranges and slides. Each test builds its set through english(),
 * which installs the fixture's translation under the id "web". A remote translation added with
 * set_remote is expected to accept any reference as a hit without checking it against text.
 */
#include "bible/bible_fixture.hpp"

#include "kelvra/appcore/bible/bibles.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::bible {
namespace {

using testing::translation;
using kelvra::bible::BookId;
using kelvra::bible::Position;

// Builds a range inside one chapter; a nullopt verse leaves that end without a verse number, which
// RangeConversion uses to check that an open end survives a round trip.
RefRange verses(BookId book, std::uint16_t chapter, std::optional<std::uint16_t> from, std::optional<std::uint16_t> to)
{
    return RefRange { book, Position { chapter, from }, Position { chapter, to } };
}

// The abbreviation is set after building the translation, so reference labels and titles end in
// "(WEB)" while text hits carry no abbreviation.
Bibles english()
{
    Bibles bibles;
    Translation web = translation("web", "World English Bible");
    web.abbrev = "WEB";
    bibles.insert(web);
    return bibles;
}

TEST(Passages, ATypedReferenceGivesOneReferenceHit)
{
    Bibles bibles = english();
    // A query that parses as a reference is expected to give exactly one hit, labelled with the
    // abbreviation, with no text or highlights, and carrying the single verse it names.
    const auto hits = bibles.typeahead("web", "John 3:16", 40);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].first.is_reference);
    EXPECT_EQ(hits[0].first.label, "John 3:16 (WEB)");
    EXPECT_TRUE(hits[0].first.text.empty());
    EXPECT_TRUE(hits[0].first.highlights.empty());
    EXPECT_EQ(hits[0].second, std::vector<RefRange> { verses(BookId::John, 3, 16, 16) });
}

TEST(Passages, WordsGiveTextHitsOnly)
{
    Bibles bibles = english();
    // Plain words search verse text: the fixture is expected to hold three verses containing
    // "world". Each comes back as a one-verse range whose start equals its end, with highlights on
    // the match.
    const auto hits = bibles.typeahead("web", "world", 40);
    ASSERT_EQ(hits.size(), 3u);
    for (const auto& [hit, ranges] : hits) {
        EXPECT_FALSE(hit.is_reference);
        EXPECT_EQ(hit.label.find("WEB"), std::string::npos);
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].start, ranges[0].end);
        EXPECT_FALSE(hit.highlights.empty());
    }
    const auto sixteen = std::ranges::find_if(hits, [](const auto& hit) { return hit.first.label == "John 3:16"; });
    ASSERT_NE(sixteen, hits.end());
    EXPECT_EQ(sixteen->first.text, "For God so loved the world, that he gave his only Son.");
    // A blank query and an unknown translation id both give no hits rather than an error.
    EXPECT_TRUE(bibles.typeahead("web", "  ", 40).empty());
    EXPECT_TRUE(bibles.typeahead("missing", "world", 40).empty());
}

TEST(Passages, RemoteReferencesAreNotResolved)
{
    Bibles bibles = english();
    // The remote translation has no local text, so John 99:1 still gives a reference hit, but a
    // word search on it finds nothing.
    bibles.set_remote({ Translation::create("youversion-1", "Remote", "RM", "en") }, {});
    const auto remote = bibles.typeahead("youversion-1", "John 99:1", 40);
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_EQ(remote[0].first.label, "John 99:1 (RM)");
    EXPECT_TRUE(bibles.typeahead("youversion-1", "world", 40).empty());
    // Against the local text, chapter 99 does not exist, so both typeahead and parse_reference
    // reject it; parse_reference also accepts the comma style "Joh 3,16".
    EXPECT_TRUE(bibles.typeahead("web", "John 99:1", 40).empty());
    EXPECT_FALSE(bibles.parse_reference("web", "John 99:1"));
    EXPECT_TRUE(bibles.parse_reference("web", "Joh 3,16"));
}

TEST(Passages, Titles)
{
    const Bibles bibles = english();
    // A known translation's title joins the first and last verse with an en dash and adds the
    // abbreviation; an unknown id falls back to the bare comma-style reference.
    EXPECT_EQ(bibles.title("web", { verses(BookId::John, 3, 16, 18) }), "John 3:16–18 (WEB)");
    EXPECT_EQ(bibles.title("missing", { verses(BookId::John, 3, 16, 16) }), "Joh 3,16");
}

TEST(Passages, SingleVerses)
{
    const Translation web = translation("web", "World");
    const RefRange unknown = verses(BookId::Rom, 8, 28, 28);
    // The four verses 16 to 19 are expected at indexes 0 to 3, and the Romans range, for which the
    // fixture has no text, comes back unchanged as index 4.
    const auto single = per_verse(web, { verses(BookId::John, 3, 16, 19), unknown });
    // Verse 18 holds only spaces and is kept; verses without text are not.
    ASSERT_EQ(single.size(), 5u);
    EXPECT_EQ(single[0], verses(BookId::John, 3, 16, 16));
    EXPECT_EQ(single[3], verses(BookId::John, 3, 19, 19));
    EXPECT_EQ(single[4], unknown);
}

TEST(Passages, RangeConversion)
{
    const RefRange range = verses(BookId::John, 3, 16, std::nullopt);
    // to_model stores the book by name; from_model matches that name case-sensitively, so "john"
    // fails, and the vector overload drops the failing range instead of failing as a whole.
    const model::ScriptureRange stored = to_model(range);
    EXPECT_EQ(stored.book, "John");
    EXPECT_EQ(from_model(stored), range);
    model::ScriptureRange lower = stored;
    lower.book = "john";
    EXPECT_EQ(from_model(lower), std::nullopt);
    EXPECT_EQ(from_model(std::vector { lower, stored }), std::vector { range });
}

TEST(Passages, SlidesOfMissingTextAreErrors)
{
    Bibles bibles = english();
    const model::Theme look;
    // A translation that is not installed gives an error naming its id; a remote one with no
    // fetched text also gives no slides.
    EXPECT_EQ(bibles.slides("kjv", { verses(BookId::John, 3, 16, 16) }, look, true).error(),
              "translation `kjv` is not installed");
    bibles.set_remote({ Translation::create("youversion-1", "Remote", "RM", "en") }, {});
    EXPECT_FALSE(bibles.slides("youversion-1", { verses(BookId::John, 3, 16, 16) }, look, true).has_value());
}

}
}
