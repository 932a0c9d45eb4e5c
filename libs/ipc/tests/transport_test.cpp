/*
 * Exercises the framed socket transport: session names and tokens, the choice of socket path, and
 * how Connection sends and receives length-prefixed frames. Most tests build a SocketPair, where
 * one end is a Connection and the other is a raw descriptor the test writes hand-made bytes on.
 * This lets partial, oversized, malformed or cut-off frames be fed to recv. The frame helpers
 * produce those bytes: a 4-byte length from put_length, followed by the payload. Tests that move a
 * whole maximum-size frame write from a second thread, because the socket buffer fills long before
 * the payload is done.
 */
#include "kelvra/ipc/transport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelvra::ipc {
namespace {

using namespace std::chrono_literals;

// One end as a Connection, the other as a raw descriptor the test writes
// bytes on as it likes.
struct SocketPair {
    SocketPair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        // fds[0] is handed to the Connection, and the destructor closes only the peer end.
        connection.emplace(fds[0]);
        peer = fds[1];
    }
    ~SocketPair()
    {
        if (peer >= 0)
            ::close(peer);
    }
    void write_raw(const Bytes& bytes) const { ASSERT_EQ(::write(peer, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void close_peer()
    {
        ::close(peer);
        // Marked closed so the destructor does not close the descriptor a second time.
        peer = -1;
    }

    std::optional<Connection> connection;
    int peer = -1;
};

// Builds a frame by hand from any payload, including payloads the encoder would never produce,
// such as empty ones or ones with trailing bytes.
Bytes frame(const Bytes& payload)
{
    Bytes out(4);
    put_length(out.data(), static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes frame(const FromRenderer& message)
{
    return frame(encode(message).value());
}

TEST(SessionNames, AreKelvraAndAVersionFourUuid)
{
    for (int i = 0; i < 50; ++i) {
        const std::string name = new_session_name();
        // 39 characters are the 7-character prefix "kelvra-" and 32 hex digits, so index 7 + k is
        // the k-th hex digit of the UUID.
        ASSERT_EQ(name.size(), 39u);
        EXPECT_TRUE(is_session_name(name)) << name;
        // The thirteenth hex digit is the UUID version. The seventeenth carries the variant bits,
        // which for this variant is one of 8, 9, a or b.
        EXPECT_EQ(name[7 + 12], '4');
        EXPECT_NE(std::string("89ab").find(name[7 + 16]), std::string::npos) << name;
    }
    EXPECT_NE(new_session_name(), new_session_name());
    // Refused in turn: upper-case hex, 31 digits instead of 32, a different prefix, and path
    // characters in place of hex digits.
    EXPECT_FALSE(is_session_name("kelvra-0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(is_session_name("kelvra-0123456789abcdef0123456789abcde"));
    EXPECT_FALSE(is_session_name("other--0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(is_session_name("kelvra-../../0123456789abcdef0123456789"));
}

TEST(SessionTokens, HexTextRoundTrips)
{
    SessionToken token {};
    token[0] = 0x05;
    token[15] = 0xAB;
    const std::string text = session_to_hex(token);
    // Each byte becomes two lower-case hex digits in order, so 0x05, fourteen zero bytes and 0xAB
    // give 32 characters.
    EXPECT_EQ(text, "05" + std::string(28, '0') + "ab");
    EXPECT_EQ(session_from_hex(text), token);

    std::string upper = session_to_hex(new_session_token());
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Parsing accepts upper case but needs exactly 32 hex characters. It refuses 31, 33, a non-hex
    // letter, and a two-byte non-ASCII sequence that keeps the length at 32.
    EXPECT_TRUE(session_from_hex(upper).has_value());
    EXPECT_FALSE(session_from_hex(upper.substr(1)).has_value());
    EXPECT_FALSE(session_from_hex(upper + "0").has_value());
    EXPECT_FALSE(session_from_hex("g" + upper.substr(1)).has_value());
    EXPECT_FALSE(session_from_hex("\xc3\xa5" + upper.substr(2)).has_value());
}

TEST(SocketPaths, LiveInThePrivateTemporaryFolderOnly)
{
    const char* saved_tmpdir = std::getenv("TMPDIR");
    const char* saved_runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string tmpdir = saved_tmpdir ? saved_tmpdir : "";
    const std::string runtime = saved_runtime ? saved_runtime : "";

    ::setenv("TMPDIR", "/private/a", 1);
    ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    // TMPDIR wins when both are set, and XDG_RUNTIME_DIR is used only without it. With neither set
    // there is no path at all.
    EXPECT_EQ(socket_path("kelvra-x").value(), "/private/a/kelvra-x.sock");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(socket_path("kelvra-x").value(), "/run/user/7/kelvra-x.sock");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(socket_path("kelvra-x").has_value());

    // The saved values were copied into strings because setenv and unsetenv may invalidate
    // getenv's pointers. A variable that was unset before the test stays unset.
    if (saved_tmpdir)
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
    if (saved_runtime)
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

TEST(Connecting, RefusesNamesThatAreNotSessionNames)
{
    // The explicit length keeps the interior nul inside the string_view, and it is refused as
    // invalid input.
    const auto nul = Connection::connect(std::string_view("kelvra-\0x", 9));
    ASSERT_FALSE(nul.has_value());
    EXPECT_EQ(to_string(nul.error()), "filesystem paths cannot contain interior nuls");
    EXPECT_EQ(nul.error().io, IoKind::InvalidInput);
    // Names with path separators are refused by both connect and listen.
    EXPECT_FALSE(Connection::connect("../../etc/x").has_value());
    EXPECT_FALSE(Listener::listen("kelvra-../x").has_value());
}

TEST(Receiving, AssemblesFramesFromAnySplitOfTheStream)
{
    SocketPair pair;
    const Bytes first = frame(from_renderer::Pong { 1 });
    const Bytes second = frame(from_renderer::Presented { 300 });
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    // Both frames arrive in one write, so the first recv reads past the first frame and must keep
    // the extra bytes for the next call.
    pair.write_raw(both);
    EXPECT_EQ(pair.connection->recv<FromRenderer>().value(), FromRenderer(from_renderer::Pong { 1 }));
    pair.close_peer();
    // The second frame is already buffered; the closed socket is never touched.
    EXPECT_EQ(pair.connection->recv<FromRenderer>().value(), FromRenderer(from_renderer::Presented { 300 }));
    // Once the buffer is empty, the closed peer shows as an unexpected end.
    EXPECT_EQ(pair.connection->recv<FromRenderer>().error().io, IoKind::UnexpectedEof);

    SocketPair slow;
    // One byte per write forces recv to assemble the header and payload across many reads.
    std::thread writer([&] {
        for (const std::uint8_t byte : second)
            slow.write_raw({ byte });
    });
    EXPECT_EQ(slow.connection->recv<FromRenderer>().value(), FromRenderer(from_renderer::Presented { 300 }));
    writer.join();
}

TEST(Receiving, MalformedFramesAreConsumedAndTheNextOneIsRead)
{
    SocketPair pair;
    Bytes trailing = encode(FromRenderer(from_renderer::Pong { 5 })).value();
    // Two zero bytes after a complete Pong make the payload longer than its message.
    trailing.push_back(0);
    trailing.push_back(0);
    pair.write_raw(frame(trailing));
    // An empty payload holds no message and is reported as Malformed.
    pair.write_raw(frame(Bytes {}));
    pair.write_raw(frame(from_renderer::Pong { 6 }));

    const auto bad = pair.connection->recv<FromRenderer>();
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(to_string(bad.error()), "malformed frame: 2 trailing bytes after message");
    EXPECT_EQ(pair.connection->recv<FromRenderer>().error().kind, IpcError::Kind::Malformed);
    // Each bad frame was consumed whole, so reading stays aligned on frame boundaries.
    EXPECT_EQ(pair.connection->recv<FromRenderer>().value(), FromRenderer(from_renderer::Pong { 6 }));
}

TEST(Receiving, RefusesALengthOverTheLimitBeforeItsPayload)
{
    SocketPair pair;
    Bytes header(4);
    put_length(header.data(), max_frame + 1);
    // Only the header is written and the peer stays open. recv must refuse from the length alone,
    // or it would wait forever for a payload that never comes. 67108865 is max_frame + 1.
    pair.write_raw(header);
    const auto error = pair.connection->recv<FromRenderer>().error();
    EXPECT_EQ(error.kind, IpcError::Kind::TooLarge);
    EXPECT_EQ(to_string(error), "frame of 67108865 bytes exceeds the maximum");
}

TEST(Receiving, AcceptsAFrameOfExactlyTheLimit)
{
    SocketPair pair;
    // A preview whose encoding fills the payload to the last byte: index,
    // output, width, height, a 4-byte length and the pixels.
    from_renderer::Preview preview { OutputKind::Audience, 1, 1, {} };
    // max_frame - 8 pixels plus the 8 bytes of other fields give a payload of exactly max_frame.
    preview.bgra.resize(max_frame - 8);
    const Bytes bytes = frame(preview);
    ASSERT_EQ(bytes.size(), 4u + max_frame);
    // The write of max_frame bytes blocks once the socket buffer is full, so it runs on its own
    // thread while recv drains it.
    std::thread writer([&] { pair.write_raw(bytes); });
    const auto received = pair.connection->recv<FromRenderer>();
    writer.join();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(std::get<from_renderer::Preview>(*received).bgra.size(), max_frame - 8);
}

TEST(Receiving, APeerClosingInsideAFrameIsAnUnexpectedEnd)
{
    SocketPair pair;
    const Bytes whole = frame(from_renderer::Presented { 300 });
    pair.write_raw(Bytes(whole.begin(), whole.end() - 1));
    pair.close_peer();
    const auto error = pair.connection->recv<FromRenderer>().error();
    EXPECT_EQ(error.io, IoKind::UnexpectedEof);
    EXPECT_EQ(to_string(error), "unexpected end of file");
}

TEST(Sending, RefusesAPayloadOverTheLimitAndWritesNothing)
{
    SocketPair pair;
    from_renderer::Preview preview { OutputKind::Audience, 1, 1, {} };
    // One pixel more than the exact-limit case makes the payload max_frame + 1 bytes. send refuses
    // it before writing and reports that length.
    preview.bgra.resize(max_frame - 7);
    const auto sent = pair.connection->send(FromRenderer(preview));
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().kind, IpcError::Kind::TooLarge);
    EXPECT_EQ(sent.error().length, max_frame + 1);
}

TEST(Sending, AWriteToAClosedPeerFailsWithoutEndingTheProcess)
{
    SocketPair pair;
    pair.close_peer();
    // The peer is closed, so the write fails. By default such a write raises SIGPIPE and ends the
    // process; the test expects an Io error instead.
    const auto sent = pair.connection->send(FromRenderer(from_renderer::Pong { 1 }));
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().kind, IpcError::Kind::Io);
}

}
}
