/*
 * Tests the JSON line form of a usage event. It writes a full and a sparse event as compact text
 * with a fixed key order, and reads text back with read_events, which keeps well-formed lines and
 * silently drops the others. It also parses and prints times of day. The expected strings pin the
 * exact format, so any change to key order, null handling or date and time syntax fails here.
 */
#include "kelvra/usage/usage_log.hpp"

#include "usage_testing.hpp"

#include <gtest/gtest.h>

namespace kelvra::usage {
namespace {

using testing::day;
using testing::id;

constexpr std::string_view song_text = "00000000-0000-4000-8000-000000000001";

// Every optional field is set, so this event serves both as the exact-output fixture and as the
// round-trip value.
UsageEvent full_event()
{
    return UsageEvent {
        .song_id = id(1),
        .title = "Blott en dag",
        .ccli_number = "25001",
        .authors = { "Lina Sandell", "Oscar Ahnfelt" },
        .copyright = "Public Domain",
        .date = day(2026, 3, 1),
        .kind = UsageKind::Displayed,
        .service = id(10),
        .service_name = "Høymesse",
        .time = TimeOfDay { 11, 5, 0 },
    };
}

TEST(UsageEvent, WritesOneCompactLineInKeyOrder)
{
    EXPECT_EQ(json::write_text(full_event(), json::Layout::Compact).value(),
              "{\"song_id\":\"00000000-0000-4000-8000-000000000001\",\"title\":\"Blott en dag\","
              "\"ccli_number\":\"25001\",\"authors\":[\"Lina Sandell\",\"Oscar Ahnfelt\"],"
              "\"copyright\":\"Public Domain\",\"date\":\"2026-03-01\",\"kind\":\"Displayed\","
              "\"service\":\"00000000-0000-4000-8000-00000000000a\",\"service_name\":\"Høymesse\","
              "\"time\":\"11:05:00\"}");

    UsageEvent bare = full_event();
    bare.title = "Say \"Amen\" \\ \x01";
    bare.ccli_number.reset();
    bare.authors.clear();
    bare.copyright.reset();
    bare.service.reset();
    bare.service_name.reset();
    bare.time.reset();
    EXPECT_EQ(json::write_text(bare, json::Layout::Compact).value(),
              "{\"song_id\":\"00000000-0000-4000-8000-000000000001\",\"title\":\"Say \\\"Amen\\\" \\\\ \\u0001\","
              "\"ccli_number\":null,\"authors\":[],\"copyright\":null,\"date\":\"2026-03-01\","
              "\"kind\":\"Displayed\"}");
}

// Keeps song_id, title and an empty authors fixed and puts the keys under test after them.
std::string line(std::string_view middle)
{
    return "{\"song_id\":\"" + std::string(song_text) + "\",\"title\":\"T\",\"authors\":[]," + std::string(middle)
        + "}";
}

struct LineCase {
    const char* name;
    std::string line;
    bool read;
};

TEST(UsageEvent, SkipsLinesThatAreNoEventAndReadsTheRest)
{
    const std::string minimal = line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\"");
    // A line is read despite surrounding blanks, unknown keys, explicit nulls or a fractional
    // time. It is dropped when it is not exactly one object, lacks authors or date, repeats a key,
    // has a null title, writes kind in the wrong case, has an unpadded date or one not in the
    // calendar (2026 has no 29 February), a time without seconds or at hour 24, a service that is
    // no id, or authors that are not strings.
    const LineCase cases[] = {
        { "minimal", minimal, true },
        { "white space around", " \t" + minimal + " \t", true },
        { "unknown key", line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\",\"extra\":[1,{}]"), true },
        { "nulls", line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\",\"ccli_number\":null,\"copyright\":null,"
                        "\"service\":null,\"service_name\":null,\"time\":null"),
          true },
        { "time with a fraction", line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\",\"time\":\"10:30:00.5\""),
          true },
        { "empty", "", false },
        { "not json", "Blott en dag", false },
        { "torn", minimal.substr(0, minimal.size() - 5), false },
        { "characters after the object", minimal + "x", false },
        { "two objects", minimal + minimal, false },
        { "an array", "[\"" + std::string(song_text) + "\",\"T\",null,[],null,\"2026-03-01\",\"Displayed\"]", false },
        { "no authors", "{\"song_id\":\"" + std::string(song_text)
              + "\",\"title\":\"T\",\"date\":\"2026-03-01\",\"kind\":\"Displayed\"}",
          false },
        { "no date", line("\"kind\":\"Displayed\""), false },
        { "kind in lower case", line("\"date\":\"2026-03-01\",\"kind\":\"displayed\""), false },
        { "repeated key", line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\",\"date\":\"2026-03-02\""), false },
        { "title null", "{\"song_id\":\"" + std::string(song_text)
              + "\",\"title\":null,\"authors\":[],\"date\":\"2026-03-01\",\"kind\":\"Displayed\"}",
          false },
        { "date without zeros", line("\"date\":\"2026-3-1\",\"kind\":\"Displayed\""), false },
        { "date that does not exist", line("\"date\":\"2026-02-29\",\"kind\":\"Displayed\""), false },
        { "time without seconds", line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\",\"time\":\"10:30\""), false },
        { "hour 24", line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\",\"time\":\"24:00:00\""), false },
        { "service no id", line("\"date\":\"2026-03-01\",\"kind\":\"Displayed\",\"service\":\"x\""), false },
        { "authors not texts", "{\"song_id\":\"" + std::string(song_text)
              + "\",\"title\":\"T\",\"authors\":[1],\"date\":\"2026-03-01\",\"kind\":\"Displayed\"}",
          false },
    };
    for (const LineCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each bad line yields zero events rather than an error.
        EXPECT_EQ(read_events(test.line).size(), test.read ? 1u : 0u);
    }
}

TEST(UsageEvent, ReadsWhatItWritesLineByLine)
{
    UsageEvent outside = full_event();
    outside.service.reset();
    outside.service_name.reset();
    outside.ccli_number.reset();
    // The CRLF ending is tolerated and the broken middle line is dropped, so the two events come
    // back equal to what was written.
    const std::string text = json::write_text(full_event(), json::Layout::Compact).value() + "\r\n"
        + "{broken\n" + json::write_text(outside, json::Layout::Compact).value() + "\n";
    const std::vector<UsageEvent> events = read_events(text);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], full_event());
    EXPECT_EQ(events[1], outside);
    EXPECT_FALSE(events[1].ccli_number);
    EXPECT_FALSE(events[1].service);
}

TEST(UsageEvent, ReadsTimesOfDay)
{
    EXPECT_EQ(parse_time("00:00:00"), (TimeOfDay { 0, 0, 0 }));
    EXPECT_EQ(parse_time("23:59:59"), (TimeOfDay { 23, 59, 59 }));
    // Digits after a dot are read and thrown away, so .123456 still yields second 9.
    EXPECT_EQ(parse_time("07:08:09.123456"), (TimeOfDay { 7, 8, 9 }));
    // Each part needs two digits in range, the separators must be colons, and a dot must be
    // followed by digits with nothing after them.
    for (const char* bad : { "", "7:08:09", "07:60:00", "07:08:60", "07-08-09", "07:08:09.", "07:08:09x" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_time(bad));
    }
    // Each part is padded to two digits.
    EXPECT_EQ(time_text({ 9, 5, 0 }), "09:05:00");
}

}
}
