/*
 * Tests chordpro::parse and chordpro::write. Reading cases compare songs through testing::outline,
 * one line per section in sung order, so kind, number, label, lines and chord offsets are checked
 * at once. Further tests cover metadata, parse errors, escaping of markup on write, one-line
 * directive values and the dropping of empty sections. A round trip through write and parse runs
 * for several arrangements.
 */
#include "kelvra/songformats/chordpro.hpp"

#include "song_builder.hpp"

#include <gtest/gtest.h>

namespace kelvra::songformats {
namespace {

using testing::Kind;
using testing::outline;
using testing::section;

// A parse failure is recorded, but an empty Song is still returned so the caller's comparison runs
// and reports the input.
model::Song read(std::string_view text)
{
    auto song = chordpro::parse(text);
    EXPECT_TRUE(song) << text;
    return song ? *song : model::Song {};
}

struct ReadCase {
    const char* text;
    const char* outline; // kind/number/other label: lines<chord@offset>, in sung order
};

// Outside explicit sections a blank line splits verses numbered from 1, and a title directive
// makes no section. {chorus} repeats the last chorus in sung order. A second chorus or bridge is
// numbered 2 and labelled "Chorus 2", and a label on start_of_verse renames the section but leaves
// it a verse. Parts and intros get number 0, and a labelled part keeps its label as the third
// outline field.
TEST(ChordProRead, ReadsSectionsChordsAndArrangement)
{
    // Inline chords land at offsets in the text, a backslash escapes a bracket, an unclosed "[b"
    // stays text, and empty chords "[ ]" and "[]" vanish; a section's lines join with spaces in
    // the outline. A blank line inside an explicit section does not split it. Tab and grid blocks
    // are skipped yet still end a verse, and {sot} can be closed by {end_of_grid}.
    const ReadCase cases[] = {
        { "{title: Amazing Grace}\nA\nB\n\nC\n", "0/1/ Verse 1: A B\n0/2/ Verse 2: C\n" },
        { "{start_of_chorus}\nX\n{end_of_chorus}\n{sov}\nV\n{eov}\n{chorus}\n",
            "2/1/ Chorus: X\n0/1/ Verse 1: V\n2/1/ Chorus: X\n" },
        { "{soc}\nX\n{eoc}\n{soc}\nY\n{eoc}\n{sob}\nZ\n{eob}\n{sob}\nW\n{eob}\n{start_of_verse: Chorus}\nQ\n{eov}\n",
            "2/1/ Chorus: X\n2/2/ Chorus 2: Y\n3/1/ Bridge: Z\n3/2/ Bridge 2: W\n0/1/ Chorus: Q\n" },
        { "{start_of_part}\nP\n{end_of_part}\n{start_of_intro}\nI\n{end_of_intro}\n{start_of_part: Solo}\nS\n{eop}\n",
            "8/0/ : P\n4/0/ Intro: I\n8/0/Solo Solo: S\n" },
        { "[G]Amazing [C]grace\n\\[not a chord]\nA [b\n\xC3\x85[D]se\n[ ]x[]\n",
            "0/1/ Verse 1: Amazing grace<G@0><C@8> [not a chord] A [b \xC3\x85se<D@1> x\n" },
        { "{sov}\nA\n\nB\n{eov}\n", "0/1/ Verse 1: A B\n" },
        { "A\n{start_of_tab}\nnot lyrics\n{eot}\nB\n{sot}\nx\n{end_of_grid}\nC\n",
            "0/1/ Verse 1: A\n0/2/ Verse 2: B\n0/3/ Verse 3: C\n" },
        { "A\n\nB\n\nC\n{x_arrangement: 1, 3, 1}\n", "0/1/ Verse 1: A\n0/3/ Verse 3: C\n0/1/ Verse 1: A\n" },
        { "A\n\nB\n\nC\n{x_arrangement: 1, x}\n", "0/1/ Verse 1: A\n0/2/ Verse 2: B\n0/3/ Verse 3: C\n" },
        { "A\n\nB\n\nC\n{x_arrangement: 4}\n", "0/1/ Verse 1: A\n0/2/ Verse 2: B\n0/3/ Verse 3: C\n" },
        { "A\n\nB\n{x_arrangement}\n", "0/1/ Verse 1: A\n0/2/ Verse 2: B\n" },
        { "# comment\n  {title X}  \n[G] Amazing\n[C]\n", "0/1/ Verse 1:  Amazing<G@0>\n" },
        { "{sov: Verse 2}\nA\n{eov}\n", "0/2/ Verse 2: A\n" },
        { "{chorus}\nA\n", "0/1/ Verse 1: A\n" },
        { "A\\\n", "0/1/ Verse 1: A\\\n" },
    };
    // x_arrangement lists sections by written position and may repeat them. One bad entry, an
    // out-of-range number such as 4 of 3, or no value at all drops the whole list in favour of
    // written order. Lines starting with # are comments, a chord-only line is dropped, the space
    // after a chord is kept, a verse label's number becomes its number, a {chorus} with no chorus
    // before it adds nothing, and a trailing backslash stays literal.
    for (const ReadCase& c : cases)
        EXPECT_EQ(outline(read(c.text)), c.outline) << c.text;
}

// The later {TITLE : Y} replaces X, so the name matches in any case and ends at the space, leaving
// ": Y" as the value. Artist, author and composer lines naming A, A and B give authors A and B,
// while duplicate tags stay. The first x_lines_per_slide wins, and in x_stage_only the bad entries
// "x" and "9" are skipped one by one, unlike in x_arrangement.
TEST(ChordProRead, ReadsMetadataAndOwnDirectives)
{
    const model::Song song = read("\xEF\xBB\xBF{title: X}\n{artist: A}\n{author: A}\n{composer: B}\n"
                                  "{copyright: C}\n{ccli: 123}\n{key: G}\n{x_tag: t1}\n{x_tag: t1}\n"
                                  "{x_lines_per_slide: 3}\n{x_lines_per_slide: 5}\n{TITLE : Y}\n"
                                  "L1\n\nL2\n\nL3\n{x_stage_only: 2, x, 9}\n");
    EXPECT_EQ(song.meta.title, ": Y");
    EXPECT_EQ(song.meta.authors, (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(song.meta.copyright, "C");
    EXPECT_EQ(song.meta.ccli_number, "123");
    EXPECT_EQ(song.meta.key, "G");
    EXPECT_EQ(song.meta.tags, (std::vector<std::string> { "t1", "t1" }));
    EXPECT_EQ(song.lines_per_slide, 3);
    ASSERT_EQ(song.sections.size(), 3u);
    EXPECT_EQ(song.stage_only, (std::vector<model::SectionId> { song.sections[1].id }));

    for (const char* value : { "-1", "+", "2.5", "256", "", "0" })
        EXPECT_EQ(read(std::string("{x_lines_per_slide: ") + value + "}\nA\n").lines_per_slide, 2) << value;
    EXPECT_EQ(read("{x_lines_per_slide: +4}\nA\n").lines_per_slide, 4);
    EXPECT_EQ(read("{copyright: C}\n{copyright:}\nA\n").meta.copyright, std::nullopt);
}

// NoLyrics covers empty input and input with only directives, chord-only lines, comments or tab
// blocks. UnterminatedDirective carries the 1-based line of the unclosed brace, even inside a tab
// block, and a default error prints as the no-lyrics message.
TEST(ChordProRead, FailsWithoutLyricsOrWithAnOpenDirective)
{
    using Kind = SongFormatError::Kind;
    const std::pair<const char*, SongFormatError> cases[] = {
        { "{title: A}\n", { Kind::NoLyrics, 0, {} } },
        { "", { Kind::NoLyrics, 0, {} } },
        { "[G]\n[C] [D]\n# only comments\n{sot}\nx\n{eot}\n", { Kind::NoLyrics, 0, {} } },
        { "A\n\n{title: A\nB\n", { Kind::UnterminatedDirective, 3, {} } },
        { "{sot}\n{oops\n{eot}\n", { Kind::UnterminatedDirective, 2, {} } },
    };
    for (const auto& [text, error] : cases) {
        const auto song = chordpro::parse(text);
        ASSERT_FALSE(song) << text;
        EXPECT_EQ(song.error(), error) << text;
    }
    EXPECT_EQ(to_string(SongFormatError { SongFormatError::Kind::UnterminatedDirective, 3, {} }),
        "unterminated directive on line 3");
    EXPECT_EQ(to_string(SongFormatError {}), "no lyrics found");
}

// Each author gets an artist line, and x_lines_per_slide is written even at its default of 2. A
// chord at 20, past the end of "Amazing grace", goes at the line end, markup in the chorus is
// escaped, and a pre-chorus is written as a part. The arrangement is written order plus a repeated
// chorus, so it becomes {chorus: Chorus} rather than x_arrangement.
TEST(ChordProWrite, WritesMetadataSectionsAndPlainArrangements)
{
    model::Song song = testing::song_of("T", {
        section(Kind::Verse, 1, "Verse 1", { "Amazing grace" }, { { { 0, "G" }, { 8, "C" }, { 20, "D" } } }),
        section(Kind::Chorus, 1, "Chorus", { "#1 [x] \\ y", "{b" }),
        section(Kind::PreChorus, 1, "Pre-chorus", { "P" }),
    });
    song.meta.authors = { "A", "B" };
    song.meta.copyright = "C";
    song.meta.tags = { "t" };
    const auto& s = song.sections;
    song.arrangement = { s[0].id, s[1].id, s[2].id, s[1].id };
    EXPECT_EQ(chordpro::write(song),
        "{title: T}\n{artist: A}\n{artist: B}\n{copyright: C}\n{x_tag: t}\n{x_lines_per_slide: 2}\n"
        "\n{start_of_verse: Verse 1}\n[G]Amazing [C]grace[D]\n{end_of_verse}\n"
        "\n{start_of_chorus: Chorus}\n\\#1 \\[x\\] \\\\ y\n\\{b\n{end_of_chorus}\n"
        "\n{start_of_part: Pre-chorus}\nP\n{end_of_part}\n"
        "\n{chorus: Chorus}\n");

    // Orders that chorus references cannot express become x_arrangement with 1-based written
    // positions. An unknown id leaves the list empty, a repeated verse also forces the list, and
    // stage_only is written the same way.
    song.arrangement = { s[1].id, s[0].id, s[2].id };
    EXPECT_TRUE(chordpro::write(song).ends_with("{end_of_part}\n\n{x_arrangement: 2, 1, 3}\n"));
    song.arrangement = { model::SectionId::generate() };
    EXPECT_TRUE(chordpro::write(song).ends_with("{end_of_part}\n\n{x_arrangement: }\n"));
    song.arrangement = { s[0].id, s[1].id, s[0].id, s[2].id };
    EXPECT_TRUE(chordpro::write(song).ends_with("\n{x_arrangement: 1, 2, 1, 3}\n"));
    song.arrangement = {};
    song.stage_only = { s[1].id, s[2].id };
    EXPECT_TRUE(chordpro::write(song).ends_with("{end_of_part}\n\n{x_stage_only: 2, 3}\n"));

    // A song with an empty title and no sections still gets the title and lines-per-slide
    // directives.
    EXPECT_EQ(chordpro::write(testing::song_of("", {})), "{title: }\n{x_lines_per_slide: 2}\n");
}

// "#" and "{" are escaped only as the first non-space character, while brackets and backslashes
// are escaped anywhere; chords on an empty line are written side by side, e.g. "[G][A]".
TEST(ChordProWrite, EscapesWhatTheReaderWouldTakeAsMarkup)
{
    const std::pair<model::Section, const char*> cases[] = {
        { section(Kind::Verse, 1, "V", { "#1 [x] \\ y" }, { { { 0, "D" } } }), "[D]#1 \\[x\\] \\\\ y" },
        { section(Kind::Verse, 1, "V", { "  #x" }), "  \\#x" },
        { section(Kind::Verse, 1, "V", { " {x}" }), " \\{x}" },
        { section(Kind::Verse, 1, "V", { "a#{" }), "a#{" },
        { section(Kind::Verse, 1, "V", { "", "x" }, { { { 0, "G" }, { 0, "A" } }, {} }), "[G][A]\nx" },
    };
    for (const auto& [written, line] : cases) {
        const std::string text = chordpro::write(testing::song_of("T", { written }));
        EXPECT_NE(text.find(std::string("\n") + line + "\n{end_of_verse}"), std::string::npos) << text;
    }
}

// Line breaks, LF or CRLF, in the title and in a label become single spaces, and the title reads
// back the same.
TEST(ChordProWrite, KeepsDirectiveValuesOnOneLine)
{
    model::Song song = testing::song_of("Line one\nline two\r\nthree", {
        section(Kind::Verse, 1, "Verse\n1", { "A" }) });
    const std::string text = chordpro::write(song);
    EXPECT_NE(text.find("{title: Line one line two three}\n"), std::string::npos);
    EXPECT_NE(text.find("{start_of_verse: Verse 1}\n"), std::string::npos);
    EXPECT_EQ(chordpro::parse(text)->meta.title, "Line one line two three");
}

// Sections with no lines or only blank ones are not written, and numbers count only written
// sections. The bridge is second written, so {bridge, chorus, verse 1} becomes "2, 1" without the
// dropped chorus, and stage_only keeps just the bridge.
TEST(ChordProWrite, LeavesOutSectionsWithoutLinesAndCountsOnlyWrittenOnes)
{
    model::Song song = testing::song_of("T", {
        section(Kind::Verse, 1, "Verse 1", { "A" }),
        section(Kind::Chorus, 1, "Chorus", {}),
        section(Kind::Verse, 2, "Verse 2", { "  ", "" }),
        section(Kind::Bridge, 1, "Bridge", { "B" }),
    });
    const auto& s = song.sections;
    song.arrangement = { s[3].id, s[1].id, s[0].id };
    song.stage_only = { s[2].id, s[3].id };
    const std::string text = chordpro::write(song);
    EXPECT_EQ(text.find("start_of_chorus"), std::string::npos);
    EXPECT_NE(text.find("{x_arrangement: 2, 1}\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("{x_stage_only: 2}\n")) << text;
    const model::Song back = *chordpro::parse(text);
    ASSERT_EQ(back.sections.size(), 2u);
    EXPECT_EQ(back.stage_only, (std::vector<model::SectionId> { back.sections[1].id }));
    EXPECT_EQ(back.sections[1].label, "Bridge");
}

// Metadata, lines per slide, sections and the stage-only intro survive write then parse for three
// arrangements: an empty one, one with a repeated chorus, and one starting with a part and
// repeating a verse.
TEST(ChordProRoundTrip, ReadsBackWhatItWrites)
{
    model::Song song = testing::song_of("Song {1}", {
        section(Kind::Verse, 1, "Verse 1", { "Amazing grace", "[how] #sweet\\", "{ the}" },
            { { { 0, "G" }, { 8, "C/E" } }, {}, { { 6, "D" } } }),
        section(Kind::Chorus, 1, "Chorus", { "\xC3\x85 Herre" }, { { { 1, "Am" } } }),
        section(Kind::Chorus, 2, "Chorus 2", { "Y" }),
        section(Kind::Bridge, 1, "Bridge", { "Z" }),
        section(Kind::Intro, 0, "Intro", { "I" }),
        section(Kind::Other, 0, "Solo", { "S" }),
    });
    song.meta.authors = { "A" };
    song.meta.copyright = "2001 X";
    song.meta.ccli_number = "7";
    song.meta.key = "G";
    song.meta.tags = { "praise", "praise" };
    song.lines_per_slide = 4;
    const auto& s = song.sections;
    for (const auto& arrangement : std::vector<std::vector<model::SectionId>> {
             {}, { s[0].id, s[1].id, s[2].id, s[3].id, s[4].id, s[5].id, s[1].id },
             { s[5].id, s[0].id, s[0].id } }) {
        song.arrangement = arrangement;
        song.stage_only = { s[4].id };
        const model::Song back = read(chordpro::write(song));
        EXPECT_EQ(back.meta, song.meta);
        EXPECT_EQ(back.lines_per_slide, 4);
        EXPECT_EQ(outline(back), outline(song));
        ASSERT_EQ(back.stage_only.size(), 1u);
        EXPECT_EQ(back.stage_only[0], back.sections[4].id);
    }
}

}
}
