/*
 * Checks the tab-page reader and its ChordPro converter. `tab_from_page` finds the store element
 * in page HTML, unescapes its data-content, parses the JSON and extracts content, song name and
 * artist. `to_chordpro` turns the chord and section markup into ChordPro text, and the last test
 * parses that text back with the ChordPro reader.
 */
#include "kelvra/songformats/ultimate_guitar.hpp"

#include "kelvra/songformats/chordpro.hpp"

#include <gtest/gtest.h>

namespace kelvra::songformats {
namespace {

using ultimate_guitar::UgTab;

// A page whose store element carries the JSON, HTML-escaped as the site does.
std::string page(std::string_view json)
{
    // Only double quotes are escaped. A second store holding only {} follows and must not hide the
    // first.
    std::string escaped;
    for (const char c : json)
        escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
    return "<html><body><div class=\"js-store\" data-content=\"" + escaped + "\"></div>"
        + "<div class=\"js-store\" data-content=\"{}\"></div></body></html>";
}

TEST(TabPage, FindsTheTabInThePageData)
{
    // The tab object's name wins over the top-level "elsewhere". The name is trimmed, while the
    // content keeps its spaces.
    const auto tab = ultimate_guitar::tab_from_page(page(
        R"({"store":{"page":{"data":{"tab":{"song_name":" Amazing Grace ","artist_name":"Trad"},)"
        R"("tab_view":{"wiki_tab":{"content":" [Verse]\nx "}}}}},"song_name":"elsewhere"})"));
    ASSERT_TRUE(tab);
    EXPECT_EQ(*tab, (UgTab { "Amazing Grace", "Trad", " [Verse]\nx " }));

    // Without the nested page path, wiki_tab, song_name and artist_name are still found wherever
    // they sit.
    const auto searched = ultimate_guitar::tab_from_page(page(
        R"({"a":[{"b":{"wiki_tab":{"content":"x"}}}],"c":{"song_name":"S"},"artist_name":"A"})"));
    EXPECT_EQ(searched, (UgTab { "S", "A", "x" }));

    // A null song_name gives an empty name; the later "S" is not used instead.
    const auto null_name = ultimate_guitar::tab_from_page(page(
        R"({"store":{"page":{"data":{"tab":{"song_name":null},"tab_view":{"wiki_tab":{"content":"x"}}}}},"song_name":"S"})"));
    EXPECT_EQ(null_name->song_name, "");
}

TEST(TabPage, DecodesReferencesOnce)
{
    // Decimal and hex references (either x, even with a plus sign) and named &amp;, &apos; and
    // &gt; decode once. &nbsp;, a lone &, a surrogate, an empty &#;, an unterminated &lt and an
    // unknown long name stay literal.
    const std::pair<std::string, std::string> cases[] = {
        { "&#65;&#x41;&#X41;&#+65;&#x+41;", "AAAAA" },
        { "&nbsp;& &amp;lt; &#xD800; &#; &lt&gt;", "&nbsp;& &lt; &#xD800; &#; &lt>" },
        { "&#233;&#x1F600;&apos;", "\xC3\xA9\xF0\x9F\x98\x80'" },
        { "&verylongname;", "&verylongname;" },
    };
    for (const auto& [raw, decoded] : cases) {
        const std::string html = "<div js-store data-content=\"{&quot;wiki_tab&quot;:{&quot;content&quot;:&quot;"
            + raw + "&quot;}}\">";
        const auto tab = ultimate_guitar::tab_from_page(html);
        ASSERT_TRUE(tab) << raw;
        EXPECT_EQ(tab->content, decoded) << raw;
    }
}

TEST(TabPage, GivesNothingWhenThePageHoldsNoTab)
{
    // Each page fails at a different step: no store, no tag opening, an unclosed tag, no
    // data-content, broken or non-JSON content, content that is blank or not a string, or a
    // wiki_tab that is not an object.
    for (const std::string& html : {
             std::string("<div>no store</div>"),
             std::string("js-store\" data-content=\"{}\">"),
             std::string("<div class=\"js-store\""),
             std::string("<div class=\"js-store\" data-other=\"x\">"),
             std::string("<div class=\"js-store\" data-content=\"{\">"),
             std::string("<div class=\"js-store\" data-content=\"not json\">"),
             page(R"({"wiki_tab":{"content":"   \n "}})"),
             page(R"({"wiki_tab":{"content":7}})"),
             page(R"({"wiki_tab":"content"})"),
         })
        EXPECT_FALSE(ultimate_guitar::tab_from_page(html)) << html;
}

struct ConvertCase {
    const char* content;
    const char* chordpro;
};

TEST(TabConvert, TurnsMarkupIntoChordPro)
{
    // A chord line above a lyric line merges by column: G at 0 and C at 8 land before "Amazing"
    // and "grace", and D past "short" goes at its end. Chord lines with nothing below stay bare.
    // Refreng and Omkved map to chorus, Bro to bridge, other names to part. Runs of blank lines
    // shrink to one. A leading # and any [ or { are backslash-escaped.
    const ConvertCase cases[] = {
        { "[Verse 1]\n[ch]G[/ch]       [ch]C[/ch]\nAmazing grace how sweet",
            "{start_of_verse: Verse 1}\n[G]Amazing [C]grace how sweet\n{end_of_verse}\n" },
        { "[ch]G[/ch] [ch]C[/ch]\n[ch]D[/ch]\n\n[Intro]", "[G] [C]\n[D]\n\n{start_of_part: Intro}\n{end_of_part}\n" },
        { "[ch]G[/ch]          [ch]D[/ch]\nshort", "[G]short[D]\n" },
        { "[Pre-Chorus]\nx\n[Refreng]\ny\n[Omkved]\n[Bro]\n[Solo]\n[ab]",
            "{start_of_part: Pre-Chorus}\nx\n{end_of_part}\n\n{start_of_chorus: Refreng}\ny\n{end_of_chorus}\n\n"
            "{start_of_chorus: Omkved}\n{end_of_chorus}\n\n{start_of_bridge: Bro}\n{end_of_bridge}\n\n"
            "{start_of_part: Solo}\n{end_of_part}\n\n{start_of_part: ab}\n{end_of_part}\n" },
        { "a\n\n\n\nb", "a\n\nb\n" },
        { "Amazing [ch]G[/ch]grace[ch]x", "Amazing [G]gracex\n" },
        { "#1 [fine]\n  {x}", "\\#1 \\[fine\\]\n  \\{x}\n" },
        { "[tab][ch]Am[/ch]\nwo[tab]rd[/tab]\r\nnext\rlast", "[Am]word\nnext\nlast\n" },
        { "[ch]{G}[/ch]\n[ch] [/ch]\n", "[G]\n" },
        { "[ch]G[/ch]\n  #hash", "[G]  #hash\n" },
    };
    for (const ConvertCase& c : cases)
        EXPECT_EQ(ultimate_guitar::to_chordpro(UgTab { "", "", c.content }), c.chordpro) << c.content;
    // Title and artist lose braces, control bytes and surrounding space.
    EXPECT_EQ(ultimate_guitar::to_chordpro(UgTab { "{Best} Song\n", " A\x01rtist ", "x" }),
        "{title: Best Song}\n{artist: Artist}\nx\n");
}

TEST(TabConvert, GivesTextTheChordProReaderTakes)
{
    // The chords-only Intro yields no section, leaving three. The escaped "#My chains" returns as
    // a plain lyric.
    const UgTab tab { "Song", "Artist",
        "[Intro]\n[ch]G[/ch] [ch]D[/ch]\n\n[Verse 1]\n[ch]G[/ch]       [ch]C[/ch]\nAmazing grace how sweet\n"
        "  {not a directive} [x]\n\n[Chorus]\n[ch]D[/ch]\n#My chains\n[Verse 2]\nTwas grace" };
    const auto song = chordpro::parse(ultimate_guitar::to_chordpro(tab));
    ASSERT_TRUE(song);
    EXPECT_EQ(song->meta.title, "Song");
    ASSERT_EQ(song->sections.size(), 3u);
    EXPECT_EQ(song->sections[0].lines, (std::vector<std::string> { "Amazing grace how sweet", "{not a directive} [x]" }));
    EXPECT_EQ(song->sections[0].chords[0], (std::vector<model::ChordAt> { { 0, "G" }, { 8, "C" } }));
    EXPECT_EQ(song->sections[1].lines, (std::vector<std::string> { "#My chains" }));
    EXPECT_EQ(song->sections[1].chords[0], (std::vector<model::ChordAt> { { 0, "D" } }));
    EXPECT_EQ(song->sections[2].label, "Verse 2");
}

}
}
