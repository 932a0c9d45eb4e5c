#pragma once

#include "kelvra/model/ids.hpp"
#include "kelvra/model/schema.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kelvra::model {

enum class MediaKind { Video, Audio };

// The kind a file extension (without its dot) names, compared without regard
// to the case of A to Z; none for anything that is no supported media.
std::optional<MediaKind> media_kind_for_extension(std::string_view extension);

// A video or audio clip in the library.
struct MediaItem {
    std::uint32_t schema = current_schema;
    ItemId id;
    std::string title;
    MediaKind kind = MediaKind::Video;
    // The copy in the library, relative to its media folder.
    std::string file;
    std::optional<std::string> source;
    std::optional<std::uint64_t> duration_ms;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
    std::optional<std::string> thumbnail;

    friend bool operator==(const MediaItem&, const MediaItem&) = default;
};

enum class EndAction { Stop, Loop, HoldLastFrame, Next };

// How a running-order entry plays its clip.
struct MediaCueSettings {
    EndAction end_action = EndAction::Stop;
    std::uint64_t start_ms = 0;
    std::optional<std::uint64_t> end_ms;
    std::uint8_t volume = 100;
    std::uint32_t fade_in_ms = 0;
    std::uint32_t fade_out_ms = 0;
    bool play_under_slides = true;

    friend bool operator==(const MediaCueSettings&, const MediaCueSettings&) = default;
};

// "MediaCueSettings { end_action: Stop, start_ms: 0, end_ms: None, ... }"
std::string debug_string(const MediaCueSettings& settings);
std::string_view debug_name(MediaKind kind);
std::string_view debug_name(EndAction action);

json::Status read(const json::Value& value, MediaKind& out);
json::Status read(const json::Value& value, EndAction& out);
json::Status read(const json::Value& value, MediaItem& out);
// The fields of its file's top level; the store builds no others.
json::RecordShape shape_of(std::type_identity<MediaItem>);
json::Status read(const json::Value& value, MediaCueSettings& out);

void write(json::Writer& writer, MediaKind kind);
void write(json::Writer& writer, EndAction action);
// Always writes "schema" 3; fails when the source path is not UTF-8.
void write(json::Writer& writer, const MediaItem& item);
// All seven keys, every time.
void write(json::Writer& writer, const MediaCueSettings& settings);

}
