/*
 * Tests parse_with, which turns raw lyric text into labelled sections, an arrangement of section
 * indices, and metadata taken from a title line and a licensing footer. It also tests into_song,
 * which builds a model song from that result. The helpers join lines with newlines and collect
 * labels, so each case compares as a plain list.
 */
#include "kelvra/lyrics/parse.hpp"

#include <gtest/gtest.h>

namespace kelvra::lyrics {
namespace {

using Case = model::SectionKind::Case;
using Lines = std::vector<std::string>;

// Puts a newline only between lines, so the text never ends with a break.
std::string join(std::initializer_list<const char*> lines)
{
    std::string text;
    bool first = true;
    for (const char* line : lines) {
        if (!first)
            text += "\n";
        text += line;
        first = false;
    }
    return text;
}

std::vector<std::string> labels(const ParsedSong& song)
{
    std::vector<std::string> out;
    for (const ParsedSection& section : song.sections)
        out.push_back(section.label);
    return out;
}

using Arrangement = std::vector<std::size_t>;

TEST(ParseLyrics, HeadedTextWithRepeatedChorus)
{
    // The second argument turns title detection on. The final header with no lines repeats the
    // earlier chorus instead of making a section, giving arrangement 0, 1, 2, 1.
    const ParsedSong song = parse_with(join({ "[Verse 1]", "Morning light", "", "[Chorus]", "Sing it out", "",
                                              "[Verse 2]", "Evening falls", "", "[Chorus]" }),
                                       true);
    EXPECT_EQ(labels(song), (Lines { "Verse 1", "Chorus", "Verse 2" }));
    EXPECT_EQ(song.arrangement, (Arrangement { 0, 1, 2, 1 }));
    EXPECT_EQ(song.sections[1].lines, (Lines { "Sing it out" }));
    EXPECT_EQ(song.sections[1].kind, (model::SectionKind { Case::Chorus, 1, "" }));
    EXPECT_FALSE(song.title);
}

TEST(ParseLyrics, RepeatedHeaderWithLinesReusesOnlyEqualSections)
{
    // A repeated header is merged with the earlier section only when its lines are equal. With
    // different lines it becomes a new section under the same label.
    const ParsedSong same = parse_with(
        join({ "Verse 1", "Morning light", "", "Chorus", "Sing it out", "", "Chorus", "Sing it out" }), false);
    EXPECT_EQ(same.sections.size(), 2u);
    EXPECT_EQ(same.arrangement, (Arrangement { 0, 1, 1 }));

    const ParsedSong other = parse_with(
        join({ "Verse 1", "Morning light", "", "Chorus", "Sing it out", "", "Chorus", "Sing it louder" }), false);
    EXPECT_EQ(labels(other), (Lines { "Verse 1", "Chorus", "Chorus" }));
    EXPECT_EQ(other.arrangement, (Arrangement { 0, 1, 2 }));
}

TEST(ParseLyrics, StanzasWithoutHeaders)
{
    // Without headers, each blank-line stanza becomes a numbered verse, and a stanza equal to an
    // earlier one is referenced again rather than stored twice.
    const ParsedSong song = parse_with(join({ "Amazing grace", "how sweet", "", "Twas grace", "", "Amazing grace",
                                              "how sweet" }),
                                       false);
    EXPECT_EQ(labels(song), (Lines { "Verse 1", "Verse 2" }));
    EXPECT_EQ(song.sections[1].kind, (model::SectionKind { Case::Verse, 2, "" }));
    EXPECT_EQ(song.arrangement, (Arrangement { 0, 1, 0 }));
}

TEST(ParseLyrics, SingleHeaderMakesTextHeadedOnlyWhenItOpensAStanza)
{
    // Followed by a blank line: an ordinary lyric line of a stanza.
    const ParsedSong blank_after = parse_with(join({ "Chorus", "", "Sing it out" }), false);
    // The lone header word is kept as lyric text, and the two stanzas become Verse 1 and Verse 2.
    EXPECT_EQ(labels(blank_after), (Lines { "Verse 1", "Verse 2" }));
    EXPECT_EQ(blank_after.sections[0].lines, (Lines { "Chorus" }));

    // Preceded by a lyric line.
    const ParsedSong lyric_before = parse_with(join({ "Sing it out", "Chorus", "Again" }), false);
    EXPECT_EQ(lyric_before.sections.size(), 1u);
    EXPECT_EQ(lyric_before.sections[0].lines, (Lines { "Sing it out", "Chorus", "Again" }));
}

TEST(ParseLyrics, UnheadedRunsInsideHeadedTextBecomeUnnamedSections)
{
    // Once headers make the text headed, stanzas without one get an empty label and kind Other
    // with number 0.
    const ParsedSong song = parse_with(
        join({ "Opening line", "", "Verse 1", "Morning light", "", "Loose line", "", "Chorus", "Sing" }), false);
    EXPECT_EQ(labels(song), (Lines { "", "Verse 1", "", "Chorus" }));
    EXPECT_EQ(song.sections[0].kind, (model::SectionKind { Case::Other, 0, "" }));
    EXPECT_EQ(song.sections[2].lines, (Lines { "Loose line" }));
}

TEST(ParseLyrics, ChordRowsAndRepeatMarks)
{
    // In unheaded text, chord rows are dropped, including a lone C between lyric lines.
    const ParsedSong chords = parse_with(join({ "G D Em C", "Amazing grace", "C", "How sweet the sound" }), false);
    ASSERT_EQ(chords.sections.size(), 1u);
    EXPECT_EQ(chords.sections[0].lines, (Lines { "Amazing grace", "How sweet the sound" }));

    // Here Verse 1 makes the text headed, so the lone C becomes a Chorus heading instead of a
    // chord row.
    const ParsedSong no_chords = parse_with(join({ "Verse 1", "Amazing grace", "C", "How sweet" }), false);
    EXPECT_EQ(labels(no_chords), (Lines { "Verse 1", "Chorus" }));

    // The repeat mark is stripped from the lyric line, and a line holding only the mark
    // disappears.
    const ParsedSong repeats = parse_with(join({ "Sing it out x2", "(x2)", "Again" }), false);
    ASSERT_EQ(repeats.sections.size(), 1u);
    EXPECT_EQ(repeats.sections[0].lines, (Lines { "Sing it out", "Again" }));
}

TEST(ParseLyrics, LicensingFooter)
{
    const ParsedSong song = parse_with(join({ "Morning light", "Sing it out", "", "CCLI Song # 476",
                                              "Ann Writer | Ben Composer", "\u00A9 2006 Example Music",
                                              "For use solely with the SongSelect Terms of Use.",
                                              "CCLI License # 12345" }),
                                       false);
    EXPECT_EQ(song.ccli_number, "476");
    EXPECT_EQ(song.authors, (Lines { "Ann Writer", "Ben Composer" }));
    EXPECT_EQ(song.copyright, "\u00A9 2006 Example Music");
    ASSERT_EQ(song.sections.size(), 1u);
    EXPECT_EQ(song.sections[0].lines, (Lines { "Morning light", "Sing it out" }));
}

TEST(ParseLyrics, FooterBlocksAndAuthorLine)
{
    const ParsedSong author = parse_with(join({ "Morning light", "", "Ann Writer", "\u00A9 2001 Example Music" }),
                                         false);
    EXPECT_EQ(author.authors, (Lines { "Ann Writer" }));
    EXPECT_EQ(author.copyright, "\u00A9 2001 Example Music");
    EXPECT_EQ(author.sections.size(), 1u);

    const ParsedSong lyrics = parse_with(join({ "Morning light", "Sing it out", "\u00A9 2001 Example Music" }),
                                         false);
    EXPECT_TRUE(lyrics.authors.empty());
    ASSERT_EQ(lyrics.sections.size(), 1u);
    EXPECT_EQ(lyrics.sections[0].lines, (Lines { "Morning light", "Sing it out" }));

    // A noise block above the footer joins it; two copyright lines are kept.
    const ParsedSong grown = parse_with(join({ "Morning light", "", "All rights reserved", "", "Copyright 1999",
                                               "\u00A9 2001 Other" }),
                                        false);
    EXPECT_EQ(grown.copyright, "Copyright 1999; \u00A9 2001 Other");
    EXPECT_EQ(grown.sections.size(), 1u);
}

TEST(ParseLyrics, TitleDetection)
{
    // Builds text whose first stanza is the candidate title, followed by two lyric stanzas.
    const auto two_stanzas = [](const char* first) {
        return join({ first, "", "Morning light", "", "Evening falls" });
    };
    const ParsedSong song = parse_with(two_stanzas("Morning Hymn"), true);
    EXPECT_EQ(song.title, "Morning Hymn");
    EXPECT_EQ(labels(song), (Lines { "Verse 1", "Verse 2" }));

    // A title needs a one-line first stanza, at least two stanzas after it, and no later repeat of
    // the line. Sixty a's are accepted and sixty-one are not.
    EXPECT_FALSE(parse_with(join({ "Morning Hymn", "", "Morning light" }), true).title);
    EXPECT_FALSE(parse_with(two_stanzas(std::string(61, 'a').c_str()), true).title);
    EXPECT_TRUE(parse_with(two_stanzas(std::string(60, 'a').c_str()), true).title);
    EXPECT_FALSE(parse_with(join({ "Morning Hymn", "Morning light", "", "Evening falls", "", "Night" }), true).title);
    EXPECT_FALSE(parse_with(join({ "Morning Hymn", "", "Morning light", "", "Morning Hymn", "", "Evening" }), true)
                     .title);
    EXPECT_FALSE(parse_with(join({ "Morning Hymn", "", "Morning light", "", "Morning Hymn" }), true).title);

    // With detection off, the candidate stays as the first section's lyric.
    const ParsedSong off = parse_with(two_stanzas("Morning Hymn"), false);
    EXPECT_FALSE(off.title);
    EXPECT_EQ(off.sections.front().lines, (Lines { "Morning Hymn" }));
}

TEST(ParseLyrics, EmptyText)
{
    // Empty text and text of only blank or space lines both give an empty song with no metadata.
    for (const char* text : { "", "\n\n  \n" }) {
        const ParsedSong song = parse_with(text, true);
        EXPECT_TRUE(song.sections.empty());
        EXPECT_TRUE(song.arrangement.empty());
        EXPECT_FALSE(song.title);
        EXPECT_FALSE(song.copyright);
        EXPECT_TRUE(song.authors.empty());
    }
}

TEST(ParseLyrics, IntoSongKeepsSectionsAndArrangement)
{
    ParsedSong parsed = parse_with(join({ "[Verse 1]", "Morning light", "", "[Chorus]", "Sing", "", "[Chorus]" }),
                                   false);
    parsed.arrangement.push_back(9); // names no section: skipped
    parsed.authors = { "Ann" };
    // into_song gives each section its own id and maps arrangement indices to those ids. The
    // repeated chorus therefore reuses one id, and index 9 drops out.
    const model::Song song = parsed.into_song("Morning");
    EXPECT_EQ(song.meta.title, "Morning");
    EXPECT_EQ(song.meta.authors, (Lines { "Ann" }));
    ASSERT_EQ(song.sections.size(), 2u);
    EXPECT_NE(song.sections[0].id, song.sections[1].id);
    EXPECT_EQ(song.sections[1].label, "Chorus");
    const std::vector<model::SectionId> expected = { song.sections[0].id, song.sections[1].id, song.sections[1].id };
    EXPECT_EQ(song.arrangement, expected);
}

}
}
