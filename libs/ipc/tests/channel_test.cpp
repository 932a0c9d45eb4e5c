/*
 * Checks that a bounded channel's send waits while the channel is full, and that a waiting send is
 * refused once the receiver is destroyed.
 */
#include "kelvra/ipc/channel.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kelvra::ipc {
namespace {

TEST(Channel, SendWaitsWhileABoundedChannelIsFull)
{
    auto [sender, receiver] = Channel<int>::make(2);
    std::vector<SendResult> results;
    std::thread producer([&, sender = std::move(sender)]() mutable {
        for (int i = 0; i < 5; ++i)
            results.push_back(sender.send(int { i }));
    });
    // Five values pass a channel of two, in order, as room is made.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(receiver.recv(), i);
    producer.join();
    EXPECT_EQ(results, std::vector<SendResult>(5, SendResult::Queued));
}

TEST(Channel, AWaitingSendIsRefusedOnceTheReceiverGoes)
{
    auto [sender, receiver] = Channel<int>::make(1);
    ASSERT_EQ(sender.send(1), SendResult::Queued);
    SendResult waited = SendResult::Queued;
    std::thread producer([&] { waited = sender.send(2); });
    {
        // Destroying the moved receiver at the end of this scope must release the producer, which
        // is blocked on the full channel.
        auto gone = std::move(receiver);
    }
    producer.join();
    EXPECT_EQ(waited, SendResult::Closed);
}

}
}
