#pragma once

#include "kelvra/ipc/protocol.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// How the application core talks to an output: it sends the whole state and
// renderer commands, and polls for what happened.
namespace kelvra::ipc {

namespace renderer_command {
// The commands that go to the renderer as they are.
using Assign = to_renderer::Assign;
using SetLogo = to_renderer::SetLogo;
using Identify = to_renderer::Identify;
using SetThemes = to_renderer::SetThemes;
using Media = to_renderer::Media;
// Restarts the renderer process.
struct Restart {
    bool operator==(const Restart&) const = default;
};
}

using RendererCommand = std::variant<renderer_command::Assign, renderer_command::SetLogo, renderer_command::Identify,
    renderer_command::SetThemes, renderer_command::Restart, renderer_command::Media>;

namespace renderer_event {
// A renderer has (re)connected; the state is what it has on air, present
// only when that state's revision is not 0.
struct Connected {
    std::optional<show::OutputState> state;
    bool operator==(const Connected& other) const
    {
        return state.has_value() == other.state.has_value() && (!state || same_state(*state, *other.state));
    }
};
struct Disconnected {
    bool operator==(const Disconnected&) const = default;
};
// A start attempt failed, and why.
struct Down {
    std::string reason;
    bool operator==(const Down&) const = default;
};
struct BinaryNotFound {
    bool operator==(const BinaryNotFound&) const = default;
};
// What the renderer reported, passed on as it came.
using Displays = from_renderer::Displays;
using Presented = from_renderer::Presented;
using Error = from_renderer::Error;
using Media = from_renderer::Media;
using MediaEnded = from_renderer::MediaEnded;
}

using RendererEvent = std::variant<renderer_event::Connected, renderer_event::Disconnected, renderer_event::Down,
    renderer_event::BinaryNotFound, renderer_event::Displays, renderer_event::Presented, renderer_event::Error,
    renderer_event::Media, renderer_event::MediaEnded>;

// "Connected", "Down(\"hung\")", ...: the case and what it carries, for log lines.
std::string describe(const RendererEvent& event);
std::string describe(const RendererCommand& command);

// None of the operations blocks or fails: a link that cannot deliver drops
// or logs.
class OutputLink {
public:
    virtual ~OutputLink() = default;
    virtual void send_state(const show::OutputState& state) = 0;
    virtual void send_command(RendererCommand command) = 0;
    // Every event since the last poll, oldest first.
    virtual std::vector<RendererEvent> poll() = 0;
};

// Keeps what it is given; its owner queues the events.
class MemoryLink : public OutputLink {
public:
    MemoryLink() = default;
    explicit MemoryLink(std::vector<RendererEvent> queued) : events(queued.begin(), queued.end()) { }

    void send_state(const show::OutputState& state) override { states.push_back(state); }
    void send_command(RendererCommand command) override { commands.push_back(std::move(command)); }
    std::vector<RendererEvent> poll() override;

    std::vector<show::OutputState> states;
    std::vector<RendererCommand> commands;
    std::deque<RendererEvent> events;
};

}
