/*
 * Tests the reading layer over parsed values. read_record maps object or array forms onto numbered
 * fields, and the read_adjacent, read_internal_tag, read_external and read_name helpers decode
 * tagged unions. parse_for builds only the parts a record shape names. Each fault is checked for
 * its exact shared message and place, along with the numeric ranges and float rounding that
 * reading enforces.
 */
#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_value.hpp"
#include "kelvra/base/json_write.hpp"

#include <bit>

#include <gtest/gtest.h>

namespace kelvra::json {
namespace {

// A small record in the shape the item records take: two required fields,
// an optional one, and an array form that may leave the optional one off.
struct Sample {
    std::string name;
    std::uint8_t count = 0;
    std::optional<std::string> note;
};

// The third field is marked false, and the tests accept array forms of two or three values.
constexpr Field sample_fields[] = { { "name" }, { "count" }, { "note", false } };
constexpr RecordShape sample_shape { "struct Sample", sample_fields, 2 };

Status read(const Value& value, Sample& out)
{
    // The callback is given each field's index in sample_fields and the value found for it.
    return read_record(value, sample_shape, [&](std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return json::read(v, out.name);
        case 1: return json::read(v, out.count);
        default: return json::read(v, out.note);
        }
    });
}

std::string error_of(std::string_view text)
{
    const auto sample = read_text<Sample>(text);
    return sample ? std::string("no error") : sample.error().text();
}

TEST(JsonRecord, ReadsObjectAndArrayForms)
{
    // Keys may come in any order and unknown ones are ignored; a null reads as an empty optional.
    const auto object = read_text<Sample>(R"({"count": 3, "extra": {"x": [1]}, "name": "a", "note": null})");
    ASSERT_TRUE(object) << object.error().text();
    EXPECT_EQ(object->name, "a");
    EXPECT_EQ(object->count, 3);
    EXPECT_FALSE(object->note);

    const auto array = read_text<Sample>(R"(["b", 4, "n"])");
    ASSERT_TRUE(array) << array.error().text();
    EXPECT_EQ(array->name, "b");
    EXPECT_EQ(array->note, "n");

    const auto short_array = read_text<Sample>(R"(["c", 5])");
    ASSERT_TRUE(short_array);
    EXPECT_FALSE(short_array->note);
}

TEST(JsonRecord, FaultsReadAsTheSharedMessagesWithTheirPlace)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // A missing field is reported at the closing brace, and a bad value at the end of the value.
    // In {"name": "a", "name": the second key's closing quote is character 20.
    const Case cases[] = {
        { R"({"name": "a"})", "missing field `count` at line 1 column 13" },
        { R"({"count": 1})", "missing field `name` at line 1 column 12" },
        { R"({"name": "a", "name": "b", "count": 1})", "duplicate field `name` at line 1 column 20" },
        { R"({"name": 1, "count": 1})", "invalid type: integer `1`, expected a string at line 1 column 10" },
        { R"({"name": "a", "count": 256})", "invalid value: integer `256`, expected u8 at line 1 column 26" },
        { R"({"name": "a", "count": -1})", "invalid value: integer `-1`, expected u8 at line 1 column 25" },
        { R"({"name": "a", "count": 1.5})", "invalid type: floating point `1.5`, expected u8 at line 1 column 26" },
        { R"({"name": "a", "count": 1e2})", "invalid type: floating point `100.0`, expected u8 at line 1 column 26" },
        { R"({"name": "a", "count": "1"})", "invalid type: string \"1\", expected u8 at line 1 column 26" },
        { R"({"name": [1], "count": 1})", "invalid type: sequence, expected a string at line 1 column 9" },
        { R"({"name": "a", "count": 1, "note": 2})", "invalid type: integer `2`, expected a string at line 1 column 35" },
        { R"("a")", "invalid type: string \"a\", expected struct Sample at line 1 column 3" },
        { R"(["a"])", "invalid length 1, expected struct Sample with 3 elements at line 1 column 5" },
        { R"(["a", 1, "n", 4])", "invalid length 4, expected struct Sample with 3 elements at line 1 column 16" },
        // The first fault in the text wins, as a reader going through it meets them.
        { R"({"count": true, "name": "a", "name": "b"})", "invalid type: boolean `true`, expected u8 at line 1 column 14" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(JsonRecord, ALengthErrorCountsASingleElementAsOne)
{
    static constexpr Field only[] = { { "radius" } };
    constexpr RecordShape shape { "struct variant Shape::Rounded", only, 1 };
    const auto value = parse("[]");
    const Status status = read_record(*value, shape, [](std::size_t, const Value&) -> Status { return {}; });
    ASSERT_FALSE(status);
    // With exactly one field the message says "1 element", not "1 elements".
    EXPECT_EQ(status.error().message, "invalid length 0, expected struct variant Shape::Rounded with 1 element");
}

constexpr std::string_view kinds[] = { "verse", "intro", "other" };

TEST(JsonUnion, AdjacentTagsTakeEitherOrderAndKnowTheirPayload)
{
    // "value" may come before "type", and unknown keys such as "x" are skipped.
    const auto value_first = parse(R"({"value": 2, "x": 0, "type": "verse"})");
    const auto tag = read_adjacent(*value_first, kinds, "adjacently tagged enum Kind");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->index, 0u);
    ASSERT_NE(tag->value, nullptr);
    EXPECT_EQ(tag->value->unsigned_number, 2u);

    const auto bare = read_adjacent(*parse(R"({"type": "intro"})"), kinds, "adjacently tagged enum Kind");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->value, nullptr);

    const auto array = read_adjacent(*parse(R"(["other", "coda"])"), kinds, "adjacently tagged enum Kind");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->index, 2u);

