/*
 * Checks that Color reads and writes as exactly four integer components in 0 to 255, in compact
 * and pretty layout, and that every other shape of input is refused with the reader's message.
 */
#include "kelvra/model/color.hpp"

#include <gtest/gtest.h>

namespace kelvra::model {
namespace {

TEST(Color, ReadsAndWritesFourComponents)
{
    const auto color = json::read_text<Color>("[10, 12, 22, 160]");
    ASSERT_TRUE(color) << color.error().text();
    EXPECT_EQ(*color, (Color { 10, 12, 22, 160 }));
    EXPECT_EQ(*json::write_text(*color, json::Layout::Compact), "[10,12,22,160]");
    // The default layout puts each component on its own line with two-space indent.
    EXPECT_EQ(*json::write_text(Color { 1, 2, 3, 255 }), "[\n  1,\n  2,\n  3,\n  255\n]");
}

TEST(Color, AnythingButFourBytesIsRefused)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Columns point at the last character of the offending token, so -1 ends at 12 and 256 at 13;
    // 255.0 is refused for its float type although its value fits.
    const Case cases[] = {
        { "[1, 2, 3]", "invalid length 3, expected an array of length 4 at line 1 column 9" },
        { "[1, 2, 3, 4, 5]", "invalid length 5, expected an array of length 4 at line 1 column 15" },
        { "[1, 2, 3, 256]", "invalid value: integer `256`, expected u8 at line 1 column 13" },
        { "[1, 2, 3, -1]", "invalid value: integer `-1`, expected u8 at line 1 column 12" },
        { "[1, 2, 3, 255.0]", "invalid type: floating point `255.0`, expected u8 at line 1 column 15" },
        { R"("white")", "invalid type: string \"white\", expected an array of length 4 at line 1 column 7" },
    };
    // ASSERT stops at the first input that wrongly reads.
    for (const Case& c : cases) {
        const auto color = json::read_text<Color>(c.text);
        ASSERT_FALSE(color) << c.text;
        EXPECT_EQ(color.error().text(), c.error) << c.text;
    }
}

}
}
