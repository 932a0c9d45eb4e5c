/*
 * Turns media commands, status reports and cue-ended notices into byte records and back, using
 * WireWriter and WireReader. Each read_ helper takes fields in exactly the order its write_
 * partner puts them. An optional value is a presence flag, followed by the value only when it is
 * set. The public decoders read a whole record and then hand it to finished, which turns any
 * reader error or leftover bytes into an error string.
 */
#include "kelvra/ipc/media_wire.hpp"

#include <fmt/format.h>

namespace kelvra::ipc {
namespace {

using namespace show;
namespace cmd = show::media_command;

// The flag is always written; the u64 follows only when a value is present, and read_optional
// relies on this.
void write_optional(WireWriter& out, const std::optional<std::uint64_t>& value)
{
    out.option(value.has_value());
    if (value)
        out.u64(*value);
}

std::optional<std::uint64_t> read_optional(WireReader& in)
{
    // A cleared flag means no value bytes follow, so the reader does not advance past the flag.
    if (!in.option())
        return std::nullopt;
    return in.u64();
}

void write_settings(WireWriter& out, const model::MediaCueSettings& s)
{
    // EndAction goes first as a case index; read_settings reads it back with a count of 4, so both
    // sides change together.
    out.variant(static_cast<std::uint32_t>(s.end_action));
    out.u64(s.start_ms);
    write_optional(out, s.end_ms);
    out.u8(s.volume);
    out.u32(s.fade_in_ms);
    out.u32(s.fade_out_ms);
    out.boolean(s.play_under_slides);
}

model::MediaCueSettings read_settings(WireReader& in)
{
    model::MediaCueSettings s;
    // The field order must stay that of write_settings, because nothing on the wire names the
    // fields.
    s.end_action = static_cast<model::EndAction>(in.variant(4));
    s.start_ms = in.u64();
    s.end_ms = read_optional(in);
    s.volume = in.u8();
    s.fade_in_ms = in.u32();
    s.fade_out_ms = in.u32();
    s.play_under_slides = in.boolean();
    return s;
}

void write_cue(WireWriter& out, const MediaCue& cue)
{
    out.u64(cue.id);
    // The item identifier is written as raw identifier bytes, and read_cue copies them straight
    // back into item.bytes.
    out.identifier(cue.item.bytes);
    out.text(cue.title);
    out.variant(static_cast<std::uint32_t>(cue.kind));
    out.text(cue.path);
    write_settings(out, cue.settings);
    write_optional(out, cue.entry);
}

MediaCue read_cue(WireReader& in)
{
    MediaCue cue;
    cue.id = in.u64();
    cue.item.bytes = in.identifier();
    cue.title = in.text();
    // MediaKind is read with a case count of 2; the order of fields must stay that of write_cue.
    cue.kind = static_cast<model::MediaKind>(in.variant(2));
    cue.path = in.text();
    cue.settings = read_settings(in);
    cue.entry = read_optional(in);
    return cue;
}

// A slot travels as a case index; the reader is given a count of 2 cases.
MediaSlot read_slot(WireReader& in) { return static_cast<MediaSlot>(in.variant(2)); }
void write_slot(WireWriter& out, MediaSlot slot) { out.variant(static_cast<std::uint32_t>(slot)); }

void write_status(WireWriter& out, const CueStatus& status)
{
    // A status repeats the whole cue first, followed by state, position, optional duration and the
    // mute flag.
    write_cue(out, status.cue);
    out.variant(static_cast<std::uint32_t>(status.state));
    out.u64(status.position_ms);
    write_optional(out, status.duration_ms);
    out.boolean(status.muted);
}

CueStatus read_status(WireReader& in)
{
    CueStatus status;
    status.cue = read_cue(in);
    status.state = static_cast<CueState>(in.variant(4));
    status.position_ms = in.u64();
    status.duration_ms = read_optional(in);
    status.muted = in.boolean();
    return status;
}

void write_optional_status(WireWriter& out, const std::optional<CueStatus>& status)
{
    out.option(status.has_value());
    if (status)
        write_status(out, *status);
}

std::optional<CueStatus> read_optional_status(WireReader& in)
{
    if (!in.option())
        return std::nullopt;
    return read_status(in);
}

MediaCommand read_command(WireReader& in)
{
    // The index is the one encode writes from command.index(), so these case numbers follow the
    // order of MediaCommand's alternatives.
    switch (in.variant(std::variant_size_v<MediaCommand>)) {
    case 0: {
        cmd::Play play;
        play.cue = read_cue(in);
        play.from_ms = read_optional(in);
        play.paused = in.boolean();
        return play;
    }
    case 1: return cmd::Prepare { read_cue(in) };
    case 2: return cmd::Pause { read_slot(in) };
    case 3: return cmd::Resume { read_slot(in) };
    case 4: {
        const MediaSlot slot = read_slot(in);
        // Reading the slot into a local first keeps the byte order of encode: slot, then
        // milliseconds.
        return cmd::Seek { slot, in.u64() };
    }
    case 5: {
        const MediaSlot slot = read_slot(in);
        return cmd::Stop { slot, in.u32() };
    }
    case 6: {
        const MediaSlot slot = read_slot(in);
        return cmd::SetVolume { slot, in.u8() };
    }
    case 7: return cmd::FadeAudio { in.u32() };
    // Every index above 7 is read as SetOutputDevice, whose device name is optional.
    default: {
        cmd::SetOutputDevice set;
        if (in.option())
            set.device = in.text();
        return set;
    }
    }
}

// A reader error takes priority over the leftover check; with 3 bytes unread, the error is "3
// trailing bytes after record".
template <typename T>
std::expected<T, std::string> finished(const WireReader& in, T value)
{
    if (!in.ok())
        return std::unexpected(*in.error());
    if (in.remaining() > 0)
        return std::unexpected(fmt::format("{} trailing bytes after record", in.remaining()));
    return value;
}

}

Bytes encode(const MediaCommand& command)
{
    WireWriter out;
    // The alternative's index leads the record, and read_command switches on it before reading any
    // fields.
    out.variant(static_cast<std::uint32_t>(command.index()));
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, cmd::Play>) {
                write_cue(out, c.cue);
                write_optional(out, c.from_ms);
                out.boolean(c.paused);
            } else if constexpr (std::is_same_v<C, cmd::Prepare>) {
                write_cue(out, c.cue);
            } else if constexpr (std::is_same_v<C, cmd::Pause> || std::is_same_v<C, cmd::Resume>) {
                write_slot(out, c.slot);
            } else if constexpr (std::is_same_v<C, cmd::Seek>) {
                write_slot(out, c.slot);
                out.u64(c.ms);
            } else if constexpr (std::is_same_v<C, cmd::Stop>) {
                write_slot(out, c.slot);
                out.u32(c.fade_ms);
            } else if constexpr (std::is_same_v<C, cmd::SetVolume>) {
                write_slot(out, c.slot);
                out.u8(c.volume);
            } else if constexpr (std::is_same_v<C, cmd::FadeAudio>) {
                out.u32(c.fade_ms);
            } else {
                // A present flag followed by the text; an absent device writes only the flag.
                out.option(c.device.has_value());
                if (c.device)
                    out.text(*c.device);
            }
        },
        command);
    return out.take();
}

