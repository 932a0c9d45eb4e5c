/*
 * A table test of inbox_url_from covering these inputs: an unset value, empty text, blanks only,
 * slashes only, padding, doubled trailing slashes, a path that must be kept, and a byte that is
 * not valid UTF-8. Each of the unusable inputs must give the built-in address.
 */
#include "kelvra/inbox/inbox_url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvra::inbox {
namespace {

TEST(InboxUrl, TheVariableTrimmedElseTheBuiltInAddress)
{
    struct Case {
        std::optional<std::string> value;
        std::string root;
    };
    const std::string builtin(default_inbox_url);
    const std::vector<Case> cases = {
        { std::nullopt, builtin },
        { "", builtin },
        { "  \t", builtin },
        { "///", builtin },
        { " https://inbox.example/ ", "https://inbox.example" },
        { "http://127.0.0.1:9//", "http://127.0.0.1:9" },
        { "https://inbox.example/base", "https://inbox.example/base" },
        { "https://inbox.example/\xff", builtin },
    };
    for (const Case& c : cases)
        EXPECT_EQ(inbox_url_from(c.value ? c.value->c_str() : nullptr), c.root) << (c.value ? *c.value : "unset");
}

}
}
