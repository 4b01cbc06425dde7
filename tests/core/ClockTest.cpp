// Use-counted start-up and stop, the clock and the stopwatch.
#include "TestClasses.h"

#include "core/AllocatorMutex.h"
#include "core/Clock.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

TEST(CoreStartup, OnlyTheFirstStartAndTheLastStopAct) {
    ASSERT_EQ(Core::GetCoreUseCount(), 0);
    EXPECT_EQ(Core::GetAllocatorMutex(), nullptr);
    EXPECT_EQ(Core::GetWhitespaceSet(), nullptr);
    {
        Core::CoreScope outer;
        EXPECT_EQ(outer.GetClockFlag(), 1);
        Core::AllocatorMutex* mutex = Core::GetAllocatorMutex();
        const Core::CharVector* whitespace = Core::GetWhitespaceSet();
        ASSERT_NE(mutex, nullptr);
        ASSERT_NE(whitespace, nullptr);
        EXPECT_EQ(std::string(whitespace->begin(), whitespace->end()), "\t ");
        {
            Core::CoreScope inner;
            EXPECT_EQ(Core::GetCoreUseCount(), 2);
            EXPECT_EQ(Core::GetAllocatorMutex(), mutex);
            EXPECT_EQ(Core::GetWhitespaceSet(), whitespace);
        }
        EXPECT_EQ(Core::GetCoreUseCount(), 1);
        EXPECT_EQ(Core::GetAllocatorMutex(), mutex);
        EXPECT_NE(Core::GetWhitespaceSet(), nullptr);
    }
    EXPECT_EQ(Core::GetCoreUseCount(), 0);
    EXPECT_EQ(Core::GetAllocatorMutex(), nullptr);
    EXPECT_EQ(Core::GetWhitespaceSet(), nullptr);
    CoreShutdown();  // an unmatched stop changes nothing
    EXPECT_EQ(Core::GetCoreUseCount(), 0);
    CoreTest::UseGlobalOperators();  // the operators run unlocked again
}

TEST(Clock, MillisecondsThatNeverGoBack) {
    const double first = Core::GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double second = Core::GetTime();
    EXPECT_GE(second - first, 19.0);  // a sleep never ends early, however slow the machine
    // Milliseconds, not micro- or nanoseconds: a 20 ms sleep reads as 20 000 in the wrong
    // unit, and only a stall of a minute would reach this bound at any speed.
    EXPECT_LT(second - first, 60000.0);
}

TEST(Clock, SleepKeepsFractionsAndIgnoresNonPositiveTimes) {
    // Nothing to wait for: each returns at once (a hang here would time the test out).
    for (double nothing : {0.0, -5.0, -1e300, std::nan("")}) Core::SleepMilliseconds(nothing);

    const double start = Core::GetTime();
    Core::SleepMilliseconds(2.5);
    EXPECT_GE(Core::GetTime() - start, 2.5);  // the half millisecond is not dropped
    EXPECT_LT(Core::GetTime() - start, 60000.0);  // a unit error (2.5 s), not a slow machine
}

TEST(Stopwatch, StartResetAndElapsed) {
    Stopwatch watch;
    EXPECT_EQ(watch.GetElapsed(), 0.0);
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double before = watch.GetElapsed();
    EXPECT_GE(before, 9.0);
    watch.Start();  // running: the start time stays
    EXPECT_GE(watch.GetElapsed(), before);
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsed(), 0.0);
    // A new measurement: it reads no more than a watch started before it and read after
    // it, at any speed. Had it kept its old start it would lead that one by the 10 ms
    // slept above.
    Stopwatch since;
    since.Start();
    watch.Start();
    const double restarted = watch.GetElapsed();
    EXPECT_LE(restarted, since.GetElapsed());
}

} // namespace
