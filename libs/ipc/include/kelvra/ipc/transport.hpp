#pragma once

#include "kelvra/ipc/channel.hpp"
#include "kelvra/ipc/frame.hpp"
#include "kelvra/ipc/protocol.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The local stream socket between the console and the renderer: session
// names and tokens, the socket path, connecting and listening, framed
// sending and receiving, both handshakes and the writer thread.
namespace kelvra::ipc {

// "kelvra-" and the 32 lower-case hexadecimal digits of a random version-4 UUID.
std::string new_session_name();
// A fresh random session token (a version-4 UUID's 16 bytes).
SessionToken new_session_token();
// Whether a text is a session name as new_session_name makes them; no other
// name is used for a socket.
bool is_session_name(std::string_view name);

std::string session_to_hex(const SessionToken& token);
std::optional<SessionToken> session_from_hex(std::string_view text);

// The per-user temporary folder: TMPDIR where it is set, else XDG_RUNTIME_DIR.
// Never a folder shared between users; none when neither is set.
std::optional<std::filesystem::path> private_temp_folder();
std::expected<std::filesystem::path, IpcError> socket_path(std::string_view name);

// A socket file descriptor, closed with its last owner.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) { }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    int fd() const { return fd_; }

private:
    int fd_;
};

// Writes one message as one frame, from one buffer.
template <typename Message>
std::expected<void, IpcError> send_message(const Socket& socket, const Message& message);

// The receive half of a connection: the socket and the bytes received from it
// that are not yet consumed.
class ConnectionReader {
public:
    ConnectionReader(std::shared_ptr<Socket> socket, Bytes buffer)
        : socket_(std::move(socket)), buffer_(std::move(buffer)) { }

    // The next frame's payload. A length above `limit` fails as too large
    // before any of the payload is awaited.
    std::expected<Bytes, IpcError> recv_payload(std::uint32_t limit = max_frame);

    template <typename Message>
    std::expected<Message, IpcError> recv(std::uint32_t limit = max_frame)
    {
        auto payload = recv_payload(limit);
        if (!payload)
            return std::unexpected(payload.error());
        return decode_payload<Message>(*payload);
    }

protected:
    std::shared_ptr<Socket> socket_;
    Bytes buffer_;
};

// How a writer thread takes a failed write: the console's writer ends, so
// the supervisor finds its queue closed; the renderer's logs and goes on.
enum class WriteFailure { EndWriter, LogAndContinue };

inline constexpr std::size_t outbox_capacity = 8;
inline constexpr std::chrono::milliseconds handshake_timeout { 2000 };

template <typename Message>
using Outbox = typename Channel<Message>::Sender;

// Who may connect to a renderer: the token pinned by --session, or else by
// the first console that passed the handshake.
class SessionGate {
public:
    explicit SessionGate(std::optional<SessionToken> pinned) : pinned_(pinned) { }

    // Accepts a token equal to the pinned one, or pins it when none is.
    bool admit(const SessionToken& token);

private:
    std::mutex lock_;
    std::optional<SessionToken> pinned_;
};

class Connection : public ConnectionReader {
public:
    explicit Connection(int fd) : ConnectionReader(std::make_shared<Socket>(fd), {}) { }

    // Connects to the renderer listening under the session name; the peer must
    // run as this user.
    static std::expected<Connection, IpcError> connect(std::string_view name);

    template <typename Message>
    std::expected<void, IpcError> send(const Message& message)
    {
        return send_message(*socket_, message);
    }

    // Console's side: sends Hello with the token, reads exactly one answer.
    // Each send and receive of the handshake waits at most `timeout`.
    std::expected<void, IpcError> handshake_as_operator(
        const SessionToken& token, std::chrono::milliseconds timeout = handshake_timeout);
    // Renderer's side: checks that the peer runs as this user, then reads the
    // console's Hello and checks protocol and token.
    std::expected<void, IpcError> handshake_as_renderer(
        SessionGate& gate, std::chrono::milliseconds timeout = handshake_timeout);

    // Starts the "ipc-writer" thread behind a queue of 8 messages and gives
    // back the queue's sending end and the receive half of this connection.
    template <typename Message>
    std::pair<Outbox<Message>, ConnectionReader> spawn_writer(WriteFailure on_failure) &&;

    // Both time-outs, or none for blocking without limit.
    std::expected<void, IpcError> set_timeouts(std::optional<std::chrono::milliseconds> timeout);

    const Socket& socket() const { return *socket_; }
};

// A listening socket at socket_path(name); its file is removed when it closes.
class Listener {
public:
    static std::expected<Listener, IpcError> listen(std::string_view name);

    Listener(Listener&& other) noexcept;
    Listener& operator=(Listener&&) = delete;
    ~Listener();

    // The next connection; the renderer's handshake checks who the peer is.
    std::expected<Connection, IpcError> accept();

    const std::filesystem::path& path() const { return path_; }

private:
    Listener(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) { }

    int fd_;
    std::filesystem::path path_;
};

// The user id of the peer of a connected local socket.
std::expected<unsigned, IpcError> peer_user(const Socket& socket);

}