    // The tag may also be an object naming a unit variant with a null payload, in either form.
    const auto object_name = read_adjacent(*parse(R"({"type": {"intro": null}, "value": 1})"), kinds, "x");
    ASSERT_TRUE(object_name);
    EXPECT_EQ(object_name->index, 1u);
    const auto array_object_name = read_adjacent(*parse(R"([{"other": null}, 1])"), kinds, "x");
    ASSERT_TRUE(array_object_name);
    EXPECT_EQ(array_object_name->index, 2u);

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        { R"({"value": 1})", "missing field `type` at line 1 column 12" },
        { R"({"type": "coda"})", "unknown variant `coda`, expected one of `verse`, `intro`, `other` at line 1 column 15" },
        { R"({"type": "verse", "type": "intro"})", "duplicate field `type` at line 1 column 24" },
        { R"({"type": 3})", "invalid type: integer `3`, expected variant identifier at line 1 column 10" },
        { R"({"type": {"coda": null}})", "unknown variant `coda`, expected one of `verse`, `intro`, `other` at line 1 column 16" },
        { R"({"type": {"verse": 1}})", "invalid type: integer `1`, expected unit variant at line 1 column 20" },
        { R"({"type": {}})", "invalid type: map, expected variant identifier at line 1 column 9" },
        { R"(7)", "invalid type: integer `7`, expected adjacently tagged enum Kind at line 1 column 1" },
    };
    for (const Case& c : cases) {
        const auto result = read_adjacent(*parse(c.text), kinds, "adjacently tagged enum Kind");
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error().text(), c.error) << c.text;
    }
}

TEST(JsonUnion, InternalAndExternalTagsAndPlainNames)
{
    // The internal tag is found among the other keys, and its index is returned.
    const auto internal = read_internal_tag(*parse(R"({"a": 1, "type": "intro"})"), kinds, "internally tagged enum Kind");
    ASSERT_TRUE(internal);
    EXPECT_EQ(*internal, 1u);
    EXPECT_EQ(read_internal_tag(*parse(R"({"a": 1})"), kinds, "x").error().text(),
              "missing field `type` at line 1 column 8");

    // An externally tagged object has a single key naming the variant, with the payload as its
    // value. A plain string is a unit variant with no payload.
    const auto external = read_external(*parse(R"({"other": {"k": 1}})"), kinds, "enum Kind");
    ASSERT_TRUE(external);
    EXPECT_EQ(external->index, 2u);
    EXPECT_EQ(external->value->kind, Kind::Object);
    const auto unit = read_external(*parse(R"("intro")"), kinds, "enum Kind");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->value, nullptr);
    EXPECT_EQ(read_external(*parse(R"({"coda": 1})"), kinds, "enum Kind").error().text(),
              "unknown variant `coda`, expected one of `verse`, `intro`, `other` at line 1 column 7");

    // read_name takes either a bare string or an object whose single key has a null value.
    EXPECT_EQ(*read_name(*parse(R"("intro")"), kinds, "enum Kind"), 1u);
    EXPECT_EQ(*read_name(*parse(R"({"other": null})"), kinds, "enum Kind"), 2u);
    EXPECT_EQ(read_name(*parse("1"), kinds, "enum Kind").error().text(),
              "invalid type: integer `1`, expected enum Kind at line 1 column 1");
}

