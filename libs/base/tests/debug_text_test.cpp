/*
 * Checks how debug_quoted escapes text and how debug_duration picks a unit.
 */
#include "kelvra/base/debug_text.hpp"

#include <gtest/gtest.h>

namespace kelvra::base {
namespace {

TEST(DebugText, EscapesQuotesBackslashesAndControlCharacters)
{
    EXPECT_EQ(debug_quoted("plain ø"), "\"plain ø\"");
    EXPECT_EQ(debug_quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    // The length is given so the embedded NUL stays part of the text.
    EXPECT_EQ(debug_quoted(std::string_view("\n\r\t\0", 4)), "\"\\n\\r\\t\\0\"");
    EXPECT_EQ(debug_quoted("\x1b\x01\x7f"), "\"\\u{1b}\\u{1}\\u{7f}\"");
}

}
}

// This test sits outside the namespace, so it names debug_duration in full.
TEST(DebugDuration, WritesTheLargestWholeUnitWithTheExactFraction)
{
    using namespace std::chrono_literals;
    const std::pair<std::chrono::nanoseconds, std::string_view> cases[] = {
        { 3s, "3s" },
        { 500ms, "500ms" },
        { 41'237'916ns, "41.237916ms" },
        { 12'500us, "12.5ms" },
        { 1'500ms, "1.5s" },
        { 7us, "7µs" },
        { 0ns, "0ns" },
        { -5ms, "0ns" },
        { 999ns, "999ns" },
    };
    for (const auto& [duration, text] : cases)
        EXPECT_EQ(kelvra::base::debug_duration(duration), text);
}
