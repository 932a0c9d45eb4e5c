/*
 * Tests normalize, which unifies line endings, drops invisible marks, composes accents and turns
 * white space into plain spaces. It also tests the trim, case and count helpers.
 */
#include "kelvra/lyrics/normalize.hpp"
#include "kelvra/lyrics/text.hpp"

#include <gtest/gtest.h>

namespace kelvra::lyrics {
namespace {

TEST(Normalize, EveryLineEndBecomesOneLineFeed)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    // A CR directly before an LF merges into one break, so CR CR LF gives two breaks, while each
    // other line-end character gives one.
    const Case cases[] = {
        { "a\r\nb", "a\nb" },
        { "a\rb", "a\nb" },
        { "a\u0085b", "a\nb" },
        { "a\u2028b", "a\nb" },
        { "a\u2029b", "a\nb" },
        { "a\r\n\r\nb", "a\n\nb" },
        { "a\r\r\nb", "a\n\nb" },
        { "a\n\n", "a\n\n" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalize(c.input), c.expected) << c.input;
}

TEST(Normalize, InvisibleMarksGoAndAccentsCompose)
{
    EXPECT_EQ(normalize("\uFEFFHo\uFEFFly"), "Holy");
    EXPECT_EQ(normalize("Ho\u200Bly"), "Holy");
    EXPECT_EQ(normalize("e\u0301"), "\u00E9");
    // Joiners carry meaning in some scripts and stay.
    EXPECT_EQ(normalize("a\u200Cb\u200Dc"), "a\u200Cb\u200Dc");
}

TEST(Normalize, WhiteSpaceBecomesSpacesAndTrailingSpaceGoes)
{
    EXPECT_EQ(normalize("Amazing grace\u00A0\u00A0"), "Amazing grace");
    EXPECT_EQ(normalize("\tHoly"), " Holy");
    EXPECT_EQ(normalize("a\u2003b\u3000c \t\nd"), "a b c\nd");
    // Leading spaces of a line are kept and trailing ones go, so a line of only spaces becomes
    // empty.
    EXPECT_EQ(normalize("  \n x  "), "\n x");
}

TEST(Text, TrimAndCaseFollowUnicode)
{
    EXPECT_EQ(trim("\u00A0 a b\u2003\t"), "a b");
    EXPECT_EQ(trim_end("a\u00e9 "), "a\u00e9");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(to_lower("\u00C9LAN ÅS"), "\u00E9lan \u00E5s");
    EXPECT_EQ(to_upper("stra\u00DFe"), "STRASSE");
    // Counts code points, not bytes: é and å take two bytes each but count once.
    EXPECT_EQ(char_count("\u00E9l\u00E5n"), 4u);
}

}
}
