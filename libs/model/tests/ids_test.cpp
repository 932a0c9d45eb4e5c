/*
 * Checks that item ids read from a JSON string in several text forms (lower or upper case, without
 * dashes, in braces, or after a URN prefix) all give the same id, which writes back in lower-case
 * dashed form. Malformed texts and non-strings must fail with the reader's exact message and
 * position. Generated ids must carry the version 4 and variant marks and differ across 64 draws.
 */
#include "kelvra/model/ids.hpp"

#include <gtest/gtest.h>
#include <unordered_set>

namespace kelvra::model {
namespace {

constexpr std::string_view canonical = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";

// A failed read is recorded with EXPECT rather than ASSERT, so the caller still gets a default
// ItemId and its later comparisons run.
ItemId read_id(std::string_view json_text)
{
    const auto id = json::read_text<ItemId>(json_text);
    EXPECT_TRUE(id) << json_text << ": " << id.error().text();
    return id.value_or(ItemId {});
}

TEST(Ids, EveryAcceptedTextFormReadsAsTheSameIdAndWritesBackCanonical)
{
    const std::string_view forms[] = {
        R"("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001")",
        R"("6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001")",
        R"("6b1f0c523a7e4d199c015e0a2b7d1001")",
        R"("{6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001}")",
        R"("URN:UUID:6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001")",
    };
    for (const std::string_view form : forms) {
        const ItemId id = read_id(form);
        EXPECT_EQ(to_string(id), canonical) << form;
        EXPECT_EQ(*json::write_text(id, json::Layout::Compact), "\"" + std::string(canonical) + "\"");
    }
    // The first byte holds the first two hex digits, 6b, so the text is stored most significant
    // byte first.
    EXPECT_EQ(read_id(R"("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001")").bytes[0], 0x6b);
    EXPECT_EQ(to_string(read_id(R"("00000000-0000-0000-0000-000000000000")")),
              "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(debug_string(read_id(R"("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001")")),
              "ItemId(6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001)");
}

TEST(Ids, TextsThatAreNoIdAreRefusedWithTheirFault)
{
    struct Case {
        const char* json;
        const char* error;
    };
    // The number after "found" is an offset inside the id text, 33 for the space. The column is
    // where the string value ended: 38 is its closing quote.
    const Case cases[] = {
        { R"("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d 001")",
          "UUID parsing failed: invalid character: found ` ` at 33 at line 1 column 38" },
        { R"("6b1f0c5-23a7e-4d19-9c01-5e0a2b7d1001")",
          "UUID parsing failed: invalid group length in group 0: expected 8, found 7 at line 1 column 38" },
        { R"("6b1f0c52-3a7e4d19-9c01-5e0a2b7d10011")",
          "UUID parsing failed: invalid group count: expected 5, found 4 at line 1 column 38" },
        { R"("6b1f0c52")", "UUID parsing failed: invalid length: found 8 at line 1 column 10" },
        { R"("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001g")",
          "UUID parsing failed: invalid character: found `g` at 37 at line 1 column 39" },
        { R"(12)", "invalid type: integer `12`, expected a formatted UUID string at line 1 column 2" },
        { R"({"a": 1})", "invalid type: map, expected a formatted UUID string at line 1 column 0" },
    };
    for (const Case& c : cases) {
        const auto id = json::read_text<ItemId>(c.json);
        ASSERT_FALSE(id) << c.json;
        EXPECT_EQ(id.error().text(), c.error) << c.json;
    }
}

TEST(Ids, FreshIdsAreVersionFourAndDistinct)
{
    std::unordered_set<ItemId> seen;
    for (int i = 0; i < 64; ++i) {
        const ItemId id = ItemId::generate();
        const std::string text = to_string(id);
        // In the 8-4-4-4-12 form, index 14 is the first digit of the third group, the version.
        // Index 19 opens the fourth group, whose variant bits leave only 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string_view("89ab").find(text[19]), std::string_view::npos) << text;
        // insert gives false in second for a repeat, so any duplicate among the 64 fails.
        EXPECT_TRUE(seen.insert(id).second);
    }
}

}
}
