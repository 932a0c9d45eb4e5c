/*
 * Tests caret movement over UTF-8 text, with every position given as a byte offset. next_grapheme
 * and prev_grapheme step over whole user-perceived characters, and next_word and prev_word jump to
 * the ends and starts of words. normalized tidies pasted text line by line. Each test compares the
 * returned offset or text against literal strings, and the cases include empty input and offsets
 * already at either end.
 */
#include <kelvra/appcore/text/text_navigation.hpp>

#include <gtest/gtest.h>

using namespace kelvra::appcore::text_edit;

namespace {

const std::string e_acute = "e\xCC\x81"; // e and a combining acute accent
// Man, zero-width joiner, woman, joiner, girl, joiner, boy: one family emoji.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                           "\xE2\x80\x8D\xF0\x9F\x91\xA6";
const std::string norway_flag = "\xF0\x9F\x87\xB3\xF0\x9F\x87\xB4";

}

TEST(Graphemes, KeepClustersWhole)
{
    // The base letter and its accent form one 3-byte cluster, so a single step crosses all of it.
    EXPECT_EQ(next_grapheme(e_acute, 0), 3u);
    EXPECT_EQ(prev_grapheme(e_acute, 3), 0u);

    const auto text = "a" + family + "b";
    EXPECT_EQ(next_grapheme(text, 1), 1 + family.size());
    EXPECT_EQ(prev_grapheme(text, 1 + family.size()), 1u);

    // The flag's bytes form one cluster, so the step from 0 stops at norway_flag.size(), just
    // before the trailing x.
    EXPECT_EQ(next_grapheme(norway_flag + "x", 0), norway_flag.size());
    EXPECT_EQ(prev_grapheme(norway_flag, norway_flag.size()), 0u);

    // A CR LF pair counts as one cluster, so from offset 1 the caret lands at 3, past both bytes.
    EXPECT_EQ(next_grapheme("a\r\nb", 1), 3u);
    EXPECT_EQ(prev_grapheme("a\r\nb", 3), 1u);

    EXPECT_EQ(next_grapheme("æøå", 2), 4u);
    EXPECT_EQ(prev_grapheme("æøå", 4), 2u);
}

TEST(Graphemes, StopAtTheEnds)
{
    EXPECT_EQ(next_grapheme("abc", 3), 3u);
    EXPECT_EQ(prev_grapheme("abc", 0), 0u);
    EXPECT_EQ(next_grapheme("", 0), 0u);
    EXPECT_EQ(prev_grapheme("", 0), 0u);
}

TEST(Graphemes, LookOnlyBeforeTheCaretWhenGoingBack)
{
    // The prefix "e" ends a cluster of its own when the accent lies after the caret.
    EXPECT_EQ(prev_grapheme(e_acute, 1), 0u);
}

TEST(Words, MoveToWordEndsAndStarts)
{
    const std::string hello = "hello, world";
    EXPECT_EQ(next_word(hello, 0), 5u);
    // From the end of hello, the comma and the space are skipped and the caret stops at 12, the
    // end of world.
    EXPECT_EQ(next_word(hello, 5), 12u);
    EXPECT_EQ(next_word(hello, 2), 5u);
    EXPECT_EQ(prev_word(hello, 12), 7u);
    EXPECT_EQ(prev_word(hello, 7), 0u);
    EXPECT_EQ(prev_word(hello, 6), 0u);
    EXPECT_EQ(prev_word(hello, 9), 7u);

    // Punctuation and spaces with no word after them carry the caret to the end of the text,
    // offset 10.
    EXPECT_EQ(next_word("wait...   ", 4), 10u);
    EXPECT_EQ(prev_word("  ...x", 6), 5u);
    EXPECT_EQ(prev_word("Psalm 23", 8), 6u);
    EXPECT_EQ(prev_word("...", 3), 0u);
    EXPECT_EQ(next_word("", 0), 0u);
    EXPECT_EQ(prev_word("", 0), 0u);
}

TEST(Words, HandleLettersOutsideAsciiAndMarks)
{
    const std::string text = "Blåbær og " + e_acute + "té";
    EXPECT_EQ(next_word(text, 0), 8u); // "Blåbær" is 8 bytes
    // The combining accent after e stays inside the last word, so that word starts at 12, right
    // after og and its space.
    EXPECT_EQ(prev_word(text, text.size()), 12u);
    EXPECT_EQ(next_word(text, 8), 11u);
    // The emoji is not a word, so from 1 the caret passes it and stops at the end of y, the last
    // byte.
    EXPECT_EQ(next_word("x " + family + " y", 1), 3 + family.size() + 1);
}

TEST(Normalized, TrimsLinesAndDropsBlankOnes)
{
    EXPECT_EQ(normalized("  Amazing grace\r\n\n\n  how sweet  \n"), "Amazing grace\nhow sweet");
    EXPECT_EQ(normalized("  \n \n\t\n"), "");
    EXPECT_EQ(normalized(""), "");
    EXPECT_EQ(normalized("one"), "one");
    EXPECT_EQ(normalized("\xC2\xA0no-break\xE2\x80\x83"), "no-break");
    EXPECT_EQ(normalized("a  b\n  c"), "a  b\nc");
}
