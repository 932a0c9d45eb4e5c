/*
 * Tests json::parse and the value helpers. It checks that object members keep their order and
 * repeats, how numbers choose between Unsigned, Signed and Float, and that out-of-range numbers
 * are refused. It also covers equality and collapsing of repeated keys, escape decoding, recorded
 * positions, and the text and place of each syntax error.
 */
#include "kelvra/base/json.hpp"
#include "kelvra/base/json_value.hpp"

#include <gtest/gtest.h>

namespace kelvra::json {
namespace {

// Repeated keys are kept as separate members, in the order written.
TEST(JsonParse, KeepsMembersInOrderWithRepeatsAndNumberKinds)
{
    const auto value = parse(R"({"b": 1, "a": -2, "b": 1.5, "c": [true, null, "x"]})");
    ASSERT_TRUE(value) << value.error().text();
    ASSERT_EQ(value->kind, Kind::Object);
    ASSERT_EQ(value->members.size(), 4u);
    EXPECT_EQ(value->members[0].key, "b");
    // A non-negative integer is Unsigned, a negative one is Signed, and anything with a fraction
    // is Float.
    EXPECT_EQ(value->members[0].value.kind, Kind::Unsigned);
    EXPECT_EQ(value->members[1].value.kind, Kind::Signed);
    EXPECT_EQ(value->members[1].value.signed_number, -2);
    EXPECT_EQ(value->members[2].key, "b");
    EXPECT_EQ(value->members[2].value.kind, Kind::Float);
    const Value& list = value->members[3].value;
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].kind, Kind::Bool);
    EXPECT_EQ(list.items[1].kind, Kind::Null);
    EXPECT_EQ(list.items[2].text, "x");
}

TEST(JsonParse, NumbersKeepTheirKind)
{
    struct Case {
        const char* text;
        Kind kind;
    };
    const Case cases[] = {
        { "0", Kind::Unsigned },
        { "18446744073709551615", Kind::Unsigned },
        { "18446744073709551616", Kind::Float },
        { "-9223372036854775808", Kind::Signed },
        { "-9223372036854775809", Kind::Float },
        { "-0", Kind::Float },
        { "1.0", Kind::Float },
        { "1e3", Kind::Float },
        { "1e-400", Kind::Float },
    };
    for (const Case& c : cases) {
        const auto value = parse(c.text);
        ASSERT_TRUE(value) << c.text << ": " << value.error().text();
        EXPECT_EQ(value->kind, c.kind) << c.text;
    }
}

TEST(JsonParse, NumbersTooLargeForADoubleAreRefusedWhateverTheExponent)
{
    // Refusal depends on the number's magnitude, not its written exponent. "1" followed by 400
    // zeros and "e-1" is 10^399 and is refused. With "e-300" it is 10^100 and is accepted, while a
    // 10^-405 mantissa with "e800" gives 10^395 and is refused.
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        { "1" + zeros + "e-1", true },
        { "-1" + zeros + ".5e-2", true },
        { "1e309", true },
        { "0.0000" + zeros + "1e800", true },
        { "0." + zeros + "1e-1", false },
        { "-1e-400", false },
        { "1" + zeros + "e-300", false },
        { "1e-99999999999999999999999", false },
        { "1e99999999999999999999999", true },
    };
    for (const Case& c : cases) {
        const auto value = parse(c.text);
        if (c.refused) {
            ASSERT_FALSE(value) << c.text;
            EXPECT_EQ(value.error().message, "number out of range") << c.text;
        } else {
            ASSERT_TRUE(value) << c.text;
            EXPECT_EQ(value->kind, Kind::Float) << c.text;
        }
    }
}

TEST(JsonValue, ObjectsCompareAsTheMapsAReaderBuilds)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Key order does not matter but array order does. 1 and 1.0 differ by kind, and of repeated
    // keys only the last value counts.
    const Case cases[] = {
        { R"({"a": 1, "b": [1, 2]})", R"({"b": [1, 2], "a": 1})", true },
        { R"({"a": 1})", R"({"a": 1.0})", false },
        { R"([1, 2])", R"([2, 1])", false },
        { R"({"a": 1, "a": 2})", R"({"a": 1, "a": 2})", true },
        { R"({"a": 1, "a": 2})", R"({"a": 2})", true },
        { R"({"a": 1, "a": 2})", R"({"a": 1})", false },
        { R"({"a": 1})", R"({"a": 1, "b": null})", false },
        { R"({"a": {"x": 1, "x": 3}})", R"({"a": {"x": 3}})", true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equal(*parse(c.a), *parse(c.b)), c.equal) << c.a << " against " << c.b;
        EXPECT_EQ(equal(*parse(c.b), *parse(c.a)), c.equal) << c.b << " against " << c.a;
    }
}

