/*
 * Tests media records: how a file extension picks video or audio regardless of case, and how a
 * MediaItem writes only the optional keys it holds and reads them back. It also checks which
 * malformed item texts are refused and with which messages. MediaCueSettings must fill missing
 * keys with defaults while writing every key. Both the object and the array forms are read, and
 * written items carry schema 3 whatever the field held.
 */
#include "kelvra/model/media.hpp"

#include <gtest/gtest.h>

namespace kelvra::model {
namespace {

constexpr std::string_view id_text = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";

TEST(MediaKind, ChosenByExtensionWithoutRegardToCase)
{
    struct Case {
        std::string_view extension;
        std::optional<MediaKind> kind;
    };
    // Matching is exact apart from case. Extensions outside the list such as mpeg, webm and jpg
    // give nothing, and so do the short "mp", the trailing space in "aiff " and the empty
    // extension.
    const Case cases[] = {
        { "MP4", MediaKind::Video }, { "Mov", MediaKind::Video }, { "m4V", MediaKind::Video },
        { "FLAC", MediaKind::Audio }, { "Aif", MediaKind::Audio }, { "caf", MediaKind::Audio },
        { "mp", std::nullopt },       { "mpeg", std::nullopt },     { "webm", std::nullopt },
        { "jpg", std::nullopt },      { "aiff ", std::nullopt },    { "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(media_kind_for_extension(c.extension), c.kind) << c.extension;
}

TEST(MediaItem, WritesOnlyThePresentOptionalKeysByteForByte)
{
    MediaItem item;
    // Schema 1 is set here, yet 3 is written below, so the writer puts out the current schema
    // rather than the field's value.
    item.schema = 1;
    item.id = ItemId { *parse_uuid(id_text) };
    item.title = "Intro";
    item.kind = MediaKind::Audio;
    item.file = "clips/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001/intro.mp3";
    const std::string bare = *json::write_text(item);
    // The default layout is pretty with a two-space indent. The absent optionals (source,
    // duration, size, thumbnail) leave no key at all, not even a null.
    EXPECT_EQ(bare, "{\n"
                    "  \"schema\": 3,\n"
                    "  \"id\": \"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001\",\n"
                    "  \"title\": \"Intro\",\n"
                    "  \"kind\": \"audio\",\n"
                    "  \"file\": \"clips/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001/intro.mp3\"\n"
                    "}");
    const auto back = json::read_text<MediaItem>(bare);
    ASSERT_TRUE(back) << back.error().text();
    // Reading the bare text back leaves each of these optionals empty.
    EXPECT_FALSE(back->source || back->duration_ms || back->size || back->thumbnail);

    item.source = "/home/op/Music/intro.mp3";
    item.duration_ms = 61000;
    // size is written as a two-element JSON array, here [1920,1080].
    item.size = std::pair { 1920u, 1080u };
    item.thumbnail = "clips/x/thumb.png";
    const std::string full = *json::write_text(item, json::Layout::Compact);
    EXPECT_EQ(full, R"({"schema":3,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","title":"Intro","kind":"audio",)"
                    R"("file":"clips/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001/intro.mp3",)"
                    R"("source":"/home/op/Music/intro.mp3","duration_ms":61000,"size":[1920,1080],)"
                    R"("thumbnail":"clips/x/thumb.png"})");
    // The written text carries schema 3, so the record is set to match before it is compared with
    // the copy read back.
    item.schema = 3;
    EXPECT_EQ(*json::read_text<MediaItem>(full), item);

    // A 0xFF byte is not valid UTF-8, so writing fails instead of producing text, and the message
    // speaks of the path.
    item.source = "/home/op/\xFF.mp3";
    EXPECT_EQ(json::write_text(item).error().message, "path contains invalid UTF-8 characters");
}

TEST(MediaItem, BadFilesAreRefused)
{
    const std::string head = R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "title": "T", )";
    struct Case {
        std::string text;
        const char* message;
    };
    // Each case breaks one rule: size must hold exactly two numbers, kind must be video or audio,
    // file is required, and duration_ms must be unsigned.
    const Case cases[] = {
        { head + R"("kind": "video", "file": "f", "size": [1920]})", "invalid length 1, expected a tuple of size 2" },
        { head + R"("kind": "video", "file": "f", "size": [1, 2, 3]})", "invalid length 3, expected a tuple of size 2" },
        { head + R"("kind": "image", "file": "f"})", "unknown variant `image`, expected `video` or `audio`" },
        { head + R"("kind": "video"})", "missing field `file`" },
        { head + R"("kind": "video", "file": "f", "duration_ms": -1})", "invalid value: integer `-1`, expected u64" },
    };
    for (const Case& c : cases) {
        const auto item = json::read_text<MediaItem>(c.text);
        ASSERT_FALSE(item) << c.text;
        EXPECT_EQ(item.error().message, c.message) << c.text;
    }
    // The array form lists fields in order. Five elements, ending with file, suffice because the
    // later fields may be left off, while four elements fail against the nine fields in all.
    const auto array = json::read_text<MediaItem>(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "T", "video", "f"])");
    ASSERT_TRUE(array);
    EXPECT_EQ(json::read_text<MediaItem>(R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "T", "video"])").error().message,
              "invalid length 4, expected struct MediaItem with 9 elements");
}

