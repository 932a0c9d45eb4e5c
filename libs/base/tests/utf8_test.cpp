#include "kelvra/base/utf8.hpp"

#include <gtest/gtest.h>

namespace kelvra::base {
namespace {

struct Case {
    std::string_view bytes;
    bool valid;
    std::string_view lossy;
};

TEST(Utf8, ChecksAndReplacesIllFormedParts)
{
    const Case cases[] = {
        { "", true, "" },
        { "plain", true, "plain" },
        { "Blåbær 🎵", true, "Blåbær 🎵" },
        { "a\xFF" "b", false, "a\xEF\xBF\xBD" "b" },
        // An overlong form and a surrogate are refused byte by byte.
        { "\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        // A sequence cut short is one replacement, and what follows stays.
        { "\xE2\x82" "x", false, "\xEF\xBF\xBD" "x" },
        { "end\xF0\x9F\x8E", false, "end\xEF\xBF\xBD" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.bytes)));
        EXPECT_EQ(is_utf8(test.bytes), test.valid);
        EXPECT_EQ(lossy_utf8(test.bytes), test.lossy);
    }
}

}
}
