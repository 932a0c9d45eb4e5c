/*
 * Checks the Song model against its JSON reading and writing and its few rules. A full fixture
 * must read and write back unchanged, and new songs write only the required keys. Older schemas
 * are read but written as current, array forms are accepted, and malformed section kinds or songs
 * are refused with exact messages. Small helpers build section ids and sections from UUID text and
 * turn a failed read into its error text, so table-driven cases can compare plain strings. The
 * effective arrangement, the lines-per-slide range and chord order in equality are checked on
 * songs built in memory.
 */
#include "kelvra/model/song.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kelvra::model {
namespace {

// Reads a test data file whole and in binary, so line endings stay as stored; the byte-for-byte
// comparison below depends on that. Nothing here checks that the file opened.
std::string fixture(const char* name)
{
    std::ifstream file(std::string(KELVRA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Dereferences the parse result unchecked, so callers must pass valid UUID text; every call in
// this file does.
SectionId section_id(std::string_view text)
{
    return SectionId { *parse_uuid(text) };
}

// A section with only its id set, which is enough for the arrangement tests because they match
// sections by id alone.
Section section(std::string_view id)
{
    Section s;
    s.id = section_id(id);
    return s;
}

// Returns "no error" when the text reads, so a case that wrongly succeeds fails its comparison
// with a readable message rather than an empty string.
std::string song_error(std::string_view text)
{
    const auto song = json::read_text<Song>(text);
    return song ? std::string("no error") : song.error().text();
}

TEST(Song, FileWithEveryFeatureReadsAndWritesBackByteForByte)
{
    const std::string text = fixture("song_full.json");
    const auto song = json::read_text<Song>(text);
    ASSERT_TRUE(song) << song.error().text();
    EXPECT_EQ(song->meta.authors, std::vector<std::string> { "John Newton" });
    EXPECT_FALSE(song->meta.key);
    ASSERT_EQ(song->sections.size(), 3u);
    // A kind holds a case, a number and an other-name; a verse carries its number and an empty
    // other-name.
    EXPECT_EQ(song->sections[0].kind, (SectionKind { SectionKind::Case::Verse, 1, {} }));
    EXPECT_EQ(song->sections[1].kind.other, "Vamp");
    EXPECT_EQ(song->sections[0].chords[0][1], (ChordAt { 8, "G7" }));
    EXPECT_EQ(song->lines_per_slide, 9);
    EXPECT_EQ(song->style.size_pt, 64);
    EXPECT_FALSE(song->style.shadow);
    // Comparing with the fixture text checks key order, spacing and every optional value at once,
    // since any difference in layout breaks the equality.
    EXPECT_EQ(*json::write_text(*song), text);
}

TEST(Song, NewSongHasExactlyTheRequiredKeys)
{
    // Only the title is given. The expected text shows absent optional fields as null, empty lists
    // as [], no style key at all and lines_per_slide at 2.
    Song song = Song::create(SongMeta { "Title", {}, {}, {}, {}, {} });
    // A fixed id makes the expected text exact, whatever id create gave.
    song.id = ItemId { *parse_uuid("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001") };
    EXPECT_EQ(*json::write_text(song, json::Layout::Compact),
              R"({"schema":3,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","meta":{"title":"Title","authors":[],)"
              R"("copyright":null,"ccli_number":null,"key":null,"tags":[]},"sections":[],"arrangement":[],)"
              R"("lines_per_slide":2})");
}

TEST(Song, OlderSchemaIsKeptOnReadingAndWrittenAsCurrent)
{
    // Schema 1 with lines_per_slide 0, a style whose only member is null, and an extra unknown
    // key; reading must accept all of them.
    const std::string text = R"({"schema": 1, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001",
        "meta": {"title": "T", "authors": [], "tags": []}, "sections": [], "arrangement": [],
        "lines_per_slide": 0, "style": {"align": null}, "unknown": [1, {"x": 2}]})";
    const auto song = json::read_text<Song>(text);
    ASSERT_TRUE(song) << song.error().text();
    EXPECT_EQ(song->schema, 1u);
    // A style whose only member is a null align counts as empty, which is why no style key is
    // written below.
    EXPECT_TRUE(song->style.empty());
    Song current = *song;
    current.schema = 3;
    // Schema takes part in equality, so this shows the read value really keeps 1 rather than being
    // raised on read.
    EXPECT_NE(*song, current);
    // Writing still stamps schema 3 and drops the unknown key, so unknown data does not survive a
    // save.
    const std::string written = *json::write_text(*song, json::Layout::Compact);
    EXPECT_TRUE(written.starts_with(R"({"schema":3,)")) << written;
    EXPECT_EQ(written.find("style"), std::string::npos);
    EXPECT_EQ(written.find("unknown"), std::string::npos);
    EXPECT_NE(written.find(R"("copyright":null,"ccli_number":null,"key":null)"), std::string::npos);
}

TEST(Song, ArrayFormsAreAccepted)
{
    const auto song = json::read_text<Song>(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001",
        ["T", ["A"], null, "1", null, []],
        [["00000000-0000-4000-8000-000000000001", ["chorus", 2], "C", ["la"]]], [], 2])");
    ASSERT_TRUE(song) << song.error().text();
    EXPECT_EQ(song->meta.ccli_number, "1");
    EXPECT_EQ(song->sections[0].kind.number, 2);

    // A meta array with five entries is refused by its length; column 71 is the closing bracket of
    // that short array.
    EXPECT_EQ(song_error(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", ["T", [], null, null, null], [], [], 2])"),
              "invalid length 5, expected struct SongMeta with 6 elements at line 1 column 71");
}

TEST(Song, SectionKindsReadInEitherKeyOrderAndRefuseWhatIsWrong)
{
    struct Case {
        const char* kind;
        const char* error;
    };
    // Each case pairs a kind's JSON with its expected error, empty for success. Value may come
    // before type, and intro takes null or no value while verse needs one. 256 overflows u8, a
    // whole float is still refused, other needs a string and tag takes no value.
    const Case cases[] = {
        { R"({"value": 2, "type": "chorus"})", "" },
        { R"({"type": "intro", "value": null})", "" },
        { R"({"type": "intro"})", "" },
        { R"({"type": "verse"})", "missing field `value` at line 1 column 17" },
        { R"({"type": "coda"})", "unknown variant `coda`, expected one of `verse`, `pre_chorus`, `chorus`, "
                                 "`bridge`, `intro`, `outro`, `tag`, `ending`, `other` at line 1 column 15" },
        { R"({"type": "verse", "value": 256})", "invalid value: integer `256`, expected u8 at line 1 column 30" },
        { R"({"type": "verse", "value": 1.0})", "invalid type: floating point `1.0`, expected u8 at line 1 column 30" },
        { R"({"type": "other", "value": 3})", "invalid type: integer `3`, expected a string at line 1 column 28" },
        { R"({"type": "tag", "value": 3})", "invalid type: integer `3`, expected unit variant at line 1 column 26" },
    };
    for (const Case& c : cases) {
        const auto kind = json::read_text<SectionKind>(c.kind);
        EXPECT_EQ(kind ? std::string() : kind.error().text(), c.error) << c.kind;
    }
    // The out-of-order case is read again to check that the number reaches the result, not only
    // that reading succeeded.
    EXPECT_EQ(json::read_text<SectionKind>(R"({"value": 2, "type": "chorus"})")->number, 2);
}

TEST(Song, MissingRepeatedAndNullKeysAreRefused)
{
    const std::string head = R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", )";
    struct Case {
        std::string text;
        const char* error;
    };
    // Each case differs from a valid song in one way: a missing meta key, a missing top-level key,
    // a repeated key, null where a list is required, and null for style, which may be left out but
    // not set to null.
    const Case cases[] = {
        { head + R"("meta": {"title": "T", "authors": []}, "sections": [], "arrangement": [], "lines_per_slide": 2})",
          "missing field `tags` at line 1 column 97" },
        { head + R"("meta": {"title": "T", "authors": [], "tags": []}, "sections": [], "arrangement": []})",
          "missing field `lines_per_slide` at line 1 column 145" },
        { head + R"("meta": {"title": "T", "authors": [], "tags": []}, "sections": [], "arrangement": [], )"
                 R"("lines_per_slide": 2, "sections": []})",
          "duplicate field `sections` at line 1 column 178" },
        { head + R"("meta": {"title": "T", "authors": [], "tags": []}, "sections": [], "arrangement": null, "lines_per_slide": 2})",
          "invalid type: null, expected a sequence at line 1 column 146" },
        { head + R"("meta": {"title": "T", "authors": [], "tags": []}, "sections": [], "arrangement": [], "lines_per_slide": 2, "style": null})",
          "invalid type: null, expected struct SongStyle at line 1 column 181" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(song_error(c.text), c.error) << c.text;
}

TEST(Song, EffectiveArrangement)
{
    const std::string_view a = "00000000-0000-4000-8000-00000000000a";
    const std::string_view b = "00000000-0000-4000-8000-00000000000b";
    const std::string_view c = "00000000-0000-4000-8000-00000000000c";
    const std::string_view x = "00000000-0000-4000-8000-0000000000ff";
    Song song;
    song.sections = { section(a), section(b), section(c) };
    // With no arrangement, the sections' own order is used.
    EXPECT_EQ(song.effective_arrangement(), (std::vector { section_id(a), section_id(b), section_id(c) }));
    song.arrangement = { section_id(c), section_id(a), section_id(x), section_id(c) };
    // Ids that name no section are dropped while repeats and the given order are kept: c, a, x, c
    // gives c, a, c.
    EXPECT_EQ(song.effective_arrangement(), (std::vector { section_id(c), section_id(a), section_id(c) }));
    song.arrangement = { section_id(x) };
    // An arrangement made only of unknown ids gives an empty result rather than falling back to
    // section order.
    EXPECT_TRUE(song.effective_arrangement().empty());
    song.sections.clear();
    EXPECT_TRUE(song.effective_arrangement().empty());
}

TEST(Song, LinesPerSlideAcceptsOneToFour)
{
    Song song;
    for (const std::uint8_t lines : { 1, 2, 3, 4 }) {
        EXPECT_TRUE(song.set_lines_per_slide(lines));
        EXPECT_EQ(song.lines_per_slide, lines);
    }
    for (const std::uint8_t lines : { 0, 5 }) {
        const auto refused = song.set_lines_per_slide(lines);
        ASSERT_FALSE(refused);
        // The error's debug form names the value that was out of range.
        EXPECT_EQ(debug_string(refused.error()), "LinesPerSlideOutOfRange(" + std::to_string(lines) + ")");
        // A refused value leaves the last accepted one, 4, in place.
        EXPECT_EQ(song.lines_per_slide, 4);
    }
}

TEST(Song, ChordOrderTakesPartInEquality)
{
    Section one = section("00000000-0000-4000-8000-000000000001");
    one.chords = { { ChordAt { 0, "G" }, ChordAt { 2, "C" } } };
    Section other = one;
    // Swapping the two chords of the first line makes the sections unequal, so chords are compared
    // as an ordered list, not as a set.
    std::swap(other.chords[0][0], other.chords[0][1]);
    EXPECT_NE(one, other);
}

}
}
