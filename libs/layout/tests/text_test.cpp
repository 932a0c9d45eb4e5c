#include "text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvra::layout {
namespace {

// Trimming reads characters as reading from the start finds them, also
// where bytes start no valid character (those are never white space).
TEST(Text, TrimsWhiteSpaceAtBothEndsOnly)
{
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        { "  Amazing grace \t", "Amazing grace" },
        { " \n\r ", "" },
        { "", "" },
        { "\u00A0\u2028how sweet\u3000\u0085", "how sweet" },
        { "a \u2009 b", "a \u2009 b" },
        // A line separator whose first byte is missing is no white space.
        { "a\x80\xA8", "a\x80\xA8" },
        { "a\xE2\x80", "a\xE2\x80" },
        // Four continuation bytes: the last is a character of its own.
        { "a\xF0\x90\x80\x80\x80 ", "a\xF0\x90\x80\x80\x80" },
        { "\xC2\x85\xC2\xA0x\xC2\x85", "x" },
        { "x\xC2\x80\x85", "x\xC2\x80\x85" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

TEST(Text, NextWordStepsOverRunsOfWhiteSpace)
{
    const std::string text = "  grace\u2003upon \tgrace  ";
    std::size_t offset = 0;
    EXPECT_EQ(next_word(text, offset), "grace");
    EXPECT_EQ(next_word(text, offset), "upon");
    EXPECT_EQ(next_word(text, offset), "grace");
    EXPECT_EQ(next_word(text, offset), "");
    EXPECT_EQ(offset, text.size());
}

}
}
