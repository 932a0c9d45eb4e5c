#include "kelvra/base/debug_text.hpp"

#include <gtest/gtest.h>

namespace kelvra::base {
namespace {

TEST(DebugText, EscapesQuotesBackslashesAndControlCharacters)
{
    EXPECT_EQ(debug_quoted("plain ø"), "\"plain ø\"");
    EXPECT_EQ(debug_quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(debug_quoted(std::string_view("\n\r\t\0", 4)), "\"\\n\\r\\t\\0\"");
    EXPECT_EQ(debug_quoted("\x1b\x01\x7f"), "\"\\u{1b}\\u{1}\\u{7f}\"");
}

}
}
