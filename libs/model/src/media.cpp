/*
 * Reads and writes media items and their cue settings as JSON, and maps a file extension to a
 * media kind. Each reader passes read_fresh a field table and a lambda that routes a field's index
 * in that table to the matching member, so each switch must list its cases in the same order as
 * its table. The name tables serve both directions: readers turn a matched name's index into the
 * enumerator, and writers index the table with the enumerator's value, so their order must follow
 * the enum declarations. Item writers leave out optional members that are unset, while cue
 * settings always write every key.
 */
#include "kelvra/model/media.hpp"

#include "record_read.hpp"
#include "record_shapes.hpp"

#include <algorithm>

namespace kelvra::model {

namespace {

using json::Field;
using json::RecordShape;
using json::Status;
using json::Value;

// Indexed by the enumerator value in write and filled from read_enum's match index, so "video"
// must stay at the position of MediaKind::Video and "audio" at that of MediaKind::Audio.
constexpr std::string_view kind_names[] = { "video", "audio" };
constexpr std::string_view end_action_names[] = { "stop", "loop", "hold_last_frame", "next" };

// Each entry's position is its case number in read(MediaItem); thumbnail, the last entry, is
// reached through the default case.
constexpr Field item_fields[] = {
    { "schema" },          { "id" },           { "title" },           { "kind", true, &json::plain_name_shape }, { "file" },
    { "source", false },   { "duration_ms", false }, { "size", false }, { "thumbnail", false },
};
constexpr RecordShape item_shape { "struct MediaItem", item_fields, 5 };

// Positions are the case numbers in read(MediaCueSettings), with play_under_slides reached through
// the default case.
constexpr Field cue_fields[] = {
    { "end_action", false, &json::plain_name_shape }, { "start_ms", false },    { "end_ms", false },           { "volume", false },
    { "fade_in_ms", false }, { "fade_out_ms", false }, { "play_under_slides", false },
};
constexpr RecordShape cue_shape { "struct MediaCueSettings", cue_fields, 0 };

// Only bytes 'A' to 'Z' change, so "MP4" becomes "mp4" while any other byte, including each byte
// of a multi-byte UTF-8 character, passes through unchanged.
std::string lower_ascii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// A JSON null clears `out` instead of failing; any other value must read as a pair, and because
// the pair is built in a local, a failed read leaves `out` as it was.
Status read_size(const Value& value, std::optional<std::pair<std::uint32_t, std::uint32_t>>& out)
{
    if (value.kind == json::Kind::Null) {
        out.reset();
        return {};
    }
    std::pair<std::uint32_t, std::uint32_t> size;
    if (Status status = json::read_pair(value, size.first, size.second); !status)
        return status;
    out = size;
    return {};
}

}

// Declared in record_shapes.hpp, so the media entry shape in service.cpp can describe its "cue"
// field with this record.
const json::Shape cue_settings_record { json::Shape::Form::Record, &cue_shape };

// The match ignores case but expects no leading dot: "MOV" gives Video, "flac" gives Audio, while
// ".mp4", "webm" or an empty string give nullopt.
std::optional<MediaKind> media_kind_for_extension(std::string_view extension)
{
    static constexpr std::string_view video[] = { "mp4", "mov", "m4v" };
    static constexpr std::string_view audio[] = { "mp3", "m4a", "aac", "wav", "aif", "aiff", "caf", "flac" };
    const std::string lower = lower_ascii(extension);
    if (std::find(std::begin(video), std::end(video), lower) != std::end(video))
        return MediaKind::Video;
    if (std::find(std::begin(audio), std::end(audio), lower) != std::end(audio))
        return MediaKind::Audio;
    return std::nullopt;
}

std::string_view debug_name(MediaKind kind)
{
    // Any value other than Video gives "Audio".
    return kind == MediaKind::Video ? "Video" : "Audio";
}

std::string_view debug_name(EndAction action)
{
    // Indexed by the enumerator value, so the order must follow the EndAction declaration.
    static constexpr std::string_view names[] = { "Stop", "Loop", "HoldLastFrame", "Next" };
    return names[static_cast<std::size_t>(action)];
}

std::string debug_string(const MediaCueSettings& settings)
{
    // An unset end_ms prints as None and 5000 prints as Some(5000).
    const std::string end = settings.end_ms ? "Some(" + std::to_string(*settings.end_ms) + ")" : "None";
    return "MediaCueSettings { end_action: " + std::string(debug_name(settings.end_action))
        + ", start_ms: " + std::to_string(settings.start_ms) + ", end_ms: " + end
        + ", volume: " + std::to_string(settings.volume) + ", fade_in_ms: " + std::to_string(settings.fade_in_ms)
        + ", fade_out_ms: " + std::to_string(settings.fade_out_ms)
        + ", play_under_slides: " + (settings.play_under_slides ? "true" : "false") + " }";
}

Status read(const Value& value, MediaKind& out)
{
    return read_enum(value, out, kind_names, "enum MediaKind");
}

Status read(const Value& value, EndAction& out)
{
    return read_enum(value, out, end_action_names, "enum EndAction");
}

json::RecordShape shape_of(std::type_identity<MediaItem>)
{
    return item_shape;
}

Status read(const Value& value, MediaItem& out)
{
    // Field indexes 0 to 7 map to members in table order, and every other index goes to thumbnail.
    return read_fresh(value, item_shape, out, [](MediaItem& out, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return json::read(v, out.schema);
        case 1: return read(v, out.id);
        case 2: return json::read(v, out.title);
        case 3: return read(v, out.kind);
        case 4: return json::read(v, out.file);
        case 5: return json::read(v, out.source);
        case 6: return json::read(v, out.duration_ms);
        // Goes through read_size, so a null "size" clears the member rather than failing.
        case 7: return read_size(v, out.size);
        default: return json::read(v, out.thumbnail);
        }
    });
}

