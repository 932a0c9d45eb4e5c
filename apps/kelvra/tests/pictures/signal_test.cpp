/*
 * Checks Signal: raises made before a wait collapse into one that the next wait consumes, a wait
 * with nothing raised returns false and keeps its callback for the next raise, and copies share
 * that state.
 */
#include "signal.hpp"

#include <gtest/gtest.h>

namespace kelvra::app {
namespace {

TEST(Signal, RaisingsBeforeAWaitCountAsOne)
{
    const Signal signal;
    int woken = 0;
    signal.raise();
    signal.raise();
    signal.raise();
    EXPECT_TRUE(signal.wait([&] { ++woken; }));
    EXPECT_FALSE(signal.wait([&] { ++woken; }));
    EXPECT_EQ(woken, 0);
}

TEST(Signal, ARaiseWakesTheWaiterOnceAndTheNextWaitCompletes)
{
    const Signal signal;
    const Signal copy = signal;
    int woken = 0;
    EXPECT_FALSE(signal.wait([&] { ++woken; }));
    copy.raise();
    copy.raise();
    EXPECT_EQ(woken, 1);
    EXPECT_TRUE(signal.wait([&] { ++woken; }));
    EXPECT_FALSE(signal.wait([&] { ++woken; }));
}

}
}
