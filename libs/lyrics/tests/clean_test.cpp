/*
 * Tests the line classifiers used when cleaning lyrics: which lines are chord rows, how trailing
 * repeat marks are stripped, which lines are licensing footers or footer noise, and how a CCLI
 * song number is found.
 */
#include "kelvra/lyrics/clean.hpp"

#include <gtest/gtest.h>

namespace kelvra::lyrics {
namespace {

TEST(Clean, ChordLines)
{
    for (const char* line : { "C G Am F", "| C | G/B | Am7 |", "Cmaj7 Esus4 Bb F#m7b5", "N.C.", "n.c. | G",
                              "  D/F#  Em  ", "C(add9) F°", "Bø" })
        EXPECT_TRUE(is_chord_line(line)) << line;
    // Lower-case chord names, H, a chord row followed by a word, and N.C without its final dot are
    // all rejected.
    for (const char* line : { "| |", "", "   ", "A mighty fortress", "c g am", "Hm", "C G and", "N.C" })
        EXPECT_FALSE(is_chord_line(line)) << line;
}

TEST(Clean, RepeatMarks)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // A repeat mark goes only when it stands apart at the end, after a space or in brackets. A
    // mark glued to a word, as in Max2, or a plain number, as in Vers 2, stays. Trailing space is
    // trimmed either way.
    const Case cases[] = {
        { "Hallelujah x2", "Hallelujah" },
        { "Hallelujah (2x)", "Hallelujah" },
        { "Hallelujah[ x 3 ]", "Hallelujah" },
        { "Sing it out X 2", "Sing it out" },
        { "Amen \u00D74", "Amen" },
        { "x4", "" },
        { "(x2)", "" },
        { "Max2", "Max2" },
        { "Vers 2", "Vers 2" },
        { "Glory 2X ", "Glory" },
        { "Trailing  ", "Trailing" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(strip_repeat_marker(c.input), c.expected) << c.input;
}

TEST(Clean, FooterLinesAndNoise)
{
    for (const char* line : { "© 2006 worship songs", "Copyright 1999", "COPYRIGHT 1999", "CCLI Song # 476",
                              "CCLI License # 12345", "Gloria CCLI-sangnummer 123" })
        EXPECT_TRUE(is_footer_line(line)) << line;
    for (const char* line : { "ccli song # 1", "Morning light", "A copyright" })
        EXPECT_FALSE(is_footer_line(line)) << line;

    for (const char* line : { "For use solely with the SongSelect Terms of Use.", "All Rights Reserved.",
                              "all rights reserved", "CCLI-lisens 99", "www.ccli.com/terms" })
        EXPECT_TRUE(is_footer_noise(line)) << line;
    // A rights line with further text after it is not noise.
    for (const char* line : { "All rights reserved. Used by permission.", "Ann Writer" })
        EXPECT_FALSE(is_footer_noise(line)) << line;
}

TEST(Clean, CcliNumber)
{
    EXPECT_EQ(find_ccli_number("CCLI Song # 476"), "476");
    EXPECT_EQ(find_ccli_number("Gloria CCLI-sangnummer 123"), "123");
    EXPECT_EQ(find_ccli_number("ccli #123"), "123");
    // The licence line carries a number but not a song number, so it yields nothing.
    EXPECT_EQ(find_ccli_number("CCLI License # 12345"), std::nullopt);
    EXPECT_EQ(find_ccli_number("no number here"), std::nullopt);
}

}
}
