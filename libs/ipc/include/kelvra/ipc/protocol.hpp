#pragma once

#include "kelvra/ipc/frame.hpp"
#include "kelvra/model/theme.hpp"
#include "kelvra/show/media.hpp"
#include "kelvra/show/state.hpp"
#include "kelvra/ipc/wire.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// The messages between the console and the output renderer. Both programs
// build them from these definitions; field order is wire order.
namespace kelvra::ipc {

inline constexpr std::uint16_t protocol_version = 10;

using SessionToken = std::array<std::uint8_t, 16>;

enum class OutputKind { Audience, Stage };

// The displays that may carry each output, most preferred first.
struct ScreenAssignment {
    std::vector<std::string> audience;
    std::vector<std::string> stage;

    bool operator==(const ScreenAssignment&) const = default;
};

// One display as the renderer sees it.
struct DisplayInfo {
    std::string id;
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    float scale = 1;

    bool operator==(const DisplayInfo&) const = default;
};

// Messages compare output states with their revisions, which the state's own
// equality leaves out.
inline bool same_state(const show::OutputState& a, const show::OutputState& b)
{
    return a.revision == b.revision && a == b;
}

namespace to_renderer {

struct Hello {
    std::uint16_t protocol = protocol_version;
    SessionToken session {};
    bool operator==(const Hello&) const = default;
};
struct State {
    show::OutputState state;
    bool operator==(const State& other) const { return same_state(state, other.state); }
};
struct Assign {
    ScreenAssignment assignment;
    bool operator==(const Assign&) const = default;
};
// Travels as the compact JSON text of the theme array.
struct SetThemes {
    std::vector<model::Theme> themes;
    bool operator==(const SetThemes&) const = default;
};
struct SetLogo {
    std::optional<std::string> path;
    bool operator==(const SetLogo&) const = default;
};
struct Identify {
    bool on = false;
    bool operator==(const Identify&) const = default;
};
struct RequestPreview {
    OutputKind output = OutputKind::Audience;
    std::uint32_t width = 0;
    bool operator==(const RequestPreview&) const = default;
};
struct Shutdown {
    bool operator==(const Shutdown&) const = default;
};
struct Ping {
    std::uint64_t number = 0;
    bool operator==(const Ping&) const = default;
};
struct Media {
    std::uint64_t seq = 0;
    show::MediaCommand command;
    bool operator==(const Media&) const = default;
};

}

// What the console sends; the variant's index is the wire index.
using ToRenderer = std::variant<to_renderer::Hello, to_renderer::State, to_renderer::Assign,
    to_renderer::SetThemes, to_renderer::SetLogo, to_renderer::Identify, to_renderer::RequestPreview,
    to_renderer::Shutdown, to_renderer::Ping, to_renderer::Media>;

namespace from_renderer {

struct Hello {
    std::uint16_t protocol = protocol_version;
    bool operator==(const Hello&) const = default;
};
struct State {
    show::OutputState state;
    bool operator==(const State& other) const { return same_state(state, other.state); }
};
struct Displays {
    std::vector<DisplayInfo> displays;
    bool operator==(const Displays&) const = default;
};
struct Preview {
    OutputKind output = OutputKind::Audience;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes bgra;
    bool operator==(const Preview&) const = default;
};
struct Presented {
    std::uint64_t revision = 0;
    bool operator==(const Presented&) const = default;
};
struct Error {
    std::string text;
    bool operator==(const Error&) const = default;
};
struct Pong {
    std::uint64_t number = 0;
    bool operator==(const Pong&) const = default;
};
struct Media {
    show::MediaStatus status;
    bool operator==(const Media&) const = default;
};
struct MediaEnded {
    show::CueEnded ended;
    bool operator==(const MediaEnded&) const = default;
};

}

// What the renderer sends; the variant's index is the wire index.
using FromRenderer = std::variant<from_renderer::Hello, from_renderer::State, from_renderer::Displays,
    from_renderer::Preview, from_renderer::Presented, from_renderer::Error, from_renderer::Pong,
    from_renderer::Media, from_renderer::MediaEnded>;

// Encoding fails only when the theme list cannot be written as JSON; the
// error is the reason.
std::expected<Bytes, std::string> encode(const ToRenderer& message);
std::expected<Bytes, std::string> encode(const FromRenderer& message);

// Reads one message from the front of the reader; faults stay in the reader.
void decode(WireReader& in, ToRenderer& message);
void decode(WireReader& in, FromRenderer& message);

// One message that must fill the whole payload.
template <typename Message>
std::expected<Message, IpcError> decode_payload(std::span<const std::uint8_t> payload)
{
    WireReader in(payload);
    Message message;
    decode(in, message);
    if (!in.ok())
        return std::unexpected(IpcError::malformed(*in.error()));
    if (in.remaining() > 0)
        return std::unexpected(IpcError::malformed(std::to_string(in.remaining()) + " trailing bytes after message"));
    return message;
}

// The record notation of log lines and error texts:
// Presented { revision: 7 }, Pong(3), ScreenAssignment { audience: ["id"], stage: [] }.
std::string describe(const ToRenderer& message);
std::string describe(const FromRenderer& message);
std::string describe(const ScreenAssignment& assignment);
std::string describe(OutputKind kind);
std::string describe(const show::MediaCommand& command);
// A duration with its unit, as "182.6ms" or "1.25s".
std::string describe(std::chrono::nanoseconds duration);

}
