/*
 * Checks the OpenLyrics reader and writer. XML built by `document` goes through `read`, and the
 * parsed song is compared with `outline`, which prints kind, number, label, lines and chords but
 * no section ids. Writer tests compare `openlyrics::write` output in full or by substring. The
 * round trip feeds written text back through `read`, so both sides must agree on verse names,
 * order, language and metadata.
 */
#include "kelvra/songformats/openlyrics.hpp"

#include "song_builder.hpp"

#include <gtest/gtest.h>

namespace kelvra::songformats {
namespace {

using testing::Kind;
using testing::outline;
using testing::section;

// The fragments are spliced in unescaped, and every document built here reads back with the title
// "T".
std::string document(std::string_view properties, std::string_view lyrics)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<song xmlns=\"http://openlyrics.info/namespace/2009/song\" version=\"0.9\">\n"
                       "<properties><titles><title>T</title></titles>")
        + std::string(properties) + "</properties>\n<lyrics>" + std::string(lyrics) + "</lyrics></song>\n";
}

// On a parse failure the current test fails with the input and the error message. An empty song is
// then returned, so later expectations fail instead of dereferencing an error.
model::Song read(const std::string& text, std::optional<std::string> preferred = std::nullopt)
{
    auto song = openlyrics::parse_with(text, preferred);
    EXPECT_TRUE(song) << text << "\n" << (song ? "" : to_string(song.error()));
    return song ? *song : model::Song {};
}

struct LyricsCase {
    const char* lyrics;
    const char* outline;
};

TEST(OpenLyricsRead, ReadsLinesBreaksAndChords)
{
    // A <br/> and a raw newline both split lines, and empty lines vanish, so
    // "<br/><br/>a<br/><br/>b<br/>" gives only a and b. Chord offsets count characters into the
    // line. In "Amaz<chord D/>ing<chord E/>", D is at 4 and E at 7, the line's end. root,
    // structure and bass compose one name: G, m7 and B give Gm7/B, "3-5-m7" gives 7 and "3-5"
    // gives nothing. A blank chord name is dropped.
    const LyricsCase cases[] = {
        { "<verse name=\"v1\"><lines>Amazing grace<br/>how sweet</lines></verse>", "0/1/ Verse 1: Amazing grace how sweet\n" },
        { "<verse name=\"v1\"><lines>\n    Amazing grace\n    how sweet\n  </lines></verse>", "0/1/ Verse 1: Amazing grace how sweet\n" },
        { "<verse name=\"v1\"><lines>Amaz<chord name=\"D\"/>ing<chord name=\"E\"/></lines></verse>", "0/1/ Verse 1: Amazing<D@4><E@7>\n" },
        { "<verse name=\"v1\"><lines>\xC3\x85<chord name=\"D\"/>se</lines></verse>", "0/1/ Verse 1: \xC3\x85se<D@1>\n" },
        { "<verse name=\"v1\"><lines>\n      <chord name=\"G\"/>Amazing</lines></verse>", "0/1/ Verse 1: Amazing<G@0>\n" },
        { "<verse name=\"v1\"><lines>Amazing\n<chord name=\"D\"/>\ngrace</lines></verse>", "0/1/ Verse 1: Amazinggrace<D@7>\n" },
        { "<verse name=\"v1\"><lines><chord root=\"G\" structure=\"m7\" bass=\"B\"/>x<chord name=\"  \"/>y</lines></verse>", "0/1/ Verse 1: xy<Gm7/B@0>\n" },
        { "<verse name=\"v1\"><lines><chord root=\"B\" structure=\"min\"/>x<chord root=\"C\" structure=\"3-5-m7\"/>y"
          "<chord root=\"D\" structure=\"m3-5\" bass=\"F#\"/>z<chord root=\"E\" structure=\"3-5\"/></lines></verse>",
            "0/1/ Verse 1: xyz<Bm@0><C7@1><Dm/F#@2><E@3>\n" },
        { "<verse name=\"v1\"><lines><br/><br/>a<br/><br/>b<br/></lines></verse>", "0/1/ Verse 1: a b\n" },
        { "<verse name=\"v1\"><lines>x &hellip; &#233; &nbsp;y &amp;lt;</lines></verse>", "0/1/ Verse 1: x &hellip; \xC3\xA9 \xC2\xA0y &lt;\n" },
        { "<verse name=\"v1\"><lines>a<comment>not sung</comment>b<instrument>c<chord name=\"X\"/></instrument><tag>d</tag></lines></verse>",
            "0/1/ Verse 1: abd\n" },
        { "<verse name=\"v1\"><lines>a</lines><lines>b</lines></verse><verse name=\"c\"><lines>c</lines></verse><verse name=\"v1\"><lines>d</lines></verse>",
            "0/1/ Verse 1: a b d\n2/1/ Chorus: c\n" },
        { "<verse><lines>a</lines></verse><verse><lines>b</lines></verse>", "8/0/Other Other: a b\n" },
        { "<verse name=\"v1\"><lines>  </lines></verse><verse name=\"c\"><lines>c</lines></verse>", "2/1/ Chorus: c\n" },
    };
    // The rows also cover entities: numeric ones and &nbsp; decode, &hellip; stays as written, and
    // &amp;lt; decodes once to &lt;. Text in <comment> and <instrument> is skipped while <tag>
    // text is kept. Verses sharing a name merge in document order, nameless verses become Other,
    // and a blank verse is dropped.
    for (const LyricsCase& c : cases)
        EXPECT_EQ(outline(read(document("", c.lyrics))), c.outline) << c.lyrics;
}