TEST(JsonRead, ParsingForARecordBuildsOnlyItsFieldsAndChecksTheRest)
{
    // Only the record's fields are built. The repeated unknown key "later" is skipped each time,
    // however deeply it nests.
    const auto value = parse_for(R"({"name": "a", "later": [0, {"x": [1]}], "count": 2, "later": "b"})", sample_shape);
    ASSERT_TRUE(value) << value.error().text();
    ASSERT_EQ(value->members.size(), 2u);
    EXPECT_EQ(value->members[0].key, "name");
    EXPECT_EQ(value->members[1].key, "count");
    Sample sample;
    EXPECT_TRUE(read(*value, sample));
    EXPECT_EQ(sample.count, 2);

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        { R"({"later": [0, 1,], "name": "a", "count": 1})", "trailing comma at line 1 column 17" },
        { R"({"later": 1e999, "name": "a", "count": 1})", "number out of range at line 1 column 15" },
        { R"({"name": "a", "count": 1, "name": "b"})", "duplicate field `name` at line 1 column 32" },
        { R"({"later": {"name": "a"}, "count": 1})", "missing field `name` at line 1 column 36" },
    };
    for (const Case& c : cases) {
        const auto parsed = parse_for(c.text, sample_shape);
        std::string error = parsed ? std::string() : parsed.error().text();
        if (parsed) {
            Sample out;
            const Status status = read(*parsed, out);
            error = status ? std::string() : status.error().text();
        }
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Records within records, in each form a field's shape can take.
constexpr Field inner_fields[] = { { "a" }, { "b", false } };
constexpr RecordShape inner_shape { "struct Inner", inner_fields, 1 };
// Each Shape names its form. A list or map applies its inner shape to every element or value.
constexpr Shape inner_record { Shape::Form::Record, &inner_shape };
constexpr Shape inner_list { Shape::Form::List, nullptr, &inner_record };
constexpr Shape inner_map { Shape::Form::Map, nullptr, &inner_record };
constexpr std::string_view tag_names[] = { "plain", "pair" };
// tag_cases lines up with tag_names, and a null entry is a case with no fields.
constexpr const RecordShape* tag_cases[] = { nullptr, &inner_shape };
constexpr Shape internal_tag { Shape::Form::InternalTag, nullptr, nullptr, tag_names, tag_cases };
constexpr const RecordShape* named_cases[] = { &inner_shape, nullptr };
constexpr Shape external_tag { Shape::Form::ExternalTag, nullptr, nullptr, tag_names, named_cases };
constexpr Field outer_fields[] = {
    { "one", false, &inner_record },  { "many", false, &inner_list },    { "map", false, &inner_map },
    { "tagged", false, &internal_tag }, { "named", false, &external_tag }, { "adjacent", false, &adjacent_tag_shape },
};
constexpr RecordShape outer_shape { "struct Outer", outer_fields, 0 };

TEST(JsonRead, ParsingForARecordLeavesOutUnknownKeysAtAnyDepth)
{
    struct Case {
        const char* text;
        const char* built;
    };
    const Case cases[] = {
        { R"({"one": {"a": 1, "z": [1, {"y": 2}], "b": 2}, "z": [3]})", R"({"one":{"a":1,"b":2}})" },
        // A record's array form: the n-th value is the n-th field; a value
        // past the fields keeps its place, for the reader to count.
        { R"({"one": [1, {"z": 1}, [3, 4]]})", R"({"one":[1,{"z":1},[]]})" },
        { R"({"many": [{"z": {}, "a": 1}, [1, 2], null]})", R"({"many":[{"a":1},[1,2],null]})" },
        { R"({"map": {"k": {"a": 1, "z": 2}, "l": {"b": 3}}})", R"({"map":{"k":{"a":1},"l":{"b":3}}})" },
        // Any case's field is kept beside "type", wherever "type" stands.
        { R"({"tagged": {"z": [1], "b": 2, "type": "pair"}})", R"({"tagged":{"b":2,"type":"pair"}})" },
        { R"({"tagged": ["pair", 1, 2, [5]]})", R"({"tagged":["pair",1,2,[]]})" },
        // Values after a case without fields, or after no case, are never read.
        { R"({"tagged": ["plain", [1], 2]})", R"({"tagged":["plain"]})" },
        { R"({"tagged": [7, [1]]})", R"({"tagged":[7]})" },
        // A second key is kept empty: the reader refuses the object by its
        // number of keys.
        { R"({"named": {"plain": {"a": 1, "z": 1}, "r": [1, 2]}})", R"({"named":{"plain":{"a":1},"r":[]}})" },
        { R"({"named": {"pair": {"z": 1}}})", R"({"named":{"pair":{"z":1}}})" },
        { R"({"named": "pair"})", R"({"named":"pair"})" },
        { R"({"adjacent": {"value": {"z": 1}, "z": [1], "type": "x"}})", R"({"adjacent":{"value":{"z":1},"type":"x"}})" },
        { R"({"adjacent": ["x", 1, [2]]})", R"({"adjacent":["x",1,[]]})" },
    };
    for (const Case& c : cases) {
        const auto value = parse_for(c.text, outer_shape);
        ASSERT_TRUE(value) << c.text << ": " << value.error().text();
        Writer writer(Layout::Compact);
        write(writer, *value);
        EXPECT_EQ(*writer.finish(), c.built) << c.text;
    }
    // What is left out is still checked as JSON.
    EXPECT_EQ(parse_for(R"({"one": {"a": 1, "z": [1,]}})", outer_shape).error().text(),
              "trailing comma at line 1 column 26");
}

TEST(JsonRead, EveryFloatTheWriterWritesReadsBackAsTheSameFloat)
{
    // Subnormals, the largest floats and both signed zeros must all survive the trip from writer
    // to reader unchanged.
    const std::uint32_t cases[] = {
        0x15ae43fd, 0x95ae43fd, // halfway between two floats once read as a double
        0x00000001, 0x80000001, // the smallest subnormals
        0x007fffff,             // the largest subnormal
        0x7f7fffff, 0xff7fffff, // the largest floats
        0x3f800000, 0x3dcccccd, 0x00000000, 0x80000000,
    };
    for (const std::uint32_t bits : cases) {
        const float value = std::bit_cast<float>(bits);
        Writer writer(Layout::Compact);
        writer.float_number(value);
        const std::string text = *writer.finish();
        float back = 0;
        ASSERT_TRUE(read(*parse(text), back)) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), bits) << std::hex << bits << " written as " << text;
    }
}