Status read(const Value& value, MediaCueSettings& out)
{
    return read_fresh(value, cue_shape, out, [](MediaCueSettings& out, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return read(v, out.end_action);
        case 1: return json::read(v, out.start_ms);
        case 2: return json::read(v, out.end_ms);
        case 3: return json::read(v, out.volume);
        case 4: return json::read(v, out.fade_in_ms);
        case 5: return json::read(v, out.fade_out_ms);
        default: return json::read(v, out.play_under_slides);
        }
    });
}

void write(json::Writer& writer, MediaKind kind)
{
    // Uses the same table that read(MediaKind) matches against, so a written name reads back as
    // the same kind.
    writer.string(kind_names[static_cast<std::size_t>(kind)]);
}

void write(json::Writer& writer, EndAction action)
{
    writer.string(end_action_names[static_cast<std::size_t>(action)]);
}

void write(json::Writer& writer, const MediaItem& item)
{
    writer.begin_object();
    writer.key("schema");
    // Always stamps current_schema; the schema value read into item.schema is never written back.
    writer.unsigned_number(current_schema);
    writer.key("id");
    write(writer, item.id);
    writer.key("title");
    writer.string(item.title);
    writer.key("kind");
    write(writer, item.kind);
    writer.key("file");
    writer.string(item.file);
    // Unset optionals get no key at all, so on reading they take the fresh record's defaults.
    if (item.source) {
        writer.key("source");
        writer.path(*item.source);
    }
    if (item.duration_ms) {
        writer.key("duration_ms");
        writer.unsigned_number(*item.duration_ms);
    }
    if (item.size) {
        writer.key("size");
        writer.begin_array();
        writer.unsigned_number(item.size->first);
        writer.unsigned_number(item.size->second);
        writer.end_array();
    }
    if (item.thumbnail) {
        writer.key("thumbnail");
        writer.string(*item.thumbnail);
    }
    writer.end_object();
}

void write(json::Writer& writer, const MediaCueSettings& settings)
{
    writer.begin_object();
    writer.key("end_action");
    write(writer, settings.end_action);
    writer.key("start_ms");
    writer.unsigned_number(settings.start_ms);
    writer.key("end_ms");
    // end_ms is always keyed and goes through the generic optional writer, unlike the item's
    // optionals, which are left out when unset.
    write(writer, settings.end_ms);
    writer.key("volume");
    writer.unsigned_number(settings.volume);
    writer.key("fade_in_ms");
    writer.unsigned_number(settings.fade_in_ms);
    writer.key("fade_out_ms");
    writer.unsigned_number(settings.fade_out_ms);
    writer.key("play_under_slides");
    writer.boolean(settings.play_under_slides);
    writer.end_object();
}

}
