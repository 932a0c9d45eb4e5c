/*
 * Checks that parsing with a record type's shape, through json::parse_for and shape_of, reads to
 * the same outcome as parsing the whole tree. Each object of a full fixture in turn gets an
 * unknown key holding nested arrays and objects, and the shaped tree must not keep that key's
 * contents. object_openings finds each place just after an opening brace outside strings, and
 * with_unknown_key_at inserts the member there. holds_unknown_contents walks a parsed tree for it,
 * and outcome turns either parse into text that can be compared. Songs, services, themes,
 * presentations and decks are tried at every object; the media item is tried only at its top
 * object.
 */
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/theme.hpp"

#include "record_testing.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvra::model {
namespace {

using record_testing::compact;
using record_testing::fixture;

// The value nests an object inside an array inside an array, so a shaped parse that built any of
// it would leave items or members behind.
constexpr std::string_view unknown_member = R"("later": [0, {"x": [1, {"y": "z"}]}])";

// The places just after each `{` that opens an object, strings aside.
std::vector<std::size_t> object_openings(std::string_view text)
{
    std::vector<std::size_t> places;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // A backslash skips the character it escapes, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{') {
            places.push_back(i + 1);
        }
    }
    return places;
}

// The text with an unknown key put first into the object opened just
// before `place`.
std::string with_unknown_key_at(std::string_view text, std::size_t place)
{
    // Only spaces and newlines are skipped. If the next character closes the object, the object
    // was empty and the inserted member takes no comma: place 1 of "{}" gives {"later": ...},
    // while {"a": 1} gives {"later": ..., "a": 1}.
    const std::size_t next = text.find_first_not_of(" \n", place);
    const bool empty = next != std::string_view::npos && text[next] == '}';
    std::string out(text.substr(0, place));
    out += unknown_member;
    if (!empty)
        out += ',';
    out += text.substr(place);
    return out;
}

// Whether a member "later" anywhere in the tree holds anything.
bool holds_unknown_contents(const json::Value& value)
{
    for (const json::Member& member : value.members) {
        // Only contents count: a "later" member that has no items and no members passes.
        if (member.key == "later" && (!member.value.items.empty() || !member.value.members.empty()))
            return true;
        if (holds_unknown_contents(member.value))
            return true;
    }
    for (const json::Value& item : value.items) {
        if (holds_unknown_contents(item))
            return true;
    }
    return false;
}

// What reading the text for T gives: the record written compactly, or the
// error's text.
template <typename T>
std::string outcome(const std::expected<json::Value, json::Error>& document)
{
    // Parse and read failures get different prefixes, so the comparison also tells apart which
    // step failed.
    if (!document)
        return "parse error: " + document.error().text();
    T record {};
    if (const json::Status status = read(*document, record); !status)
        return "read error: " + status.error().text();
    return compact(record);
}

// Every object of the file in turn gets an unknown key holding nested
// values: reading for the record gives what reading the whole tree gives,
// and the unknown key's contents are never built.
template <typename T>
void check_unknown_keys_everywhere(std::string_view text)
{
    const std::vector<std::size_t> places = object_openings(text);
    // More than one opening is required so that nested objects, not only the top one, receive the
    // unknown key.
    ASSERT_GT(places.size(), 1u);
    const std::string plain = outcome<T>(json::parse(text));
    // The unchanged text must read to a record written as an object, so equal outcomes below
    // cannot be just two equal errors.
    ASSERT_EQ(plain.rfind("{", 0), 0u) << plain;
    for (const std::size_t place : places) {
        const std::string changed = with_unknown_key_at(text, place);
        const auto shaped = json::parse_for(changed, shape_of(std::type_identity<T> {}));
        // Both sides read the same changed text and differ only in the parse, so any mismatch
        // comes from what the shaped parse drops or keeps.
        EXPECT_EQ(outcome<T>(shaped), outcome<T>(json::parse(changed))) << changed;
        // A failed shaped parse is already judged by the outcome comparison and leaves no tree to
        // inspect.
        if (shaped) {
            EXPECT_FALSE(holds_unknown_contents(*shaped)) << changed;
        }
    }
}

constexpr std::string_view deck_text = R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "title": "T",
  "source": {"path": "/a.pptx", "sha256": "00", "kind": "pptx", "imported_with": {"libre_office": null}},
  "slides": [{"image": "decks/a/001.png", "text": "x", "notes": "", "width": 1, "height": 2},
             {"image": "decks/a/002.png", "width": 3, "height": 4, "stage_only": true}],
  "warning": "simplified", "missing_fonts": ["A"], "auto_advance": 3})";

constexpr std::string_view media_text = R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001",
  "title": "Intro", "kind": "video", "file": "media/a.mp4", "source": "/a.mp4", "duration_ms": 5,
  "size": [1920, 1080], "thumbnail": null})";

TEST(ItemShape, UnknownKeysInAnySongObjectAreLeftOut)
{
    check_unknown_keys_everywhere<Song>(fixture("song_full.json"));
}

TEST(ItemShape, UnknownKeysInAnyServiceObjectAreLeftOut)
{
    check_unknown_keys_everywhere<Service>(fixture("service_full.json"));
}

TEST(ItemShape, UnknownKeysInAnyThemeObjectAreLeftOut)
{
    check_unknown_keys_everywhere<Theme>(fixture("theme_full.json"));
}

TEST(ItemShape, UnknownKeysInAnyPresentationObjectAreLeftOut)
{
    check_unknown_keys_everywhere<Presentation>(fixture("presentation_full.json"));
}

TEST(ItemShape, UnknownKeysInAnyDeckObjectAreLeftOut)
{
    check_unknown_keys_everywhere<Deck>(deck_text);
}

TEST(ItemShape, UnknownKeysInAMediaItemAreLeftOut)
{
    // Place 1 is just after the top brace, so the unknown key goes first into the media item
    // object itself.
    const std::string changed = with_unknown_key_at(media_text, 1);
    const auto shaped = json::parse_for(changed, shape_of(std::type_identity<MediaItem> {}));
    ASSERT_TRUE(shaped);
    EXPECT_FALSE(holds_unknown_contents(*shaped));
    // The comparison is against the text without the key, so the unknown member must change
    // nothing in the record.
    EXPECT_EQ(outcome<MediaItem>(shaped), outcome<MediaItem>(json::parse(media_text)));
}

}
}
