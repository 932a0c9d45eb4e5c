/*
 * Runs each side of the handshake over a connected socket pair against a scripted peer. The tests
 * check the result, the answers sent back, what stays in the buffer and whether the timeouts are
 * cleared. The expected texts show protocol_version as 10.
 */
#include "socket_pair.hpp"

#include "kelvra/ipc/transport.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kelvra::ipc {
namespace {

using namespace std::chrono_literals;

// Returns a token with all 16 bytes set to fill.
SessionToken token_of(std::uint8_t fill)
{
    SessionToken token;
    token.fill(fill);
    return token;
}

// The console's side against a scripted renderer that reads the Hello and
// answers with the given messages.
std::expected<void, IpcError> operator_against(std::vector<FromRenderer> answers, Connection* keep = nullptr)
{
    auto [console, renderer] = connected_pair();
    // The script runs on its own thread because the console's handshake blocks until an answer
    // arrives.
    std::thread script([&renderer, &answers] {
        (void)renderer.recv<ToRenderer>();
        for (const auto& answer : answers)
            (void)renderer.send(answer);
    });
    auto outcome = console.handshake_as_operator(token_of(1));
    script.join();
    // Handing the console back lets a test read what arrived after the answer.
    if (keep)
        *keep = std::move(console);
    return outcome;
}

TEST(OperatorHandshake, JudgesTheRenderersOneAnswer)
{
    EXPECT_TRUE(operator_against({ from_renderer::Hello { 10 } }).has_value());

    const auto mismatch = operator_against({ from_renderer::Hello { 11 } });
    EXPECT_EQ(to_string(mismatch.error()), "protocol mismatch: ours 10, theirs 11");

    const auto rejected = operator_against({ from_renderer::Error { "session token rejected" } });
    EXPECT_EQ(rejected.error().kind, IpcError::Kind::TokenRejected);
    EXPECT_EQ(to_string(rejected.error()), "session token rejected by the renderer");

    // Only the exact refusal text counts; an Error with any other text is Malformed.
    const auto longer = operator_against({ from_renderer::Error { "session token rejected!" } });
    EXPECT_EQ(longer.error().kind, IpcError::Kind::Malformed);

    const auto pong = operator_against({ from_renderer::Pong { 3 } });
    EXPECT_EQ(to_string(pong.error()), "malformed frame: expected Hello, got Pong(3)");
}

TEST(OperatorHandshake, KeepsWhatArrivedBehindTheAnswer)
{
    // An empty placeholder that is replaced by the console after the handshake.
    Connection console(-1);
    ASSERT_TRUE(operator_against({ from_renderer::Hello { 10 }, from_renderer::Displays {} }, &console).has_value());
    // Displays arrived right behind the Hello and stayed in the buffer.
    EXPECT_EQ(console.recv<FromRenderer>().value(), FromRenderer(from_renderer::Displays {}));
}

TEST(OperatorHandshake, ASilentRendererFailsAfterTheTimeoutAndTheTimeoutsAreCleared)
{
    auto [console, renderer] = connected_pair();
    // The renderer never answers, so the receive timeout expires and shows up as a TimedOut I/O
    // error.
    const auto outcome = console.handshake_as_operator(token_of(1), 50ms);
    EXPECT_EQ(outcome.error().io, IoKind::TimedOut);
    timeval value {};
    socklen_t size = sizeof(value);
    ASSERT_EQ(::getsockopt(console.socket().fd(), SOL_SOCKET, SO_RCVTIMEO, &value, &size), 0);
    // Neither field can be negative, so a sum of zero means the timeout was turned off.
    EXPECT_EQ(value.tv_sec + value.tv_usec, 0);
}

// The renderer's side against a console that sends the given frames.
struct RendererSide {
    std::expected<void, IpcError> outcome;
    std::vector<FromRenderer> answers;
};

// The first frame is sent before the renderer's handshake starts. Replacing renderer with an empty
// Connection drops the renderer's socket, so the console's reads end after every answer has been
// collected.
RendererSide renderer_against(SessionGate& gate, const ToRenderer& first)
{
    auto [console, renderer] = connected_pair();
    (void)console.send(first);
    RendererSide side { renderer.handshake_as_renderer(gate, 200ms), {} };
    renderer = Connection(-1);
    while (auto answer = console.recv<FromRenderer>())
        side.answers.push_back(*answer);
    return side;
}

TEST(RendererHandshake, PinsTheFirstTokenWhenStartedWithoutOne)
{
    SessionGate gate(std::nullopt);
    const ToRenderer a = to_renderer::Hello { 10, token_of(0xA) };
    const ToRenderer b = to_renderer::Hello { 10, token_of(0xB) };

    auto first = renderer_against(gate, a);
    EXPECT_TRUE(first.outcome.has_value());
    EXPECT_EQ(first.answers, std::vector<FromRenderer> { from_renderer::Hello { 10 } });

    auto other = renderer_against(gate, b);
    EXPECT_EQ(other.outcome.error().kind, IpcError::Kind::TokenRejected);
    EXPECT_EQ(other.answers, std::vector<FromRenderer> { from_renderer::Error { "session token rejected" } });

    // The pinned token is admitted again.
    EXPECT_TRUE(renderer_against(gate, a).outcome.has_value());
}

TEST(RendererHandshake, APinnedTokenRefusesEveryOther)
{
    SessionGate gate(token_of(0xA));
    EXPECT_EQ(renderer_against(gate, to_renderer::Hello { 10, token_of(0xB) }).outcome.error().kind,
        IpcError::Kind::TokenRejected);
}

TEST(RendererHandshake, AnotherProtocolGetsOurHelloAndPinsNothing)
{
    SessionGate gate(std::nullopt);
    auto side = renderer_against(gate, to_renderer::Hello { 9, token_of(0xB) });
    EXPECT_EQ(to_string(side.outcome.error()), "protocol mismatch: ours 10, theirs 9");
    EXPECT_EQ(side.answers, std::vector<FromRenderer> { from_renderer::Hello { 10 } });
    // The mismatch pinned nothing, so a different token is still admitted afterwards.
    EXPECT_TRUE(renderer_against(gate, to_renderer::Hello { 10, token_of(0xA) }).outcome.has_value());
}

TEST(RendererHandshake, AnyOtherFirstMessageIsRefusedWithoutAnswer)
{
    SessionGate gate(std::nullopt);
    auto side = renderer_against(gate, to_renderer::Ping { 1 });
    EXPECT_EQ(to_string(side.outcome.error()), "malformed frame: expected Hello");
    EXPECT_TRUE(side.answers.empty());
}

TEST(RendererHandshake, RefusesAFrameLongerThanAHelloBeforeReadingIt)
{
    SessionGate gate(std::nullopt);
    // The 1000-character text makes the frame longer than max_hello_payload, so it is refused from
    // its header alone.
    auto side = renderer_against(gate, to_renderer::SetLogo { std::string(1000, 'x') });
    EXPECT_EQ(side.outcome.error().kind, IpcError::Kind::TooLarge);
    EXPECT_TRUE(side.answers.empty());
}

TEST(RendererHandshake, ASilentConsoleIsRefusedAfterTheTimeout)
{
    SessionGate gate(std::nullopt);
    auto [console, renderer] = connected_pair();
    EXPECT_EQ(renderer.handshake_as_renderer(gate, 50ms).error().io, IoKind::TimedOut);
}

TEST(RendererHandshake, LeavesTheNextMessageInTheBuffer)
{
    SessionGate gate(std::nullopt);
    auto [console, renderer] = connected_pair();
    (void)console.send(ToRenderer(to_renderer::Hello { 10, token_of(1) }));
    (void)console.send(ToRenderer(to_renderer::Ping { 7 }));
    ASSERT_TRUE(renderer.handshake_as_renderer(gate).has_value());
    // The Ping sent right behind the Hello is still in the buffer after the handshake.
    EXPECT_EQ(renderer.recv<ToRenderer>().value(), ToRenderer(to_renderer::Ping { 7 }));
}

}
}
