/*
 * Tests Signal, which merges raises into at most one waiter call until take clears it; take
 * reports whether a raise was pending, and copies share one state across threads.
 */
#include "runtime/signal.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvra::console {
namespace {

TEST(Signal, RaisesBeforeTheWaiterCountAsOneCallMadeAtOnce)
{
    Signal signal;
    signal.raise();
    signal.raise();
    signal.raise();
    int calls = 0;
    // A waiter set on an already raised signal is called at once, and only once.
    signal.set_waiter([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(signal.take());
    EXPECT_FALSE(signal.take());
}

TEST(Signal, OneQueuedCallUntilTheSignalIsTaken)
{
    Signal signal;
    int calls = 0;
    signal.set_waiter([&] { ++calls; });
    signal.raise();
    signal.raise();
    EXPECT_EQ(calls, 1) << "three raises before the pass run it once";
    EXPECT_TRUE(signal.take());
    // A raise while the pass runs queues exactly one more.
    signal.raise();
    signal.raise();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(signal.take());
    EXPECT_FALSE(signal.take());
}

TEST(Signal, ClonesAreTheSameSignalAcrossThreads)
{
    Signal signal;
    std::atomic<int> calls = 0;
    signal.set_waiter([&] { ++calls; });
    const Signal clone = signal;
    std::thread raiser([clone] {
        for (int i = 0; i < 1000; ++i)
            clone.raise();
    });
    raiser.join();
    // A thousand raises through a copy on another thread still make one call.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(signal.take());
}

}
}
