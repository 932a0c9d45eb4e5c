#include "kelvra/base/thread_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvra::base {
namespace {

TEST(ThreadName, KeepsShortNamesAndCutsLongOnesAtCharacterBoundaries)
{
    struct Case {
        std::string_view name;
        std::string_view expected;
    };
    const Case cases[] = {
        { "fonts", "fonts" },
        { "slide-pictures", "slide-pictures" },
        { "kelvra-renderer-writer", "kelvra-renderer" },
        // "ø" is two bytes; cutting after 15 bytes would split it.
        { "abcdefghijklmnø-x", "abcdefghijklmn" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(linux_thread_name(c.name), c.expected) << c.name;
}

}
}
