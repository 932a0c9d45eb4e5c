/*
 * Runs the console connection server on detached threads. The accept thread numbers each
 * connection from 1 and starts one thread per connection. That thread runs the handshake and sends
 * the on-air state as the first message. It then hands `Connected` with its outbox to the main
 * thread and forwards each decoded message until the connection ends, which it reports as
 * `Closed`. Every input travels through one bounded channel shared by all connection threads, and
 * each send is followed by a wake of the main event loop.
 */
#include "server.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/thread_name.hpp"

#include <thread>

namespace kelvra::output::server {

namespace {

using namespace std::chrono_literals;

using InputSender = ipc::Channel<Input>::Sender;

struct ConnectionJob {
    ipc::Connection connection;
    std::uint64_t conn;
    InputSender sender;
    EventLoopProxy proxy;
    std::shared_ptr<ipc::SessionGate> gate;
    std::shared_ptr<SharedState> shared;
};

// Hands one input to the main thread and wakes it.
void serve(InputSender& sender, const EventLoopProxy& proxy, Input input)
{
    (void)sender.send(std::move(input));
    proxy.send_wake();
}

// A copy, made without holding the lock.
show::OutputState on_air(SharedState& shared)
{
    // Only the pointer is copied under the lock. The state itself is copied after the lock is
    // released, from a snapshot that a later swap of `shared.state` cannot free.
    std::shared_ptr<const show::OutputState> state;
    {
        std::lock_guard guard(shared.lock);
        state = shared.state;
    }
    return *state;
}

void read_frames(ConnectionJob& job, ipc::ConnectionReader& reader)
{
    while (true) {
        auto message = reader.recv<ipc::ToRenderer>();
        if (message) {
            // A Hello arriving after the handshake is logged and ignored, and reading continues.
            if (std::holds_alternative<ipc::to_renderer::Hello>(*message))
                log("[ipc] conn {}: unexpected Hello ignored", job.conn);
            else
                serve(job.sender, job.proxy, Message { job.conn, std::move(*message) });
            continue;
        }
        const ipc::IpcError& error = message.error();
        // A malformed frame costs only that frame, so the connection stays open.
        if (error.kind == ipc::IpcError::Kind::Malformed) {
            log("[ipc] error: conn {}: malformed frame dropped: {}", job.conn, error.text);
            continue;
        }
        // End of stream is a normal disconnect, and any other error is reported with its text.
        const bool ended = error.kind == ipc::IpcError::Kind::Io && error.io == ipc::IoKind::UnexpectedEof;
        serve(job.sender, job.proxy,
            Closed { job.conn, ended ? std::string("operator disconnected") : "error: " + ipc::to_string(error) });
        return;
    }
}

void run_connection(ConnectionJob job)
{
    base::set_thread_name("ipc-conn-" + std::to_string(job.conn));
    // A refused handshake drops the connection without any input reaching the main thread.
    if (auto shaken = job.connection.handshake_as_renderer(*job.gate); !shaken) {
        log("[ipc] conn {}: handshake refused: {}; dropping connection", job.conn, ipc::to_string(shaken.error()));
        return;
    }
    auto [outbox, reader] = std::move(job.connection).spawn_writer<ipc::FromRenderer>(ipc::WriteFailure::LogAndContinue);
    show::OutputState state = on_air(*job.shared);
    log("[ipc] conn {}: operator connected; on air revision {}", job.conn, state.revision);
    (void)outbox.try_send(ipc::FromRenderer(ipc::from_renderer::State { std::move(state) }));
    serve(job.sender, job.proxy, Connected { job.conn, std::move(outbox) });
    read_frames(job, reader);
}

struct AcceptJob {
    ipc::Listener listener;
    InputSender sender;
    EventLoopProxy proxy;
    std::shared_ptr<ipc::SessionGate> gate;
    std::shared_ptr<SharedState> shared;
};

void run_accept(AcceptJob job)
{
    base::set_thread_name("ipc-accept");
    std::uint64_t accepted = 0;
    while (true) {
        auto connection = job.listener.accept();
        if (!connection) {
            log("[ipc] error: accept failed: {}", ipc::to_string(connection.error()));
            // Pauses after a failed accept so that a persistent failure does not spin the thread.
            std::this_thread::sleep_for(50ms);
            continue;
        }
        const std::uint64_t conn = ++accepted;
        try {
            std::thread(run_connection,
                ConnectionJob { std::move(*connection), conn, job.sender, job.proxy, job.gate, job.shared })
                .detach();
        } catch (const std::system_error& error) {
            log("[ipc] error: conn {}: thread spawn failed: {}", conn, error.what());
        }
    }
}

}

std::expected<Inputs, ipc::IpcError> start(const std::string& name, std::shared_ptr<ipc::SessionGate> gate,
    std::shared_ptr<SharedState> shared, EventLoopProxy proxy)
{
    auto listener = ipc::Listener::listen(name);
    if (!listener)
        return std::unexpected(listener.error());
    log("[ipc] listening on {}", base::debug_quoted(name));
    auto [sender, receiver] = ipc::Channel<Input>::make(input_queue_capacity);
    try {
        std::thread(run_accept,
            AcceptJob { std::move(*listener), std::move(sender), std::move(proxy), std::move(gate), std::move(shared) })
            .detach();
    } catch (const std::system_error& error) {
        // A failed accept-thread start is reported as an I/O error.
        return std::unexpected(ipc::IpcError::io_error(ipc::IoKind::Other, error.what()));
    }
    return std::move(receiver);
}

}
