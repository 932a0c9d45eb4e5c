/*
 * Encodes and decodes the messages between console and renderer. Each message starts with its
 * variant index, followed by the fields of that alternative. Media payloads are appended raw and
 * read back by the media_wire decoders, which take everything that is left. Themes travel as JSON
 * text inside the frame. The describe functions give debug text for each message, showing sizes or
 * counts in place of large payloads.
 */
#include "kelvra/ipc/protocol.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/ipc/media_wire.hpp"
#include "kelvra/ipc/state_wire.hpp"

#include "kelvra/base/json.hpp"
#include "kelvra/base/overloaded.hpp"

#include <fmt/core.h>

namespace kelvra::ipc {

namespace {

// These wrappers give write_list and read_list a plain function to call for each string.
void write_text(WireWriter& out, const std::string& text)
{
    out.text(text);
}

std::string read_text(WireReader& in)
{
    return in.text();
}

void write_display(WireWriter& out, const DisplayInfo& display)
{
    // The field order here must match read_display exactly, because nothing on the wire names the
    // fields.
    out.text(display.id);
    out.text(display.name);
    out.u32(display.width);
    out.u32(display.height);
    out.i32(display.x);
    out.i32(display.y);
    out.f32(display.scale);
}

DisplayInfo read_display(WireReader& in)
{
    DisplayInfo display;
    display.id = in.text();
    display.name = in.text();
    display.width = in.u32();
    display.height = in.u32();
    display.x = in.i32();
    display.y = in.i32();
    display.scale = in.f32();
    return display;
}

void write_assignment(WireWriter& out, const ScreenAssignment& assignment)
{
    write_list(out, assignment.audience, write_text);
    write_list(out, assignment.stage, write_text);
}

ScreenAssignment read_assignment(WireReader& in)
{
    ScreenAssignment assignment;
    assignment.audience = read_list(in, read_text);
    assignment.stage = read_list(in, read_text);
    return assignment;
}

// Media records close their messages; their own decoders take the rest.
template <typename Record>
Record read_rest(WireReader& in, std::expected<Record, std::string> (*decode)(std::span<const std::uint8_t>))
{
    // Takes every remaining byte, so a media record must be the last thing in its message. A
    // decoder error is copied onto the reader, and a default record is returned.
    const Bytes rest = in.rest();
    auto record = decode(rest);
    if (!record) {
        in.fail(record.error());
        return {};
    }
    return std::move(*record);
}

std::expected<std::string, std::string> theme_list_json(const std::vector<model::Theme>& themes)
{
    // The themes are written as one compact JSON array; a writer failure comes back prefixed with
    // "theme list: ".
    json::Writer writer(json::Layout::Compact);
    writer.begin_array();
    for (const auto& theme : themes)
        model::write(writer, theme);
    writer.end_array();
    auto text = writer.finish();
    if (!text)
        return std::unexpected("theme list: " + text.error().text());
    return std::move(*text);
}

// The themes travel as JSON text, which must be one array of themes.
std::vector<model::Theme> read_theme_list(WireReader& in)
{
    const std::string text = in.text();
    // Stops if the text itself could not be read, so a failed read is never parsed as JSON.
    if (!in.ok())
        return {};
    auto themes = json::read_text<std::vector<model::Theme>>(text);
    if (!themes) {
        in.fail("theme list: " + themes.error().text());
        return {};
    }
    return std::move(*themes);
}

std::expected<void, std::string> encode_into(WireWriter& out, const ToRenderer& message)
{
    // SetThemes is handled before any byte is written, so a JSON failure leaves `out` untouched;
    // the 3 must stay the index that read_to_renderer reads as SetThemes.
    if (const auto* themes = std::get_if<to_renderer::SetThemes>(&message)) {
        auto text = theme_list_json(themes->themes);
        if (!text)
            return std::unexpected(text.error());
        out.variant(3);
        out.text(*text);
        return {};
    }
    out.variant(static_cast<std::uint32_t>(message.index()));
    std::visit(base::overloaded {
                   [&](const to_renderer::Hello& m) {
                       out.u16(m.protocol);
                       // The session bytes go in raw with no length, and the reader fills
                       // hello.session with the same raw call.
                       out.raw(m.session);
                   },
                   [&](const to_renderer::State& m) { write_output_state(out, m.state); },
                   [&](const to_renderer::Assign& m) { write_assignment(out, m.assignment); },
                   [&](const to_renderer::SetThemes&) {},
                   [&](const to_renderer::SetLogo& m) {
                       out.option(m.path.has_value());
                       if (m.path)
                           out.text(*m.path);
                   },
                   [&](const to_renderer::Identify& m) { out.boolean(m.on); },
                   [&](const to_renderer::RequestPreview& m) {
                       out.variant(static_cast<std::uint32_t>(m.output));
                       out.u32(m.width);
                   },
                   [&](const to_renderer::Shutdown&) {},
                   [&](const to_renderer::Ping& m) { out.u64(m.number); },
                   [&](const to_renderer::Media& m) {
                       out.u64(m.seq);
                       // The media command is appended with no length, since decoding takes the
                       // rest of the message.
                       out.raw(encode(m.command));
                   },
               },
        message);
    return {};
}

void encode_into(WireWriter& out, const FromRenderer& message)
{
    out.variant(static_cast<std::uint32_t>(message.index()));
    std::visit(base::overloaded {
                   [&](const from_renderer::Hello& m) { out.u16(m.protocol); },
                   [&](const from_renderer::State& m) { write_output_state(out, m.state); },
                   [&](const from_renderer::Displays& m) { write_list(out, m.displays, write_display); },
                   [&](const from_renderer::Preview& m) {
                       out.variant(static_cast<std::uint32_t>(m.output));
                       out.u32(m.width);
                       out.u32(m.height);
                       // The pixel data is written with byte_string, and read_from_renderer reads
                       // it back with byte_string.
                       out.byte_string(m.bgra);
                   },
                   [&](const from_renderer::Presented& m) { out.u64(m.revision); },
                   [&](const from_renderer::Error& m) { out.text(m.text); },
                   [&](const from_renderer::Pong& m) { out.u64(m.number); },
                   [&](const from_renderer::Media& m) { out.raw(encode(m.status)); },
                   [&](const from_renderer::MediaEnded& m) { out.raw(encode(m.ended)); },
               },
        message);
}

ToRenderer read_to_renderer(WireReader& in)
{
    // Case numbers follow the order of the ToRenderer alternatives, the same index encode_into
    // writes.
    switch (in.variant(std::variant_size_v<ToRenderer>)) {
    case 0: {
        to_renderer::Hello hello;
        hello.protocol = in.u16();
        in.raw(hello.session);
        return hello;
    }
    case 1:
        return to_renderer::State { read_output_state(in) };
    case 2:
        return to_renderer::Assign { read_assignment(in) };
    case 3:
        return to_renderer::SetThemes { read_theme_list(in) };
    case 4: {
        to_renderer::SetLogo logo;
        if (in.option())
            logo.path = in.text();
        return logo;
    }
    case 5:
        return to_renderer::Identify { in.boolean() };
    case 6: {
        // The output kind is read first so that it comes before the width, as written.
        const auto output = static_cast<OutputKind>(in.variant(2));
        return to_renderer::RequestPreview { output, in.u32() };
    }
    case 7:
        return to_renderer::Shutdown {};
    case 8:
        return to_renderer::Ping { in.u64() };
    case 9: {
        const auto seq = in.u64();
        // The sequence number is read before the rest is handed to decode_media_command.
        return to_renderer::Media { seq, read_rest(in, decode_media_command) };
    }
    }
    // Reached when variant yields none of the cases above; a Shutdown is returned in that case.
    return to_renderer::Shutdown {};
}

FromRenderer read_from_renderer(WireReader& in)
{
    // Case numbers follow the order of the FromRenderer alternatives written by encode_into.
    switch (in.variant(std::variant_size_v<FromRenderer>)) {
    case 0:
        return from_renderer::Hello { in.u16() };
    case 1:
        return from_renderer::State { read_output_state(in) };
    case 2:
        return from_renderer::Displays { read_list(in, read_display, 10) };
    case 3: {
        from_renderer::Preview preview;
        preview.output = static_cast<OutputKind>(in.variant(2));
        preview.width = in.u32();
        preview.height = in.u32();
        preview.bgra = in.byte_string();
        return preview;
    }
    case 4:
        return from_renderer::Presented { in.u64() };
    case 5:
        return from_renderer::Error { in.text() };
    case 6:
        return from_renderer::Pong { in.u64() };
    case 7:
        return from_renderer::Media { read_rest(in, decode_media_status) };
    case 8:
        return from_renderer::MediaEnded { read_rest(in, decode_cue_ended) };
    }
    // Reached when variant yields none of the cases above; an empty Hello is returned.
    return from_renderer::Hello {};
}

std::string describe_list(const std::vector<std::string>& texts)
{
    // {"a", "b"} becomes ["a", "b"], with each entry quoted by debug_quoted.
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += base::debug_quoted(texts[i]);
    }
    return out + "]";
}

std::string describe(const DisplayInfo& d)
{
    return fmt::format("DisplayInfo {{ id: {}, name: {}, width: {}, height: {}, x: {}, y: {}, scale: {} }}",
        base::debug_quoted(d.id), base::debug_quoted(d.name), d.width, d.height, d.x, d.y, d.scale);
}

std::string describe_optional(const std::optional<std::string>& text)
{
    return text ? "Some(" + base::debug_quoted(*text) + ")" : "None";
}

std::string describe_bytes(const Bytes& bytes)
{
    return fmt::format("[{} bytes]", bytes.size());
}

}

