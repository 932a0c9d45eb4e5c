#pragma once

#include "event_loop.hpp"

#include "kelvra/ipc/channel.hpp"
#include "kelvra/ipc/transport.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

// The connection server: accepts consoles, runs the handshake, tells each new
// console what is on air and hands what consoles send to the main thread.
namespace kelvra::output::server {

// The state on air, shared with the connection threads so that a console
// that connects learns it at once.
struct SharedState {
    std::mutex lock;
    std::shared_ptr<const show::OutputState> state = std::make_shared<const show::OutputState>();
};

struct Connected {
    std::uint64_t conn = 0;
    ipc::Outbox<ipc::FromRenderer> outbox;
};
struct Message {
    std::uint64_t conn = 0;
    ipc::ToRenderer msg;
};
struct Closed {
    std::uint64_t conn = 0;
    std::string reason;
};

using Input = std::variant<Connected, Message, Closed>;

// Decoded inputs the main thread has not yet taken. A console that sends
// faster than the main thread takes is held back: its connection thread
// waits, reads no further, and the socket fills up on the console's side.
inline constexpr std::size_t input_queue_capacity = 64;
using Inputs = ipc::Channel<Input>::Receiver;

// Listens under the socket name and starts the "ipc-accept" thread.
std::expected<Inputs, ipc::IpcError> start(const std::string& name, std::shared_ptr<ipc::SessionGate> gate,
    std::shared_ptr<SharedState> shared, EventLoopProxy proxy);

}