Bytes encode(const MediaStatus& status)
{
    WireWriter out;
    // The count `seen` comes first, followed by the video and audio statuses, each behind its own
    // presence flag.
    out.u64(status.seen);
    write_optional_status(out, status.video);
    write_optional_status(out, status.audio);
    return out.take();
}

Bytes encode(const CueEnded& ended)
{
    WireWriter out;
    out.u64(ended.cue);
    // The end action is a bare case index; decode_cue_ended reads it with a count of 4.
    out.variant(static_cast<std::uint32_t>(ended.action));
    return out.take();
}

std::expected<MediaCommand, std::string> decode_media_command(std::span<const std::uint8_t> bytes)
{
    WireReader in(bytes);
    // read_command does not check for errors itself; finished does so after the whole command has
    // been read.
    MediaCommand command = read_command(in);
    return finished(in, std::move(command));
}

std::expected<MediaStatus, std::string> decode_media_status(std::span<const std::uint8_t> bytes)
{
    WireReader in(bytes);
    MediaStatus status;
    status.seen = in.u64();
    // Video is read before audio, matching encode(MediaStatus).
    status.video = read_optional_status(in);
    status.audio = read_optional_status(in);
    return finished(in, std::move(status));
}

std::expected<CueEnded, std::string> decode_cue_ended(std::span<const std::uint8_t> bytes)
{
    WireReader in(bytes);
    CueEnded ended;
    ended.cue = in.u64();
    ended.action = static_cast<model::EndAction>(in.variant(4));
    return finished(in, ended);
}

}
