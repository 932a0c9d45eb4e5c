/*
 * Checks the JSON Writer. One sample document written in both layouts must match exact text, and
 * strings escape only the characters JSON requires. Floats print in shortest form and parse back
 * equal. A value JSON cannot hold makes finish return an error message instead of text.
 */
#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvra::json {
namespace {

// Each begin is closed by its matching end in reverse order, and each key is followed by exactly
// one value. The empty array and object show that nothing is printed between their brackets in
// either layout.
void write_sample(Writer& writer)
{
    writer.begin_object();
    writer.key("schema");
    writer.unsigned_number(3);
    writer.key("list");
    writer.begin_array();
    writer.string("a");
    writer.signed_number(-1);
    writer.end_array();
    writer.key("empty");
    writer.begin_array();
    writer.end_array();
    writer.key("nested");
    writer.begin_object();
    writer.key("x");
    writer.null();
    writer.end_object();
    writer.key("none");
    writer.begin_object();
    writer.end_object();
    writer.end_object();
}

TEST(JsonWrite, PrettyAndCompactLayouts)
{
    Writer pretty(Layout::Pretty);
    write_sample(pretty);
    EXPECT_EQ(*pretty.finish(), "{\n"
                                "  \"schema\": 3,\n"
                                "  \"list\": [\n"
                                "    \"a\",\n"
                                "    -1\n"
                                "  ],\n"
                                "  \"empty\": [],\n"
                                "  \"nested\": {\n"
                                "    \"x\": null\n"
                                "  },\n"
                                "  \"none\": {}\n"
                                "}");
    Writer compact(Layout::Compact);
    write_sample(compact);
    EXPECT_EQ(*compact.finish(), R"({"schema":3,"list":["a",-1],"empty":[],"nested":{"x":null},"none":{}})");
}

TEST(JsonWrite, EscapesOnlyWhatJsonRequires)
{
    Writer writer(Layout::Compact);
    writer.string("q\" b\\ \b\f\n\r\t \x01\x1f\x7f ø/");
    EXPECT_EQ(*writer.finish(), "\"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f\x7f ø/\"");
}

TEST(JsonWrite, FloatsAreShortestAndReadBack)
{
    struct Case {
        float value;
        const char* text;
    };
    // Whole numbers keep ".0". Only 1e20, 1.5e-7 and the float maximum switch to exponent form,
    // which is written without a plus sign or padded digits.
    const Case cases[] = {
        { 5.0f, "5.0" },  { 0.0f, "0.0" },      { -0.02f, "-0.02" },  { 1.1f, "1.1" },
        { 72.5f, "72.5" }, { 1e20f, "1e20" },   { 1.5e-7f, "1.5e-7" }, { 0.0001f, "0.0001" },
        { 123456.7f, "123456.7" }, { 3.4028235e38f, "3.4028235e38" },
    };
    for (const Case& c : cases) {
        Writer writer(Layout::Compact);
        writer.float_number(c.value);
        const std::string text = *writer.finish();
        EXPECT_EQ(text, c.text);
        float back = 0;
        ASSERT_TRUE(read(*parse(text), back)) << text;
        EXPECT_EQ(back, c.value) << text;
    }
}

TEST(JsonWrite, RefusesWhatCouldNotBeReadBack)
{
    // The error must say non-finite and must name the key, size_pt, that the value was for.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (const float value : bad) {
        Writer writer;
        writer.begin_object();
        writer.key("size_pt");
        writer.float_number(value);
        writer.end_object();
        const auto text = writer.finish();
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().message.find("non-finite"), std::string::npos);
        EXPECT_NE(text.error().message.find("size_pt"), std::string::npos);
    }
    Writer path_writer;
    path_writer.path("songs/\xFF.json");
    EXPECT_EQ(path_writer.finish().error().message, "path contains invalid UTF-8 characters");
}

}
}
