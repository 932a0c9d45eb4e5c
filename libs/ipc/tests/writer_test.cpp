/*
 * Tests the writer thread that spawn_writer starts for a Connection. The caller queues messages
 * through an Outbox with try_send, which reports Queued, Full or Closed, and the thread writes
 * them to the socket in order. The other end from connected_pair is read directly with recv. The
 * tests cover a queue filled by a stalled reader, messages still written after the outbox is
 * dropped, and both failure modes. EndWriter stops and closes the queue, while LogAndContinue logs
 * each failed message to stderr and keeps going.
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

void shrink_buffers(const Connection& connection)
{
    // A small send buffer makes the kernel stop taking bytes soon, so the writer thread blocks and
    // the queue behind it fills.
    const int size = 4096;
    ::setsockopt(connection.socket().fd(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
}

ToRenderer big_ping_state(std::uint64_t revision)
{
    show::OutputState state;
    state.revision = revision;
    // A 100000-byte field makes each message large enough to fill the small socket buffer within a
    // few sends.
    state.stage.clock = std::string(100000, 'x');
    return to_renderer::State { state };
}

// Sends large states until the queue reports it is full.
int queued_until_full(Outbox<ToRenderer>& outbox)
{
    // Counts only Queued results. 200 attempts without Full return -1, which the caller's check
    // rejects.
    int queued = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        auto message = big_ping_state(static_cast<std::uint64_t>(queued + 1));
        const auto result = outbox.try_send(std::move(message));
        if (result == SendResult::Full)
            return queued;
        if (result == SendResult::Queued)
            ++queued;
    }
    return -1;
}

TEST(Writer, AStalledPeerFillsTheQueueAndEverythingArrivesInOrderLater)
{
    auto [console, renderer] = connected_pair();
    shrink_buffers(console);
    // console is moved into spawn_writer and is not used again by the test.
    auto [outbox, reader] = std::move(console).spawn_writer<ToRenderer>(WriteFailure::EndWriter);
    const int queued = queued_until_full(outbox);
    // The renderer has not read yet, so the writer is stalled and try_send has reported Full.
    ASSERT_GE(queued, 8);
    // The queue is full now; nothing that was queued is lost once the peer reads.
    for (int i = 1; i <= queued; ++i) {
        const auto message = renderer.recv<ToRenderer>();
        ASSERT_TRUE(message.has_value());
        // Revisions were numbered from 1 in queue order, so the i-th message read must carry
        // revision i.
        EXPECT_EQ(std::get<to_renderer::State>(*message).state.revision, std::uint64_t(i));
    }
    // Draining the socket let the writer empty the queue, so there is room again.
    EXPECT_EQ(outbox.try_send(ToRenderer(to_renderer::Ping { 1 })), SendResult::Queued);
}

TEST(Writer, MessagesQueuedBeforeTheOutboxIsDroppedAreStillWritten)
{
    auto [console, renderer] = connected_pair();
    {
        // Leaving this block drops the outbox and reader right after queueing, yet all three
        // messages are still delivered.
        auto [outbox, reader] = std::move(console).spawn_writer<ToRenderer>(WriteFailure::EndWriter);
        (void)outbox.try_send(ToRenderer(to_renderer::Ping { 1 }));
        (void)outbox.try_send(ToRenderer(to_renderer::Ping { 2 }));
        (void)outbox.try_send(ToRenderer(to_renderer::Shutdown {}));
    }
    EXPECT_EQ(renderer.recv<ToRenderer>().value(), ToRenderer(to_renderer::Ping { 1 }));
    EXPECT_EQ(renderer.recv<ToRenderer>().value(), ToRenderer(to_renderer::Ping { 2 }));
    EXPECT_EQ(renderer.recv<ToRenderer>().value(), ToRenderer(to_renderer::Shutdown {}));
    // Both halves are gone, so the socket is closed.
    EXPECT_EQ(renderer.recv<ToRenderer>().error().io, IoKind::UnexpectedEof);
}

TEST(Writer, TheConsolesWriterEndsOnAWriteFailureAndItsQueueCloses)
{
    auto [console, renderer] = connected_pair();
    auto [outbox, reader] = std::move(console).spawn_writer<ToRenderer>(WriteFailure::EndWriter);
    // Replacing the renderer's end makes the writer's later writes fail.
    renderer = Connection(-1);
    SendResult result = SendResult::Queued;
    // The writer fails on its own thread, so the test polls for up to about 500 ms until try_send
    // sees the queue closed.
    for (int i = 0; i < 500 && result != SendResult::Closed; ++i) {
        result = outbox.try_send(ToRenderer(to_renderer::Ping { 1 }));
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(result, SendResult::Closed);
}

TEST(Writer, TheRenderersWriterLogsFailuresAndGoesOn)
{
    auto [renderer, console] = connected_pair();
    auto [outbox, reader] = std::move(renderer).spawn_writer<FromRenderer>(WriteFailure::LogAndContinue);
    from_renderer::Preview huge { OutputKind::Audience, 1, 1, {} };
    // max_frame pixels plus the 8 bytes of other fields make 67108872 bytes, over the limit, so
    // this message is logged and skipped.
    huge.bgra.resize(max_frame);
    testing::internal::CaptureStderr();
    EXPECT_EQ(outbox.try_send(FromRenderer(huge)), SendResult::Queued);
    EXPECT_EQ(outbox.try_send(FromRenderer(from_renderer::Pong { 9 })), SendResult::Queued);
    // The Pong behind it still arrives, which shows the writer went on after the failure.
    EXPECT_EQ(console.recv<FromRenderer>().value(), FromRenderer(from_renderer::Pong { 9 }));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[ipc] message not sent: frame of 67108872 bytes exceeds the maximum"), std::string::npos) << log;

    console = Connection(-1);
    // With the console's end gone the writes fail, yet under LogAndContinue the queue stays open.
    EXPECT_EQ(outbox.try_send(FromRenderer(from_renderer::Pong { 10 })), SendResult::Queued);
    std::this_thread::sleep_for(20ms);
    EXPECT_NE(outbox.try_send(FromRenderer(from_renderer::Pong { 11 })), SendResult::Closed);
}

}
}
