/*
 * Checks that openlyrics::write output for chord-free songs passes the OpenLyrics RELAX NG schema
 * kept with the test data, using libxml2. valid owns each libxml2 object through a unique_ptr with
 * its matching free function. The test writes two songs: one using most metadata and section
 * kinds, and a bare one.
 */
#include "kelvra/songformats/openlyrics.hpp"

#include "song_builder.hpp"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/relaxng.h>

#include <memory>

namespace kelvra::songformats {
namespace {

using testing::Kind;
using testing::section;

// Whether the document passes the published schema, as xmllint checks it.
bool valid(const std::string& document)
{
    // KELVRA_TEST_DATA is a string literal joined with the path at compile time.
    const std::string schema_path = KELVRA_TEST_DATA "/openlyrics/openlyrics-0.9.rng";
    std::unique_ptr<xmlRelaxNGParserCtxt, decltype(&xmlRelaxNGFreeParserCtxt)> parser(
        xmlRelaxNGNewParserCtxt(schema_path.c_str()), xmlRelaxNGFreeParserCtxt);
    std::unique_ptr<xmlRelaxNG, decltype(&xmlRelaxNGFree)> schema(xmlRelaxNGParse(parser.get()), xmlRelaxNGFree);
    // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a function
    // returning a value.
    EXPECT_TRUE(schema);
    std::unique_ptr<xmlRelaxNGValidCtxt, decltype(&xmlRelaxNGFreeValidCtxt)> validator(
        xmlRelaxNGNewValidCtxt(schema.get()), xmlRelaxNGFreeValidCtxt);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "song.xml", nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    EXPECT_TRUE(doc);
    // Zero from xmlRelaxNGValidateDoc means the document is valid.
    return doc && xmlRelaxNGValidateDoc(validator.get(), doc.get()) == 0;
}

TEST(OpenLyricsSchema, WrittenChordFreeSongsPassTheSchema)
{
    // Covers intro, pre-chorus and ending sections, two sections with the same chorus label and
    // number, a line with non-ASCII bytes, and an arrangement that repeats the chorus.
    model::Song full = testing::song_of("Amazing Grace", {
        section(Kind::Intro, 0, "Intro", { "Oh" }),
        section(Kind::Verse, 1, "Verse 1", { "Amazing grace", "how sweet" }),
        section(Kind::PreChorus, 1, "Pre-chorus", { "And" }),
        section(Kind::Chorus, 1, "Chorus", { "My chains" }),
        section(Kind::Chorus, 1, "Chorus", { "Again" }),
        section(Kind::Verse, 2, "Vers 2", { "T\xC3\xB8" }),
        section(Kind::Bridge, 1, "Bridge", { "The earth" }),
        section(Kind::Ending, 0, "Ending", { "Amen" }),
    });
    full.meta.authors = { "John Newton", "Chris Tomlin" };
    full.meta.copyright = "2006 worshiptogether.com songs";
    full.meta.ccli_number = "4768151";
    full.meta.key = "G";
    full.meta.tags = { "Grace" };
    full.lines_per_slide = 4;
    const auto& s = full.sections;
    full.arrangement = { s[0].id, s[1].id, s[2].id, s[3].id, s[5].id, s[4].id, s[6].id, s[3].id, s[7].id };

    model::Song bare = testing::song_of("Bare", { section(Kind::Verse, 1, "Verse 1", { "Only" }) });
    bare.meta.copyright = "";
    bare.meta.key = "";

    for (const model::Song& song : { full, bare })
        EXPECT_TRUE(valid(openlyrics::write(song))) << openlyrics::write(song);
}

}
}