std::expected<Bytes, std::string> encode(const ToRenderer& message)
{
    WireWriter out;
    // An encode_into error is passed on, and no bytes are returned in that case.
    if (auto encoded = encode_into(out, message); !encoded)
        return std::unexpected(encoded.error());
    return out.take();
}

std::expected<Bytes, std::string> encode(const FromRenderer& message)
{
    WireWriter out;
    // This direction has no step that can fail, so a value is always returned.
    encode_into(out, message);
    return out.take();
}

void decode(WireReader& in, ToRenderer& message)
{
    // The message is replaced in every case; read errors stay on the reader for the caller to
    // check.
    message = read_to_renderer(in);
}

void decode(WireReader& in, FromRenderer& message)
{
    message = read_from_renderer(in);
}

std::string describe(const show::MediaCommand& command)
{
    return show::debug_string(command);
}

std::string describe(OutputKind kind)
{
    return kind == OutputKind::Audience ? "Audience" : "Stage";
}

std::string describe(std::chrono::nanoseconds duration)
{
    // 1,500,000 ns prints as "1.5ms" and 2.5e9 as "2.5s"; below 1000 the integer count is printed
    // with "ns".
    const double nanoseconds = static_cast<double>(duration.count());
    if (nanoseconds >= 1e9)
        return fmt::format("{}s", nanoseconds / 1e9);
    if (nanoseconds >= 1e6)
        return fmt::format("{}ms", nanoseconds / 1e6);
    if (nanoseconds >= 1e3)
        return fmt::format("{}\u00b5s", nanoseconds / 1e3);
    return fmt::format("{}ns", duration.count());
}

