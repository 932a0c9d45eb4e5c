/*
 * Carries messages between a console and a renderer over local stream sockets named after a random
 * session. A renderer opens a Listener whose socket file sits in TMPDIR or XDG_RUNTIME_DIR with
 * owner-only permissions, a console connects with Connection::connect, and each side checks that
 * its peer runs as the same user. A frame is a 4-byte length followed by an encoded message:
 * send_message builds frames and ConnectionReader::recv_payload splits them out of a growing
 * buffer. Both sides run a timed Hello exchange, and the renderer checks the protocol version and
 * admits the token through a shared SessionGate. After that, spawn_writer splits the connection
 * into a background writer thread and a reader.
 */
#include "kelvra/ipc/transport.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/random.hpp"
#include "kelvra/base/thread_name.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kelvra::ipc {

namespace {

// Each recv asks for up to this many bytes, and the buffer grows by this much before each read.
constexpr std::size_t receive_chunk = 65536;
// A session name is this prefix followed by 32 lowercase hex digits, which is the text form of a
// 16-byte token.
constexpr std::string_view session_prefix = "kelvra-";
// The largest Hello a console can send: index, a 3-byte protocol varint and
// the 16-byte token. Nothing longer is read from a peer that has not passed
// the handshake.
constexpr std::uint32_t max_hello_payload = 20;

// Indexed by a 4-bit nibble. The digits are lowercase only, which matches what is_session_name
// accepts.
const char hex_digits[] = "0123456789abcdef";

// Fills 16 bytes from the system random source, then fixes the version 4 and variant bits of the
// UUID layout. If the source fails, the process stops with a fatal error instead of using bytes
// that were never filled.
std::array<std::uint8_t, 16> random_uuid()
{
    std::array<std::uint8_t, 16> bytes {};
    if (auto filled = base::fill_random(bytes); !filled)
        base::fatal("[ipc] error: the system's random source failed: " + filled.error());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return bytes;
}

// Gives the value of one hex digit in either case, or -1 for any other character; session_from_hex
// treats -1 as a failed parse.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

IpcError invalid_input(std::string text)
{
    return IpcError::io_error(IoKind::InvalidInput, std::move(text));
}

// Builds the address used by connect and bind. The path and its terminating nul must both fit in
// sun_path, so a path exactly as long as sun_path is refused.
std::expected<sockaddr_un, IpcError> socket_address(const std::filesystem::path& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path))
        return std::unexpected(invalid_input("path must be shorter than SUN_LEN"));
    // Copies size + 1 bytes so that the nul terminator is copied too.
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// The path for a name, refusing names that are not session names.
std::expected<std::filesystem::path, IpcError> checked_socket_path(std::string_view name)
{
    if (name.find('\0') != std::string_view::npos)
        return std::unexpected(invalid_input("filesystem paths cannot contain interior nuls"));
    // Only the prefix plus hex digits can pass this check, so a name can never add folders, dots
    // or slashes to the socket path.
    if (!is_session_name(name))
        return std::unexpected(invalid_input("not a session name: " + base::debug_quoted(name)));
    return socket_path(name);
}

// A fresh local stream socket and the address of the session's socket file.
struct SessionSocket {
    // The caller takes ownership of this descriptor and must close it or wrap it.
    int fd;
    std::filesystem::path path;
    sockaddr_un address;
};

// The name is checked and the address built before the socket exists, so a bad name or a path that
// is too long returns with no descriptor left to clean up. SOCK_CLOEXEC keeps the descriptor out
// of any program started later.
std::expected<SessionSocket, IpcError> open_session_socket(std::string_view name)
{
    auto path = checked_socket_path(name);
    if (!path)
        return std::unexpected(path.error());
    auto address = socket_address(*path);
    if (!address)
        return std::unexpected(address.error());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::unexpected(IpcError::from_errno(errno));
    return SessionSocket { fd, std::move(*path), *address };
}

// Compares the peer's user id from peer_user with our own. Any difference becomes
// PermissionDenied, so a process of another user cannot use the session even if it reaches the
// socket file.
std::expected<void, IpcError> check_same_user(const Socket& socket)
{
    auto uid = peer_user(socket);
    if (!uid)
        return std::unexpected(uid.error());
    if (*uid != ::getuid())
        return std::unexpected(IpcError::io_error(
            IoKind::PermissionDenied, "peer runs as another user (uid " + std::to_string(*uid) + ")"));
    return {};
}

