// A renderer that misbehaves on purpose, for the supervisor's tests. It takes
// the renderer's command line; KELVRA_FAKE_RENDERER chooses what it does:
//   exit     ends at once with status 1
//   nolisten never listens
//   silent   listens and accepts, but never answers
//   refuse   answers every Hello with the token refusal
//   deaf     passes the handshake and sends its state, then never reads
//   onepong  like a renderer until it has answered one ping, then deaf
//   slow     listens only after 300 ms, then behaves like a renderer
//   burst    passes the handshake, sends a burst of messages and hangs up
//   stall    reads nothing for half a second after the handshake, then
//            answers each state with Presented and each ping with Pong
#include "kelvra/ipc/transport.hpp"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace kelvra::ipc;
using namespace std::chrono_literals;

namespace {

[[noreturn]] void sleep_forever()
{
    while (true)
        std::this_thread::sleep_for(1h);
}

void serve_normally(Connection connection, SessionGate& gate, bool one_pong, bool stall)
{
    if (!connection.handshake_as_renderer(gate))
        return;
    (void)connection.send(FromRenderer(from_renderer::State {}));
    if (stall)
        std::this_thread::sleep_for(500ms);
    while (auto message = connection.recv<ToRenderer>()) {
        if (const auto* state = std::get_if<to_renderer::State>(&*message))
            (void)connection.send(FromRenderer(from_renderer::Presented { state->state.revision }));
        if (const auto* ping = std::get_if<to_renderer::Ping>(&*message)) {
            (void)connection.send(FromRenderer(from_renderer::Pong { ping->number }));
            if (one_pong)
                sleep_forever();
        }
        if (std::holds_alternative<to_renderer::Shutdown>(*message))
            std::exit(0);
    }
}

void send_burst(Connection connection, SessionGate& gate)
{
    if (!connection.handshake_as_renderer(gate))
        return;
    kelvra::show::OutputState state;
    state.revision = 42;
    (void)connection.send(FromRenderer(from_renderer::State { state }));
    (void)connection.send(FromRenderer(from_renderer::Preview { OutputKind::Audience, 1, 1, Bytes(4, 1) }));
    (void)connection.send(FromRenderer(from_renderer::Preview { OutputKind::Audience, 2, 1, Bytes(8, 2) }));
    (void)connection.send(FromRenderer(from_renderer::Presented { 5 }));
    (void)connection.send(FromRenderer(from_renderer::Displays {}));
}

}

int main(int argc, char** argv)
{
    std::string socket;
    std::optional<SessionToken> session;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--socket")
            socket = argv[i + 1];
        else if (option == "--session")
            session = session_from_hex(argv[i + 1]);
    }
    const char* chosen = std::getenv("KELVRA_FAKE_RENDERER");
    const std::string mode = chosen ? chosen : "";
    if (mode == "exit")
        return 1;
    if (mode == "nolisten")
        sleep_forever();
    if (mode == "slow")
        std::this_thread::sleep_for(300ms);

    auto listener = Listener::listen(socket);
    if (!listener)
        return 1;
    SessionGate gate(session);
    std::vector<Connection> held;
    while (auto connection = listener->accept()) {
        if (mode == "silent") {
            held.push_back(std::move(*connection));
        } else if (mode == "refuse") {
            (void)connection->recv<ToRenderer>();
            (void)connection->send(FromRenderer(from_renderer::Error { "session token rejected" }));
        } else if (mode == "deaf") {
            if (connection->handshake_as_renderer(gate))
                (void)connection->send(FromRenderer(from_renderer::State {}));
            held.push_back(std::move(*connection));
        } else if (mode == "burst") {
            send_burst(std::move(*connection), gate);
        } else {
            std::thread(serve_normally, std::move(*connection), std::ref(gate), mode == "onepong", mode == "stall").detach();
        }
    }
    return 0;
}
