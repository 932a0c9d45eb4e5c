/*
 * Tests ThreadGroup. Started threads get a shortened name, and the destructor waits for running
 * threads up to a grace period. An exception ends only the thread that threw it. start and wait
 * report success as a bool, and running counts threads that have not been joined.
 */
#include "kelvra/base/thread_group.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <future>
#include <string>

namespace kelvra::base {
namespace {

using namespace std::chrono_literals;

TEST(ThreadGroup, AThreadRunsUnderItsName)
{
    ThreadGroup group;
    std::promise<std::string> seen;
    std::future<std::string> name = seen.get_future();
    const ThreadStart start = group.starter("bible-index-long-name");
    ASSERT_TRUE(start([&seen] {
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        seen.set_value(buffer);
    }));
    // Only 15 bytes survive, because Linux keeps thread names to 16 bytes including the ending
    // zero.
    EXPECT_EQ(name.get(), "bible-index-lon");
}

TEST(ThreadGroup, TheOwnerWaitsForItsThreadsBeforeGoing)
{
    std::atomic<bool> finished = false;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        ThreadGroup group;
        ASSERT_TRUE(group.start("import", [&finished, released] {
            released.wait();
            finished = true;
        }));
        EXPECT_EQ(group.running(), 1u);
        // A zero timeout fails at once because the thread is still blocked on the promise.
        EXPECT_FALSE(group.wait(0ms));
        release.set_value();
    }
    EXPECT_TRUE(finished);
}

TEST(ThreadGroup, AThreadStillBlockedAfterTheGraceIsLeftToFinish)
{
    // The promise and the flag are shared pointers captured by value, so they outlive the group's
    // scope.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        ThreadGroup group(10ms);
        ASSERT_TRUE(group.start("youversion", [released, ended] {
            released.wait();
            *ended = true;
        }));
    }
    // The group is gone and the thread still waits; it owns what it uses.
    EXPECT_FALSE(*ended);
    release->set_value();
    while (!*ended)
        std::this_thread::yield();
}

TEST(ThreadGroup, AnExceptionEndsOnlyItsThreadAndTheEndedAreJoined)
{
    ThreadGroup group;
    ASSERT_TRUE(group.start("import", [] { throw std::runtime_error("broken file"); }));
    ASSERT_TRUE(group.wait(10s));
    std::atomic<int> runs = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(group.start("import", [&runs] { ++runs; }));
    ASSERT_TRUE(group.wait(10s));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(group.running(), 0u);
}

}
}