std::string describe(const ScreenAssignment& assignment)
{
    return fmt::format("ScreenAssignment {{ audience: {}, stage: {} }}", describe_list(assignment.audience),
        describe_list(assignment.stage));
}

std::string describe(const ToRenderer& message)
{
    return std::visit(
        base::overloaded {
            [](const to_renderer::Hello& m) {
                // The session bytes are never printed; fixed text stands in their place.
                return fmt::format("Hello {{ protocol: {}, session: [16 bytes] }}", m.protocol);
            },
            [](const to_renderer::State& m) {
                return fmt::format("State(OutputState {{ revision: {}, .. }})", m.state.revision);
            },
            [](const to_renderer::Assign& m) { return "Assign(" + describe(m.assignment) + ")"; },
            [](const to_renderer::SetThemes& m) { return fmt::format("SetThemes([{} themes])", m.themes.size()); },
            [](const to_renderer::SetLogo& m) { return "SetLogo(" + describe_optional(m.path) + ")"; },
            [](const to_renderer::Identify& m) { return fmt::format("Identify({})", m.on); },
            [](const to_renderer::RequestPreview& m) {
                return fmt::format("RequestPreview {{ output: {}, width: {} }}", describe(m.output), m.width);
            },
            [](const to_renderer::Shutdown&) { return std::string("Shutdown"); },
            [](const to_renderer::Ping& m) { return fmt::format("Ping({})", m.number); },
            [](const to_renderer::Media& m) {
                return fmt::format("Media {{ seq: {}, command: {} }}", m.seq, describe(m.command));
            },
        },
        message);
}

std::string describe(const FromRenderer& message)
{
    return std::visit(
        base::overloaded {
            [](const from_renderer::Hello& m) { return fmt::format("Hello {{ protocol: {} }}", m.protocol); },
            [](const from_renderer::State& m) {
                return fmt::format("State(OutputState {{ revision: {}, .. }})", m.state.revision);
            },
            [](const from_renderer::Displays& m) {
                std::string out = "Displays([";
                for (std::size_t i = 0; i < m.displays.size(); ++i)
                    out += (i > 0 ? ", " : "") + describe(m.displays[i]);
                return out + "])";
            },
            [](const from_renderer::Preview& m) {
                return fmt::format("Preview {{ output: {}, width: {}, height: {}, bgra: {} }}", describe(m.output),
                    m.width, m.height, describe_bytes(m.bgra));
            },
            [](const from_renderer::Presented& m) { return fmt::format("Presented {{ revision: {} }}", m.revision); },
            [](const from_renderer::Error& m) { return "Error(" + base::debug_quoted(m.text) + ")"; },
            [](const from_renderer::Pong& m) { return fmt::format("Pong({})", m.number); },
            [](const from_renderer::Media& m) {
                // Only whether each status is present is shown, not its contents.
                return fmt::format("Media(MediaStatus {{ seen: {}, video: {}, audio: {} }})", m.status.seen,
                    m.status.video ? "Some(..)" : "None", m.status.audio ? "Some(..)" : "None");
            },
            [](const from_renderer::MediaEnded& m) {
                return fmt::format("MediaEnded(CueEnded {{ cue: {}, action: {} }})", m.ended.cue,
                    model::debug_name(m.ended.action));
            },
        },
        message);
}

}