struct NameCase {
    const char* name;
    const char* lang;
    const char* outline;
};

TEST(OpenLyricsRead, GivesKindAndLabelByVerseName)
{
    // The leading letter picks the kind, a trailing number (after an optional space) the number,
    // and lang the label language, so "c3" with nb is "Refreng 3". A name with no number, a zero,
    // or a letter suffix such as "va" counts as 1. Ending and Outro carry number 0. Names fitting
    // no pattern, such as "x", "1" or "Vamp-out", become Other with the name as label.
    const NameCase cases[] = {
        { "v1", "en", "0/1/ Verse 1" }, { "v", "en", "0/1/ Verse" }, { "V0", "en", "0/1/ Verse" },
        { "c", "nb", "2/1/ Refreng" }, { "c3", "nb", "2/3/ Refreng 3" }, { "e2", "en", "7/0/ Ending" },
        { "p 2", "en", "1/2/ Pre-chorus 2" }, { "o2", "en", "8/0/Other 2 Other 2" },
        { "chorus2", "en", "2/2/ Chorus 2" }, { "bridge 2", "en", "3/2/ Bridge 2" }, { "Outro", "en", "5/0/ Outro" },
        { "x", "en", "8/0/x x" }, { "1", "en", "8/0/1 1" }, { "", "en", "8/0/Other Other" },
        { "ca", "en", "2/1/ Chorus" }, { "va", "nb", "0/1/ Vers" }, { "vb", "en", "0/1/ Verse" },
        { "Vamp-out", "en", "8/0/Vamp-out Vamp-out" },
    };
    for (const NameCase& c : cases) {
        const std::string lyrics = std::string("<verse name=\"") + c.name + "\" lang=\"" + c.lang + "\"><lines>L</lines></verse>";
        EXPECT_EQ(outline(read(document("", lyrics))), std::string(c.outline) + ": L\n") << c.name;
    }
}

TEST(OpenLyricsRead, KeepsOneLanguage)
{
    const std::string text = document("",
        "<verse name=\"v1\" lang=\"en\"><lines>English</lines></verse>"
        "<verse name=\"v1\" lang=\"nb\"><lines>Norsk</lines></verse>"
        "<verse name=\"c\"><lines>Both</lines></verse>");
    // "nb-NO" matches nb by its first subtag. The chorus, which has no lang, is kept and labelled
    // in Norwegian as well.
    EXPECT_EQ(outline(read(text, "nb-NO")), "0/1/ Vers 1: Norsk\n2/1/ Refreng: Both\n");
    // A preference that no verse has gives the same result as no preference: the en verse.
    EXPECT_EQ(outline(read(text, "de")), "0/1/ Verse 1: English\n2/1/ Chorus: Both\n");
    EXPECT_EQ(outline(read(text)), "0/1/ Verse 1: English\n2/1/ Chorus: Both\n");
    // Language comparison ignores case and accepts "_" as a separator, but different primary tags
    // never match.
    EXPECT_TRUE(openlyrics::same_lang("nb_no", "NB"));
    EXPECT_FALSE(openlyrics::same_lang("no", "nb"));

    // Both lang and xml:lang select a title, and "sv" falls back to the first one. This document
    // has no namespace and still parses.
    const std::string titles = "<song><properties><titles><title lang=\"en\">Eng</title><title xml:lang=\"nb\">Nor</title>"
                               "</titles></properties><lyrics><verse name=\"v1\"><lines>x</lines></verse></lyrics></song>";
    EXPECT_EQ(read(titles, "nb").meta.title, "Nor");
    EXPECT_EQ(read(titles, "sv").meta.title, "Eng");
}

