/*
 * Checks the reader that turns a YouVersion passage page into numbered verses, together with its
 * helpers decode, collapse, tag_name and attr. passage_verses starts a verse at each yv-v marker
 * and drops notes, headings and labels with all their content. When a page has no markers, its
 * flag and verse number let the whole text stand as that one verse. Any marker that cannot be read
 * fails the whole page.
 */
#include "kelvra/bible/youversion_html.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::bible::youversion::html {
namespace {

using Verses = std::vector<Verse>;

TEST(PassagePage, ReadsVersesAndDropsNotesHeadingsAndLabels)
{
    const std::string page =
        R"(<div><div class="s1">The Heading</div><p class="p">)"
        R"(<span class="yv-v" v="16"></span><span class="yv-vlbl">16</span>For God so loved the world,)"
        R"(<span class="note f"><span class="ft">Or <i>only</i> Son</span></span> that he gave)"
        R"(<span class="yv-v" v="17"></span><span class="label">17</span>For God sent not&nbsp;his Son)"
        R"( <br/>into the world .</p></div>)";
    // The &nbsp; and the <br/> both turn into a single space, and "world ." loses the space before
    // the full stop.
    const auto verses = passage_verses(page, false, 0);
    ASSERT_TRUE(verses);
    EXPECT_EQ(*verses, (Verses {{16, "For God so loved the world, that he gave"},
                                {17, "For God sent not his Son into the world."}}));
}

TEST(PassagePage, JoinsTheTwoPartsOfAVerseBrokenByAHeading)
{
    const std::string page = R"(<p><span class="yv-v" v="3"></span>First part</p>)"
                             R"(<div class="heading">Heading <b>bold</b></div>)"
                             R"(<p><span class="yv-v" data-usfm="GEN.1.3"></span>second part)"
                             R"(<span class="yv-v" v="4"></span>Four</p>)";
    // The marker after the heading names verse 3 again through data-usfm, so "second part" is
    // joined to verse 3 with one space instead of starting a new verse.
    EXPECT_EQ(passage_verses(page, false, 0), (Verses {{3, "First part second part"}, {4, "Four"}}));
}

TEST(PassagePage, ReadsVerseNumbersFromEitherAttribute)
{
    struct Case {
        std::string marker;
        std::optional<std::uint16_t> verse;
    };
    // The number comes from v, or from the last number of data-usfm, ignoring a +17 tail. yv-v may
    // be one class among several, and values may be unquoted. A number above 65535, a missing
    // number, or "JHN.3." fails the page.
    const std::vector<Case> cases {
        {R"(<span class="yv-v" v="16">)", 16},
        {R"(<span class="yv-v" data-usfm="JHN.3.16">)", 16},
        {R"(<span class="yv-v" data-usfm="JHN.3.16+17">)", 16},
        {R"(<span class='x yv-v' v=16>)", 16},
        {R"(<span class="yv-v" v="70000">)", std::nullopt},
        {R"(<span class="yv-v">)", std::nullopt},
        {R"(<span class="yv-v" v="JHN.3.">)", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto verses = passage_verses(c.marker + "Text", false, 0);
        if (c.verse)
            EXPECT_EQ(verses, (Verses {{*c.verse, "Text"}})) << c.marker;
        else
            EXPECT_FALSE(verses) << c.marker;
    }
}

TEST(PassagePage, DroppedElementsSwallowNestedContentButNotVoidOnes)
{
    // Inside a dropped element, nested tags and void elements like br and img do not end it early,
    // so everything up to its matching close tag disappears.
    for (const char* cls : {"yv-vlbl", "note", "heading", "s1"}) {
        const std::string page = std::string(R"(<span class="yv-v" v="1"></span>Kept <span class=")") + cls +
                                 R"(">gone <br> <img src="a"/> <i>gone</i> gone</span> too)";
        EXPECT_EQ(passage_verses(page, false, 0), (Verses {{1, "Kept too"}})) << cls;
    }
}

TEST(PassagePage, APageWithoutMarkersIsTheVerseAskedForOnlyForOneVerse)
{
    const std::string page = "<p>  For God\n so loved </p>";
    // With no markers, the flag set and verse 16 make the collapsed text verse 16. With the flag
    // clear, or when the text is blank, there is no result.
    EXPECT_EQ(passage_verses(page, true, 16), (Verses {{16, "For God so loved"}}));
    EXPECT_FALSE(passage_verses(page, false, 16));
    EXPECT_FALSE(passage_verses("<p> </p>", true, 16));
    EXPECT_FALSE(passage_verses("", true, 16));
}

TEST(PassagePage, StopsAtAnOpenTagOrCommentKeepingTheTextBefore)
{
    // An unclosed tag or comment ends reading, and only the text before it is kept. A closed
    // comment vanishes without leaving a space, so A and B join.
    EXPECT_EQ(passage_verses("<b>Before</b> <i never closed", true, 2), (Verses {{2, "Before"}}));
    EXPECT_EQ(passage_verses("Before<!-- open comment <b>After</b>", true, 2), (Verses {{2, "Before"}}));
    EXPECT_EQ(passage_verses("A<!-- <b>x</b> -->B", true, 2), (Verses {{2, "AB"}}));
}

TEST(PassagePage, BlockEndsSeparateWords)
{
    // A closing div separates words, while a closing span does not, so th and ree join.
    EXPECT_EQ(passage_verses("<div>one</div><div>two</div><span>th</span>ree", true, 1),
              (Verses {{1, "one two three"}}));
}

TEST(PassagePage, DecodesEntities)
{
    struct Case {
        std::string text;
        std::string decoded;
    };
    // &amp; is decoded only once. Numeric forms take decimal, x or X hex, and a leading plus.
    // Surrogates, values past U+10FFFF, overflowing digits, unknown or upper-case names, a missing
    // semicolon and empty numbers all stay as written.
    const std::vector<Case> cases {
        {"&amp;quot;", "&quot;"},
        {"a&nbsp;b", "a b"},
        {"&#x201C;&#X201c;&#8220;&#+8220;", "\u201C\u201C\u201C\u201C"},
        {"&#xD800;", "&#xD800;"},
        {"&#x110000;", "&#x110000;"},
        {"&#99999999999;", "&#99999999999;"},
        {"&unknown;", "&unknown;"},
        {"&AMP;", "&AMP;"},
        {"&aring;&Aring;&aelig;&AElig;&oslash;&Oslash;&eacute;", "åÅæÆøØé"},
        {"&lsquo;&rsquo;&ldquo;&rdquo;&laquo;&raquo;&ndash;&mdash;&hellip;", "‘’“”«»–—…"},
        {"&lt;&gt;&apos;&quot;", "<>'\""},
        {"& no semicolon in reach;", "& no semicolon in reach;"},
        {"fish &", "fish &"},
        {"&#;&#x;", "&#;&#x;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.text), c.decoded) << c.text;
}

TEST(PassagePage, CollapsesWhiteSpace)
{
    struct Case {
        std::string text;
        std::string collapsed;
    };
    // Runs of ASCII white space, no-break space and em space become one space and are trimmed at
    // both ends. A space is removed before closing punctuation and closing quotes, but kept after
    // an opening parenthesis.
    const std::vector<Case> cases {
        {"word ,", "word,"},
        {" \u201D quoted", "\u201D quoted"},
        {"  a \t\n b\u00A0\u2003c  ", "a b c"},
        {"end . ! ? ; : ) \u00BB \u2019", "end.!?;:)\u00BB\u2019"},
        {"( open", "( open"},
        {"", ""},
        {" \n ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collapse(c.text), c.collapsed) << c.text;
}

TEST(PassagePage, ReadsTagNamesAndAttributes)
{
    // tag_name skips leading spaces, lower-cases the name and stops at a space or slash.
    EXPECT_EQ(tag_name("  DIV class=\"x\""), "div");
    EXPECT_EQ(tag_name("br/"), "br");
    EXPECT_EQ(tag_name(""), "");
    EXPECT_EQ(attr(R"(span class="a b" v='3')", "v"), "3");
    EXPECT_EQ(attr(R"(span data-v="9" v = 4/)", "v"), "4");
    // attr needs an exact, case-sensitive whole name after the tag name. A value-less attribute
    // gives nothing. Spaces may surround =, entities in values are decoded, and unquoted values
    // end at white space.
    EXPECT_EQ(attr(R"(span vv="1" v)", "v"), std::nullopt);
    EXPECT_EQ(attr(R"(v="1")", "v"), std::nullopt);
    EXPECT_EQ(attr(R"(span V="1")", "v"), std::nullopt);
    EXPECT_EQ(attr(R"(span title="a &amp; b)", "title"), "a & b");
    EXPECT_EQ(attr("span\tclass=plain next", "class"), "plain");
}

}
}