TEST(JsonValue, RepeatedKeysKeepTheirFirstPlaceAndLastValue)
{
    // "b" keeps its first place with its last value 2. "a" takes its last array, and the repeat
    // inside that array collapses too, leaving {"x":5}.
    auto value = parse(R"({"b": 1, "a": [{"x": 1, "y": 2, "x": 3}], "b": 2, "c": 0, "a": [{"x": 4, "x": 5}]})");
    ASSERT_TRUE(value);
    collapse_repeated_keys(*value);
    Writer writer(Layout::Compact);
    write(writer, *value);
    EXPECT_EQ(*writer.finish(), R"({"b":2,"a":[{"x":5}],"c":0})");
}

TEST(JsonParse, DecodesEscapesAndKeepsUtf8)
{
    // The surrogate pair becomes one four-byte UTF-8 sequence, and raw UTF-8 in the text is kept
    // as it is.
    const auto value = parse(R"("a\"\\\/\b\f\n\r\t\u00e6\ud83d\ude00 ø")");
    ASSERT_TRUE(value) << value.error().text();
    EXPECT_EQ(value->text, "a\"\\/\b\f\n\r\t\xC3\xA6\xF0\x9F\x98\x80 \xC3\xB8");
}

TEST(JsonParse, RecordsWhereEachValueStands)
{
    // A column counts the characters read so far on the line. The value [1, 2] fills columns 8 to
    // 13, so it begins at 7 and ends at 13.
    const auto value = parse("{\n  \"a\": [1, 2],\n  \"b\": \"x\"\n}");
    ASSERT_TRUE(value);
    const Member& a = value->members[0];
    EXPECT_EQ(a.key_end, (Position { 2, 5 }));
    EXPECT_EQ(a.value.begin, (Position { 2, 7 }));
    EXPECT_EQ(a.value.end, (Position { 2, 13 }));
    EXPECT_EQ(value->members[1].value.end, (Position { 3, 10 }));
    EXPECT_EQ(value->end, (Position { 4, 1 }));
}

TEST(JsonParse, SyntaxFaultsGiveTheirMessageAndPlace)
{
    struct Case {
        std::string text;
        const char* error;
    };
    // The column is that of the offending character. For "{\"a\": 1} x" the stray x is the tenth
    // character, so the column is 10. Empty input reports column 0.
    const Case cases[] = {
        { "", "EOF while parsing a value at line 1 column 0" },
        { "   \n  ", "EOF while parsing a value at line 2 column 2" },
        { "{\"a\": 1} x", "trailing characters at line 1 column 10" },
        { "{\"a\": 1,}", "trailing comma at line 1 column 9" },
        { "[1, 2,]", "trailing comma at line 1 column 7" },
        { "[1 2]", "expected `,` or `]` at line 1 column 4" },
        { "{\"a\" 1}", "expected `:` at line 1 column 6" },
        { "{\"a\": 1 \"b\": 2}", "expected `,` or `}` at line 1 column 9" },
        { "{1: 2}", "key must be a string at line 1 column 2" },
        { "{\"a\": ", "EOF while parsing a value at line 1 column 6" },
        { "{\"a\": 1", "EOF while parsing an object at line 1 column 7" },
        { "[1", "EOF while parsing a list at line 1 column 2" },
        { "\"abc", "EOF while parsing a string at line 1 column 4" },
        { "\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3" },
        { "\"\\x\"", "invalid escape at line 1 column 3" },
        { "\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7" },
        { "\"a\xFF\"", "invalid unicode code point at line 1 column 3" },
        { "nul", "EOF while parsing a value at line 1 column 3" },
        { "nulx", "expected ident at line 1 column 4" },
        { "x", "expected value at line 1 column 1" },
        { "01", "invalid number at line 1 column 2" },
        { "-x", "invalid number at line 1 column 2" },
        { "1.", "EOF while parsing a value at line 1 column 2" },
        { "1.e5", "invalid number at line 1 column 3" },
        { "1e999", "number out of range at line 1 column 5" },
        { std::string(127, '[') + std::string(127, ']'), "" },
        { std::string(128, '['), "recursion limit exceeded at line 1 column 128" },
    };
    for (const Case& c : cases) {
        const auto value = parse(c.text);
        // An empty expected message marks a case that must parse.
        if (*c.error == '\0') {
            EXPECT_TRUE(value) << c.text;
            continue;
        }
        ASSERT_FALSE(value) << c.text;
        EXPECT_EQ(value.error().text(), c.error) << c.text;
    }
}

}
}