TEST(OpenLyricsRead, ReadsPropertiesAndVerseOrder)
{
    const std::string text = document(
        "<authors><author>A</author><author>A</author><author type=\"music\">B</author></authors>"
        "<copyright> </copyright><copyright>C1</copyright><copyright>C2</copyright>"
        "<ccliNo>123</ccliNo><KEY>G</KEY><verseOrder>v1 c V2 c zz</verseOrder>"
        "<themes><theme>Praise</theme></themes>"
        "<comments><comment>kelvra:lines_per_slide=3</comment><comment>Kelvra:lines_per_slide=1</comment></comments>",
        "<verse name=\"v1\"><lines>a</lines></verse><verse name=\"v2\"><lines>b</lines></verse>"
        "<verse name=\"c\"><lines>c</lines></verse>");
    const model::Song song = read(text);
    EXPECT_EQ(song.meta.title, "T");
    EXPECT_EQ(song.meta.authors, (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(song.meta.copyright, "C1");
    EXPECT_EQ(song.meta.ccli_number, "123");
    EXPECT_EQ(song.meta.key, "G");
    EXPECT_EQ(song.meta.tags, (std::vector<std::string> { "Praise" }));
    EXPECT_EQ(song.lines_per_slide, 3);
    EXPECT_EQ(outline(song), "0/1/ Verse 1: a\n2/1/ Chorus: c\n0/2/ Verse 2: b\n2/1/ Chorus: c\n");

    // 5, 0 and x are all refused, and lines_per_slide stays at its default of 2.
    for (const char* value : { "5", "0", "x" }) {
        const std::string comment = std::string("<comments><comment>kelvra:lines_per_slide=") + value + "</comment></comments>";
        EXPECT_EQ(read(document(comment, "<verse name=\"v\"><lines>a</lines></verse>")).lines_per_slide, 2) << value;
    }
    // A verseOrder that names no existing verse is ignored, and document order is used.
    const model::Song unordered = read(document("<verseOrder>q r</verseOrder>",
        "<verse name=\"v1\"><lines>a</lines></verse><verse name=\"c\"><lines>c</lines></verse>"));
    EXPECT_EQ(outline(unordered), "0/1/ Verse 1: a\n2/1/ Chorus: c\n");
}

TEST(OpenLyricsRead, RefusesWhatIsNoOpenLyricsSong)
{
    using Kind = SongFormatError::Kind;
    // For malformed XML (truncated, mismatched end tag, bare &) only the error kind is checked.
    // The "<Song>" row reaches the lyrics check, so the root name is matched without regard to
    // case.
    const std::pair<std::string, std::string> cases[] = {
        { "<lyrics><song/></lyrics>", "invalid XML: not an OpenLyrics document (root element `lyrics`)" },
        { "<song><lyrics><verse name=\"v1\"><lines>a</lines>", "invalid XML: unexpected end of document" },
        { "<song><lyrics></lyric></song>", "" },
        { "<song>a & b</song>", "" },
        { document("", "<verse name=\"v1\"><lines></lines></verse>"), "no lyrics found" },
        { "<Song><lyrics/></Song>", "no lyrics found" },
    };
    for (const auto& [text, message] : cases) {
        const auto song = openlyrics::parse_with(text, std::nullopt);
        ASSERT_FALSE(song) << text;
        if (!message.empty())
            EXPECT_EQ(to_string(song.error()), message) << text;
        else
            EXPECT_EQ(song.error().kind, Kind::InvalidXml) << text;
    }
}

TEST(OpenLyricsWrite, WritesTheDocument)
{
    // D at 8 lands before "grace". E at 40 lies past the 13-character line and is written at its
    // end. The second line has an empty chord list, its tab is kept, and the control byte is
    // dropped.
    model::Song song = testing::song_of("A & <B>", {
        section(Kind::Verse, 1, "Verse 1", { "Amazing grace", "tab\there\x07" }, { { { 0, "G" }, { 8, "D" }, { 40, "E" } }, {} }),
        section(Kind::Chorus, 2, "Refreng 2", { "R" }),
        section(Kind::Chorus, 1, "Chorus", { "C" }),
    });
    song.arrangement = { song.sections[2].id, song.sections[0].id };
    EXPECT_EQ(openlyrics::write(song),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<song xmlns=\"http://openlyrics.info/namespace/2009/song\" version=\"0.9\" createdIn=\"Kelvra\" modifiedIn=\"Kelvra\">\n"
        "  <properties>\n"
        "    <titles><title>A &amp; &lt;B&gt;</title></titles>\n"
        "    <verseOrder>c v1</verseOrder>\n"
        "  </properties>\n  <lyrics>\n"
        "    <verse name=\"v1\">\n      <lines><chord name=\"G\"/>Amazing <chord name=\"D\"/>grace<chord name=\"E\"/><br/>tab\there</lines>\n    </verse>\n"
        "    <verse name=\"c2\" lang=\"nb\">\n      <lines>R</lines>\n    </verse>\n"
        "    <verse name=\"c\">\n      <lines>C</lines>\n    </verse>\n"
        "  </lyrics>\n</song>\n");
}

TEST(OpenLyricsWrite, GivesEverySectionADistinctNameWithoutWhiteSpace)
{
    std::vector<model::Section> sections;
    // Thirty verses all numbered 1 force suffixed names beyond the plain "v".
    for (int i = 0; i < 30; ++i)
        sections.push_back(section(Kind::Verse, 1, "Verse", { "L" }));
    sections.push_back(section(Kind::Other, 0, "Vamp out", { "V" }));
    model::Song song = testing::song_of("T", sections);
    song.meta.copyright = "";
    song.meta.ccli_number = "";
    const std::string text = openlyrics::write(song);
    EXPECT_NE(text.find("name=\"v\""), std::string::npos);
    EXPECT_NE(text.find("name=\"va\""), std::string::npos);
    EXPECT_NE(text.find("name=\"vz\""), std::string::npos);
    EXPECT_NE(text.find("name=\"Vamp-out\""), std::string::npos);
    EXPECT_EQ(text.find("<copyright>"), std::string::npos);
    EXPECT_EQ(text.find("<ccliNo>"), std::string::npos);
    // All 31 sections come back both as sections and in the arrangement, so no two written names
    // collided.
    EXPECT_EQ(read(text).sections.size(), 31u);
    EXPECT_EQ(read(text).arrangement.size(), 31u);
    EXPECT_EQ(openlyrics::write(testing::song_of("T", {})).find("verseOrder"), std::string::npos);
}

TEST(OpenLyricsRoundTrip, ReadsBackWhatItWrites)
{
    // Two Chorus 1 sections with different text must stay apart. Quotes, ampersands and angle
    // brackets must survive escaping.
    model::Song song = testing::song_of("Song & <1>", {
        section(Kind::Verse, 1, "Verse 1", { "Amazing grace", "\xC3\x85 \"x\"" }, { { { 0, "G" }, { 8, "C/E" } }, { { 5, "D" } } }),
        section(Kind::Chorus, 1, "Chorus", { "X" }),
        section(Kind::Chorus, 1, "Chorus", { "Y" }),
        section(Kind::PreChorus, 2, "Pre-chorus 2", { "P" }),
        section(Kind::Bridge, 1, "Bridge", { "Z" }),
        section(Kind::Intro, 0, "Intro", { "I" }),
        section(Kind::Ending, 0, "Ending", { "E" }),
        section(Kind::Tag, 0, "Tag", { "T" }),
        section(Kind::Other, 0, "Solo", { "S" }),
    });
    song.meta.authors = { "A", "B" };
    song.meta.copyright = "2001";
    song.meta.ccli_number = "7";
    song.meta.key = "G";
    song.meta.tags = { "praise" };
    // The default of 2 and a non-default value must both come back. The arrangement repeats the
    // first chorus and leaves out sections 3 to 7, which `outline` therefore never compares.
    for (const std::uint8_t lines : { 2, 3 }) {
        song.lines_per_slide = lines;
        const auto& s = song.sections;
        song.arrangement = { s[0].id, s[1].id, s[2].id, s[1].id, s[8].id };
        const model::Song back = read(openlyrics::write(song));
        EXPECT_EQ(back.meta, song.meta);
        EXPECT_EQ(back.lines_per_slide, lines);
        EXPECT_EQ(outline(back), outline(song));
    }
}

}
}