// Sends the whole frame, looping over partial sends, and each call asks for at most INT_MAX bytes.
// MSG_NOSIGNAL makes a closed peer show up as an error from send, instead of a SIGPIPE that would
// end the process.
std::expected<void, IpcError> write_all(const Socket& socket, const Bytes& frame)
{
    const std::uint8_t* data = frame.data();
    std::size_t left = frame.size();
    while (left > 0) {
        const std::size_t chunk = std::min<std::size_t>(left, INT_MAX);
        const ssize_t written = ::send(socket.fd(), data, chunk, MSG_NOSIGNAL);
        // An interrupted send wrote nothing, so the same chunk is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return std::unexpected(IpcError::from_errno(errno));
        // A send that returns 0 makes no progress, so the loop stops here instead of spinning
        // forever.
        if (written == 0)
            return std::unexpected(IpcError::io_error(IoKind::WriteZero, "failed to write whole buffer"));
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

// Runs on its own thread until every sender of the queue is gone and recv returns nothing. With
// EndWriter, an I/O failure ends the thread. Any other failure, such as a message that does not
// encode or is too large, is logged and the next message is tried. The shared socket keeps the
// descriptor open for as long as this thread runs.
template <typename Message>
void writer_loop(typename Channel<Message>::Receiver queue, std::shared_ptr<Socket> socket, WriteFailure on_failure)
{
    base::set_thread_name("ipc-writer");
    while (auto message = queue.recv()) {
        auto sent = send_message(*socket, *message);
        if (sent)
            continue;
        if (sent.error().kind == IpcError::Kind::Io && on_failure == WriteFailure::EndWriter)
            return;
        base::log("[ipc] message not sent: {}", to_string(sent.error()));
    }
}

}

// The result is the 7-character prefix plus 32 hex digits, 39 characters in all.
std::string new_session_name()
{
    return std::string(session_prefix) + session_to_hex(random_uuid());
}

// The token comes from the same generator as the session name, so it is 16 random bytes with the
// version and variant bits fixed.
SessionToken new_session_token()
{
    return random_uuid();
}

// Accepts exactly the shape new_session_name produces: the prefix and 32 lowercase hex digits.
// Uppercase digits are refused.
bool is_session_name(std::string_view name)
{
    if (name.size() != session_prefix.size() + 32 || !name.starts_with(session_prefix))
        return false;
    for (const char c : name.substr(session_prefix.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Writes two lowercase digits per byte, high nibble first, so 0xA7 becomes "a7".
std::string session_to_hex(const SessionToken& token)
{
    std::string text;
    text.reserve(32);
    for (const std::uint8_t byte : token) {
        text.push_back(hex_digits[byte >> 4]);
        text.push_back(hex_digits[byte & 0x0F]);
    }
    return text;
}

// Reverses session_to_hex, but also accepts uppercase digits. For example, "A7" gives (10 << 4) |
// 7 = 0xA7. Any length other than 32, or any character that is not hex, gives nullopt.
std::optional<SessionToken> session_from_hex(std::string_view text)
{
    if (text.size() != 32)
        return std::nullopt;
    SessionToken token {};
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = hex_value(text[2 * i]);
        const int low = hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        token[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return token;
}

// TMPDIR is tried before XDG_RUNTIME_DIR, and a variable that is unset or empty is skipped.
std::optional<std::filesystem::path> private_temp_folder()
{
    for (const char* variable : { "TMPDIR", "XDG_RUNTIME_DIR" }) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return std::filesystem::path(value);
    }
    return std::nullopt;
}

// Does not check the name itself; names that come from outside go through checked_socket_path
// first.
std::expected<std::filesystem::path, IpcError> socket_path(std::string_view name)
{
    auto folder = private_temp_folder();
    if (!folder)
        return std::unexpected(IpcError::io_error(
            IoKind::Other, "no private temporary folder: neither TMPDIR nor XDG_RUNTIME_DIR is set"));
    return *folder / (std::string(name) + ".sock");
}

// A negative fd marks an empty socket, such as Connection(-1), and nothing is closed.
Socket::~Socket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Encodes the message and writes it as one frame: a 4-byte length from put_length, then the
// payload. An encoding error becomes Malformed, and a payload over max_frame becomes TooLarge,
// before any byte is written.
template <typename Message>
std::expected<void, IpcError> send_message(const Socket& socket, const Message& message)
{
    auto payload = encode(message);
    if (!payload)
        return std::unexpected(IpcError::malformed(payload.error()));
    if (payload->size() > max_frame)
        return std::unexpected(IpcError::too_large(payload->size()));
    Bytes frame(4 + payload->size());
    put_length(frame.data(), static_cast<std::uint32_t>(payload->size()));
    std::copy(payload->begin(), payload->end(), frame.begin() + 4);
    return write_all(socket, frame);
}

// Explicit instantiations for the two message directions, because the template is defined only in
// this source file.
template std::expected<void, IpcError> send_message(const Socket&, const ToRenderer&);
template std::expected<void, IpcError> send_message(const Socket&, const FromRenderer&);

// Returns the next frame's payload, reading from the socket until the buffer holds that frame
// whole. Bytes beyond the frame stay in buffer_ for the next call, which is how a message sent
// right behind a handshake answer survives. For example, a header saying 10 with 6 payload bytes
// buffered gives 10 < 4 + 10, so it reserves room and reads more.
std::expected<Bytes, IpcError> ConnectionReader::recv_payload(std::uint32_t limit)
{
    while (true) {
        if (buffer_.size() >= 4) {
            const std::uint32_t length = get_length(buffer_.data());
            // The length is checked from the header alone, so a frame over the limit is refused
            // without reading or buffering its body.
            if (length > limit)
                return std::unexpected(IpcError::too_large(length));
            if (buffer_.size() >= 4 + static_cast<std::size_t>(length)) {
                Bytes payload(buffer_.begin() + 4, buffer_.begin() + 4 + length);
                buffer_.erase(buffer_.begin(), buffer_.begin() + 4 + length);
                return payload;
            }
            // Room for the whole frame at once, so a large frame is not moved
            // again each time the buffer grows.
            buffer_.reserve(4 + static_cast<std::size_t>(length) + receive_chunk);
        }
        // Grows the buffer by one chunk, reads into the new tail, then shrinks it back to what
        // actually arrived.
        const std::size_t used = buffer_.size();
        buffer_.resize(used + receive_chunk);
        const ssize_t received = ::recv(socket_->fd(), buffer_.data() + used, receive_chunk, 0);
        // errno is saved at once so that the resize below cannot change it before it is checked.
        const int error = errno;
        buffer_.resize(used + static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
        // A return of 0 means the peer closed the connection, and this counts as an error even
        // between frames.
        if (received == 0)
            return std::unexpected(IpcError::io_error(IoKind::UnexpectedEof, "unexpected end of file"));
        if (received < 0 && error == EINTR)
            continue;
        if (received < 0)
            return std::unexpected(IpcError::from_errno(error));
    }
}

// Pins the first token it sees, unless a token was given at construction; after that, only an
// equal token is admitted. The mutex lets handshakes running on several threads share one gate.
bool SessionGate::admit(const SessionToken& token)
{
    std::lock_guard guard(lock_);
    if (!pinned_)
        pinned_ = token;
    return *pinned_ == token;
}

// The Connection takes the descriptor before connect is called, so its destructor closes the
// descriptor on every failure path below. After the connect succeeds, the peer must also run as
// the same user.
std::expected<Connection, IpcError> Connection::connect(std::string_view name)
{
    auto opened = open_session_socket(name);
    if (!opened)
        return std::unexpected(opened.error());
    Connection connection(opened->fd);
    int result;
    do {
        result = ::connect(opened->fd, reinterpret_cast<const sockaddr*>(&opened->address), sizeof(opened->address));
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return std::unexpected(IpcError::from_errno(errno));
    if (auto same = check_same_user(connection.socket()); !same)
        return std::unexpected(same.error());
    return connection;
}

// With a value, the same timeout is set for both receiving and sending; with nullopt, the zero
// timeval turns both off. For example, 1500 ms becomes 1 s and 500000 µs.
std::expected<void, IpcError> Connection::set_timeouts(std::optional<std::chrono::milliseconds> timeout)
{
    timeval value {};
    if (timeout) {
        value.tv_sec = static_cast<time_t>(timeout->count() / 1000);
        value.tv_usec = static_cast<suseconds_t>(timeout->count() % 1000 * 1000);
    }
    for (const int option : { SO_RCVTIMEO, SO_SNDTIMEO }) {
        if (::setsockopt(socket_->fd(), SOL_SOCKET, option, &value, sizeof(value)) < 0)
            return std::unexpected(IpcError::from_errno(errno));
    }
    return {};
}

// Sends Hello with our protocol version and the token, then judges exactly one answer. A Hello
// with our version succeeds and another version is a mismatch. An Error whose text is exactly the
// renderer's refusal becomes TokenRejected, and anything else is Malformed. The timeouts cover
// only the handshake and are cleared whatever the outcome; a failure to clear them is ignored.
std::expected<void, IpcError> Connection::handshake_as_operator(
    const SessionToken& token, std::chrono::milliseconds timeout)
{
    if (auto set = set_timeouts(timeout); !set)
        return set;
    auto outcome = [&]() -> std::expected<void, IpcError> {
        if (auto sent = send(ToRenderer { to_renderer::Hello { protocol_version, token } }); !sent)
            return sent;
        auto answer = recv<FromRenderer>();
        if (!answer)
            return std::unexpected(answer.error());
        if (const auto* hello = std::get_if<from_renderer::Hello>(&*answer)) {
            if (hello->protocol == protocol_version)
                return {};
            return std::unexpected(IpcError::protocol_mismatch(protocol_version, hello->protocol));
        }
        if (const auto* error = std::get_if<from_renderer::Error>(&*answer)) {
            if (error->text == "session token rejected")
                return std::unexpected(IpcError::token_rejected());
        }
        return std::unexpected(IpcError::malformed("expected Hello, got " + describe(*answer)));
    }();
    (void)set_timeouts(std::nullopt);
    return outcome;
}

// Checks the peer's user before reading any byte, then reads one frame of at most
// max_hello_payload bytes. A first message that is not Hello gets no answer. A version mismatch is
// answered with our Hello so the console can report both versions, and the gate is never asked, so
// nothing is pinned. A refused token is answered with the exact text that handshake_as_operator
// matches.
std::expected<void, IpcError> Connection::handshake_as_renderer(SessionGate& gate, std::chrono::milliseconds timeout)
{
    if (auto same = check_same_user(*socket_); !same)
        return same;
    if (auto set = set_timeouts(timeout); !set)
        return set;
    auto outcome = [&]() -> std::expected<void, IpcError> {
        auto first = recv<ToRenderer>(max_hello_payload);
        if (!first)
            return std::unexpected(first.error());
        const auto* hello = std::get_if<to_renderer::Hello>(&*first);
        if (!hello)
            return std::unexpected(IpcError::malformed("expected Hello"));
        if (hello->protocol != protocol_version) {
            if (auto sent = send(FromRenderer { from_renderer::Hello { protocol_version } }); !sent)
                return sent;
            return std::unexpected(IpcError::protocol_mismatch(protocol_version, hello->protocol));
        }
        if (!gate.admit(hello->session)) {
            if (auto sent = send(FromRenderer { from_renderer::Error { "session token rejected" } }); !sent)
                return sent;
            return std::unexpected(IpcError::token_rejected());
        }
        return send(FromRenderer { from_renderer::Hello { protocol_version } });
    }();
    (void)set_timeouts(std::nullopt);
    return outcome;
}

// Consumes the connection. The reader gets the socket and whatever the handshake left in the
// buffer. The writer thread gets its own reference to the socket and the receiving end of a queue
// bounded at outbox_capacity messages. Afterwards the Connection holds no socket.
template <typename Message>
std::pair<Outbox<Message>, ConnectionReader> Connection::spawn_writer(WriteFailure on_failure) &&
{
    ConnectionReader reader(socket_, std::move(buffer_));
    auto [sender, receiver] = Channel<Message>::make(outbox_capacity);
    try {
        std::thread(writer_loop<Message>, std::move(receiver), socket_, on_failure).detach();
    } catch (const std::system_error&) {
        // The receiving end went with the failed start, so every send reports
        // the queue as closed.
    }
    socket_.reset();
    return { std::move(sender), std::move(reader) };
}

// Instantiations for the message types sent toward the renderer and back from it.
template std::pair<Outbox<ToRenderer>, ConnectionReader> Connection::spawn_writer<ToRenderer>(WriteFailure) &&;
template std::pair<Outbox<FromRenderer>, ConnectionReader> Connection::spawn_writer<FromRenderer>(WriteFailure) &&;

// Makes the socket file owner-only (0600) right after bind, then listens with a backlog of 16
// pending connections. On any failure, errno is saved before close, because close could overwrite
// it.
std::expected<Listener, IpcError> Listener::listen(std::string_view name)
{
    auto opened = open_session_socket(name);
    if (!opened)
        return std::unexpected(opened.error());
    const int fd = opened->fd;
    const auto& path = opened->path;
    // A socket file left by a renderer that was killed must not block us.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&opened->address), sizeof(opened->address)) < 0
        || ::chmod(path.c_str(), 0600) < 0 || ::listen(fd, 16) < 0) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(IpcError::from_errno(error));
    }
    return Listener(fd, path);
}

// Leaves the source with fd -1, so its destructor neither closes the socket nor removes the socket
// file.
Listener::Listener(Listener&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) { }

// Also removes the socket file, so no stale file is left behind for the next listen.
Listener::~Listener()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

// Retries while interrupted. The returned connection has not yet checked its peer;
// handshake_as_renderer does that.
std::expected<Connection, IpcError> Listener::accept()
{
    int fd;
    do {
        fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::unexpected(IpcError::from_errno(errno));
    return Connection(fd);
}

// SO_PEERCRED gives the credentials the peer had when the connection was made, and only the uid is
// used.
std::expected<unsigned, IpcError> peer_user(const Socket& socket)
{
    ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) < 0)
        return std::unexpected(IpcError::from_errno(errno));
    return credentials.uid;
}

}