TEST(MediaCueSettings, MissingKeysTakeTheirDefaultsAndAllKeysAreWritten)
{
    const MediaCueSettings defaults;
    // An empty object, an explicit null end_ms and an empty array all read as the defaults, so any
    // key of this struct may be missing.
    EXPECT_EQ(*json::read_text<MediaCueSettings>("{}"), defaults);
    EXPECT_EQ(*json::read_text<MediaCueSettings>(R"({"end_ms": null})"), defaults);
    EXPECT_EQ(*json::read_text<MediaCueSettings>("[]"), defaults);
    // Unlike MediaItem, every key is written here, including end_ms as null when it is absent.
    EXPECT_EQ(*json::write_text(defaults, json::Layout::Compact),
              R"({"end_action":"stop","start_ms":0,"end_ms":null,"volume":100,"fade_in_ms":0,"fade_out_ms":0,)"
              R"("play_under_slides":true})");
    EXPECT_EQ(debug_string(defaults), "MediaCueSettings { end_action: Stop, start_ms: 0, end_ms: None, volume: 100, "
                                      "fade_in_ms: 0, fade_out_ms: 0, play_under_slides: true }");

    const auto settings = json::read_text<MediaCueSettings>(
        R"({"play_under_slides": false, "volume": 0, "end_action": {"hold_last_frame": null}, "end_ms": 0})");
    ASSERT_TRUE(settings) << settings.error().text();
    EXPECT_EQ(settings->end_action, EndAction::HoldLastFrame);
    EXPECT_EQ(settings->volume, 0);
    EXPECT_EQ(settings->end_ms, 0u);
    // The two differ only in end_ms: the read value holds 0 while the other holds none, so an end
    // of 0 stays distinct from no end.
    EXPECT_NE(*settings, (MediaCueSettings { EndAction::HoldLastFrame, 0, std::nullopt, 0, 0, 0, false }));

    // volume is read as u8, so 256 is one past its range; column 14 is the number's last digit.
    EXPECT_EQ(json::read_text<MediaCueSettings>(R"({"volume": 256})").error().text(),
              "invalid value: integer `256`, expected u8 at line 1 column 14");
    EXPECT_EQ(json::read_text<MediaCueSettings>(R"({"end_action": "pause"})").error().message,
              "unknown variant `pause`, expected one of `stop`, `loop`, `hold_last_frame`, `next`");
    // A repeated key fails the read rather than letting the later value win.
    EXPECT_EQ(json::read_text<MediaCueSettings>(R"({"volume": 1, "volume": 2})").error().message,
              "duplicate field `volume`");
}

}
}