TEST(JsonRead, AFloatFieldRoundsTheTextOnce)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> bits; // none: refused
    };
    // 340282356779733661637539395458142568448 is where rounding to a float
    // turns to infinity; the text one below reads as that very double.
    const Case cases[] = {
        { "340282356779733661637539395458142568447", 0x7f7fffff },
        { "-340282356779733661637539395458142568447", 0xff7fffff },
        { "340282356779733661637539395458142568448", std::nullopt },
        { "1e-50", 0x00000000 },
        { "-1e-50", 0x80000000 },
    };
    for (const Case& c : cases) {
        float back = 0;
        const Status status = read(*parse(c.text), back);
        ASSERT_EQ(status.has_value(), c.bits.has_value()) << c.text;
        if (c.bits) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back), *c.bits) << c.text;
        }
    }
}

TEST(JsonRead, NumbersOutsideTheirRangeAreRefused)
{
    float f = 0;
    EXPECT_TRUE(read(*parse("3"), f));
    EXPECT_EQ(f, 3.0f);
    // Range checks give the number in the message, so a double beyond f32 is refused with its own
    // text.
    EXPECT_EQ(read(*parse("1e300"), f).error().message, "invalid value: floating point `1e300`, expected f32");
    std::uint32_t u = 0;
    // The unsigned and signed limits are exact: 4294967295 fits u32, and -9223372036854775808 fits
    // i64 while its positive counterpart does not.
    EXPECT_FALSE(read(*parse("4294967296"), u));
    EXPECT_TRUE(read(*parse("4294967295"), u));
    std::int64_t i = 0;
    EXPECT_TRUE(read(*parse("-9223372036854775808"), i));
    EXPECT_FALSE(read(*parse("9223372036854775808"), i));

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EXPECT_TRUE(read_pair(*parse("[1920, 1080]"), width, height));
    EXPECT_EQ(width, 1920u);
    // A pair must have exactly two elements; any other length is refused with its count.
    EXPECT_EQ(read_pair(*parse("[1, 2, 3]"), width, height).error().message,
              "invalid length 3, expected a tuple of size 2");
}

}
}
