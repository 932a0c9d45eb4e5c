/*
 * Tests linux_thread_name, which cuts a name to at most 15 bytes without splitting a UTF-8
 * character. Also tests lower_thread_priority, which changes the nice value of the calling thread
 * alone.
 */
#include "kelvra/base/thread_name.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>

namespace kelvra::base {
namespace {

TEST(ThreadName, KeepsShortNamesAndCutsLongOnesAtCharacterBoundaries)
{
    struct Case {
        std::string_view name;
        std::string_view expected;
    };
    const Case cases[] = {
        { "fonts", "fonts" },
        { "slide-pictures", "slide-pictures" },
        { "kelvra-renderer-writer", "kelvra-renderer" },
        // "ø" is two bytes; cutting after 15 bytes would split it.
        { "abcdefghijklmnø-x", "abcdefghijklmn" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(linux_thread_name(c.name), c.expected) << c.name;
}

TEST(ThreadPriority, LoweringTouchesOnlyTheCallingThread)
{
    // On Linux, getpriority given a thread id reads that one thread's nice value.
    const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    std::promise<int> seen;
    std::future<int> lowered = seen.get_future();
    std::thread([&seen] {
        lower_thread_priority();
        seen.set_value(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())));
    }).join();
    // The expected value is the larger of the old value and 10, so a thread already at 15 stays at
    // 15.
    EXPECT_EQ(lowered.get(), std::max(before, 10));
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), before);
}

}
}
