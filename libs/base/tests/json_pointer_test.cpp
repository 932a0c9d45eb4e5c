/*
 * Checks resolve with JSON Pointer strings against a parsed document. It covers the ~1 and ~0
 * escapes, the empty key, array indices and paths through nested objects. Malformed escapes,
 * leading zeros, signs, "-", out-of-range indices and a missing leading slash all find nothing.
 */
#include "kelvra/base/json_pointer.hpp"

#include <gtest/gtest.h>

namespace {

using kelvra::json::resolve;

struct PointerCase {
    const char* pointer;
    const char* found; // the text of the string found, or null when nothing is
};

TEST(JsonPointer, FindsWhatEachPointerNames)
{
    // The example document of RFC 6901, with string values for easy checking.
    const auto document = kelvra::json::parse(R"({
        "foo": ["bar", "baz"], "": "0", "a/b": "1", "c%d": "2", "e^f": "3",
        "g|h": "4", "i\\j": "5", "k\"l": "6", " ": "7", "m~n": "8",
        "x": {"y": {"z": "deep"}, "10": "ten"}, "r": "first", "r": "second"
    })").value();
    // "/" names the empty key. With the repeated key "r", the first member is the one found.
    const PointerCase cases[] = {
        { "/foo/0", "bar" }, { "/foo/1", "baz" }, { "/", "0" }, { "/a~1b", "1" },
        { "/c%d", "2" }, { "/e^f", "3" }, { "/g|h", "4" }, { "/i\\j", "5" },
        { "/k\"l", "6" }, { "/ ", "7" }, { "/m~0n", "8" }, { "/x/y/z", "deep" },
        { "/x/10", "ten" }, { "/r", "first" },
        { "/foo/2", nullptr }, { "/foo/-", nullptr }, { "/foo/01", nullptr }, { "/foo/+1", nullptr },
        { "/foo/0/x", nullptr }, { "/missing", nullptr }, { "foo", nullptr }, { "/m~2n", nullptr },
        { "/m~", nullptr }, { "/x/y/z/w", nullptr }, { "/foo/99999999999999999999", nullptr },
    };
    for (const PointerCase& c : cases) {
        const auto* found = resolve(document, c.pointer);
        if (!c.found) {
            EXPECT_EQ(found, nullptr) << c.pointer;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.pointer;
        EXPECT_EQ(found->text, c.found) << c.pointer;
    }
    // The empty pointer names the whole document.
    EXPECT_EQ(resolve(document, ""), &document);
    ASSERT_NE(resolve(document, "/foo"), nullptr);
    EXPECT_EQ(resolve(document, "/foo")->kind, kelvra::json::Kind::Array);
}

}
