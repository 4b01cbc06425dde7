// Threads, stop requests, the bounded shutdown wait and the synchronisation objects.
#include "core/Clock.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/ThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using PAL::Thread;
using PAL::ThreadManager;

// Polls its stop request the way engine threads do; counts its passes.
struct PollingState {
    std::atomic<int> passes{0};
    std::atomic<bool> cleanedUp{false};
};

void PollingRoutine(Thread* thread) {
    PollingState* state = static_cast<PollingState*>(thread->GetData());
    while (thread->IsRunning()) {
        ++state->passes;
        ThreadManager::Sleep(5, thread);
    }
}

void MarkCleanup(Thread* thread) { static_cast<PollingState*>(thread->GetData())->cleanedUp = true; }

// Waits for a thread to start or to finish a few lines of work: under AddressSanitizer that
// takes about 1 ms, so 10 s holds at a third of the speed on a loaded machine.
bool WaitFor(const std::atomic<bool>& flag) {
    Stopwatch watch;
    watch.Start();
    while (!flag.load()) {
        if (watch.GetElapsed() > 10000.0) return false;
        ThreadManager::Sleep(1);
    }
    return true;
}

TEST(ThreadManager, PriorityLevelsAreOrderedAndNeverRealTime) {
    for (int level = 0; level < 4; ++level) {
        EXPECT_LE(ThreadManager::GetPriorityLevel(level), ThreadManager::GetPriorityLevel(level + 1));
    }
    EXPECT_EQ(ThreadManager::GetPriorityLevel(0), sched_get_priority_min(SCHED_OTHER));
    EXPECT_EQ(ThreadManager::GetPriorityLevel(4), sched_get_priority_max(SCHED_OTHER));
}

TEST(ThreadManager, StopEndsAPollingThreadAndStoppingItAgainIsSafe) {
    ThreadManager manager;
    PollingState state;
    for (bool inherit : {false, true}) {
        SCOPED_TRACE(inherit);
        state.cleanedUp = false;
        Thread* thread =
            manager.CreateThread(&PollingRoutine, &MarkCleanup, &state, ThreadManager::GetPriorityLevel(2), inherit);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(thread->GetManager(), &manager);
        EXPECT_EQ(manager.GetRunningThreadCount(), 1u);
        manager.StopThread(thread, true);
        ASSERT_TRUE(manager.WaitForThread(thread, 10000));
        EXPECT_TRUE(state.cleanedUp.load());
        EXPECT_EQ(thread->GetStatus(), -1);
        EXPECT_EQ(manager.GetRunningThreadCount(), 0u);
        // The record is the manager's: an ended thread can still be stopped.
        manager.StopThread(thread, true);
        manager.StopThread(nullptr, false);
    }
}

struct SleepProbe {
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    bool zeroResult = false;
    bool longResult = true;
    double longElapsed = 0.0;
};

void SleepAfterStop(Thread* thread) {
    SleepProbe* probe = static_cast<SleepProbe*>(thread->GetData());
    while (!probe->go.load()) ThreadManager::Sleep(1);
    probe->zeroResult = ThreadManager::Sleep(0, thread);  // yields, no polling
    Stopwatch watch;
    watch.Start();
    probe->longResult = ThreadManager::Sleep(5000, thread);
    probe->longElapsed = watch.GetElapsed();
    probe->done = true;
}

TEST(ThreadManager, SleepWithAStopAlreadyRequestedReturnsFalseAtOnce) {
    ThreadManager manager;
    SleepProbe probe;
    Thread* thread = manager.CreateThread(&SleepAfterStop, nullptr, &probe, ThreadManager::GetPriorityLevel(2), true);
    ASSERT_NE(thread, nullptr);
    manager.StopThread(thread, false);
    probe.go = true;
    ASSERT_TRUE(WaitFor(probe.done));
    EXPECT_TRUE(probe.zeroResult);
    EXPECT_FALSE(probe.longResult);
    // Far below the 5 s asked for: it returns at once (about 1 ms under
    // AddressSanitizer), so only a sleep that ignored the stop comes near this bound.
    EXPECT_LT(probe.longElapsed, 2500.0);
    EXPECT_EQ(thread->GetStatus(), -1);
}

TEST(ThreadManager, PlainSleepWaitsTheTimeAsked) {
    Stopwatch watch;
    watch.Start();
    EXPECT_TRUE(ThreadManager::Sleep(20));
    EXPECT_GE(watch.GetElapsed(), 19.0);  // a sleep never ends early, however slow the machine
}

// Ignores stop requests and keeps using a mutex of its manager until released.
struct StubbornState {
    ThreadManager* manager = nullptr;
    PAL::Mutex* mutex = nullptr;
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    std::atomic<int> locks{0};
};

void StubbornRoutine(Thread* thread) {
    StubbornState* state = static_cast<StubbornState*>(thread->GetData());
    state->started = true;
    while (!state->release.load()) {
        pthread_mutex_lock(state->mutex);
        ++state->locks;
        pthread_mutex_unlock(state->mutex);
        ThreadManager::Sleep(1);
    }
}

TEST(ThreadManager, DestructionReturnsWhileAThreadIgnoresStopAndHandsItOver) {
    ThreadManager& platform = PAL::GetPlatformThreadManager();
    const std::size_t platformThreads = platform.GetRunningThreadCount();
    const std::size_t platformMutexes = platform.GetMutexCount();

    auto manager = std::make_unique<ThreadManager>();
    StubbornState state;
    state.mutex = manager->CreateMutex(0);
    ASSERT_NE(state.mutex, nullptr);
    Thread* thread = manager->CreateThread(&StubbornRoutine, nullptr, &state, ThreadManager::GetPriorityLevel(2), false);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor(state.started));

    Stopwatch watch;
    watch.Start();
    manager.reset();  // waits about 500 ms, then gives up on the thread
    const double waited = watch.GetElapsed();
    EXPECT_GE(waited, 400.0);  // 500 sleeps of at least 1 ms: a slow machine only adds
    // A wait without end, not a slow one: the give-up took 0.6 s under
    // AddressSanitizer.
    EXPECT_LT(waited, 30000.0);

    // The thread and the mutex it uses now belong to the platform manager.
    EXPECT_EQ(thread->GetManager(), &platform);
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(platform.GetRunningThreadCount(), platformThreads + 1);
    EXPECT_EQ(platform.GetMutexCount(), platformMutexes + 1);
    // Still locking a live mutex: another lock comes, however long the thread waits for a
    // core (it locks every millisecond; 10 s only ends a wait that would never end).
    const int locksBefore = state.locks.load();
    Stopwatch lockWatch;
    lockWatch.Start();
    while (state.locks.load() == locksBefore && lockWatch.GetElapsed() < 10000.0) ThreadManager::Sleep(1);
    EXPECT_GT(state.locks.load(), locksBefore);

    state.release = true;
    EXPECT_TRUE(platform.WaitForThread(thread, 10000));
    EXPECT_EQ(platform.GetRunningThreadCount(), platformThreads);
}

// Threads that poll their stop end within the manager's shutdown wait, so none is handed to
// the platform's manager. They end about 2 ms after the stop under AddressSanitizer,
// against the 500 sleeps of at least 1 ms the manager gives them.
TEST(ThreadManager, DestructionWithCooperativeThreadsEndsThemAndHandsNothingOver) {
    ThreadManager& platform = PAL::GetPlatformThreadManager();
    const std::size_t platformThreads = platform.GetRunningThreadCount();
    PollingState state;
    {
        ThreadManager manager;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(manager.CreateThread(&PollingRoutine, &MarkCleanup, &state, 0, true), nullptr);
        }
        manager.CreateMutex(0);
        manager.CreateReadWriteLock();
        manager.CreateCondition();
    }
    EXPECT_EQ(platform.GetRunningThreadCount(), platformThreads);
    EXPECT_TRUE(state.cleanedUp.load());
}

TEST(ThreadManager, ReleasedRecordsAreFreedWhenTheirThreadEnds) {
    ThreadManager manager;
    PollingState state;
    Thread* thread = manager.CreateThread(&PollingRoutine, nullptr, &state, 0, true);
    ASSERT_NE(thread, nullptr);
    manager.StopThread(thread, false);
    manager.ReleaseThread(thread);  // AddressSanitizer reports a leak or a double free otherwise
    Stopwatch watch;
    watch.Start();
    // The thread ends about 3 ms after its stop under AddressSanitizer: 10 s holds
    // at a third of the speed.
    while (manager.GetRunningThreadCount() != 0 && watch.GetElapsed() < 10000.0) ThreadManager::Sleep(1);
    EXPECT_EQ(manager.GetRunningThreadCount(), 0u);
}

TEST(ThreadManager, NullHandlesFailWithoutBlocking) {
    ThreadManager manager;
    EXPECT_FALSE(manager.LockMutex(nullptr));
    EXPECT_FALSE(manager.UnlockMutex(nullptr));
    EXPECT_FALSE(manager.ReadLock(nullptr));
    EXPECT_FALSE(manager.WriteLock(nullptr));
    EXPECT_FALSE(manager.TryWriteLock(nullptr));
    EXPECT_FALSE(manager.UnlockReadWriteLock(nullptr));
    EXPECT_FALSE(manager.SignalCondition(nullptr, true));
    PAL::Mutex* mutex = manager.CreateMutex(0);
    EXPECT_FALSE(manager.WaitCondition(nullptr, mutex));
    EXPECT_EQ(manager.CreateThread(nullptr, nullptr, nullptr, 0, true), nullptr);
    manager.DestroyMutex(nullptr);
    manager.DestroyReadWriteLock(nullptr);
    manager.DestroyCondition(nullptr);
    EXPECT_EQ(manager.GetMutexCount(), 1u);
}

TEST(ThreadManager, LocksAndTheirDestruction) {
    ThreadManager manager;
    PAL::Mutex* mutex = manager.CreateMutex(0);
    PAL::ReadWriteLock* lock = manager.CreateReadWriteLock();
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(lock, nullptr);

    EXPECT_TRUE(manager.LockMutex(mutex));
    EXPECT_FALSE(manager.TryLockMutex(mutex));
    manager.DestroyMutex(mutex);  // still held by the caller: destroyable
    EXPECT_EQ(manager.GetMutexCount(), 0u);

    EXPECT_TRUE(manager.ReadLock(lock));
    EXPECT_TRUE(manager.ReadLock(lock));  // readers share
    EXPECT_FALSE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockReadWriteLock(lock));
    EXPECT_TRUE(manager.UnlockReadWriteLock(lock));
    EXPECT_TRUE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockReadWriteLock(lock));
    EXPECT_TRUE(manager.WriteLock(lock));
    manager.DestroyReadWriteLock(lock);
    EXPECT_EQ(manager.GetReadWriteLockCount(), 0u);

    PAL::Mutex* recursive = manager.CreateMutex(1);
    EXPECT_TRUE(manager.LockMutex(recursive));
    EXPECT_TRUE(manager.LockMutex(recursive));
    EXPECT_TRUE(manager.UnlockMutex(recursive));
    EXPECT_TRUE(manager.UnlockMutex(recursive));
    EXPECT_TRUE(manager.LockMutex(recursive));
    EXPECT_TRUE(manager.LockMutex(recursive));
    manager.DestroyMutex(recursive);  // both levels of the caller's hold are let go
    EXPECT_EQ(manager.GetMutexCount(), 0u);
}

TEST(ThreadManager, OnlyTheHolderUnlocks) {
    ThreadManager manager;
    PAL::Mutex* mutex = manager.CreateMutex(0);
    PAL::ReadWriteLock* lock = manager.CreateReadWriteLock();
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        manager.LockMutex(mutex);
        manager.WriteLock(lock);
        held = true;
        while (!release.load()) std::this_thread::yield();
        EXPECT_TRUE(manager.UnlockReadWriteLock(lock));
        EXPECT_TRUE(manager.UnlockMutex(mutex));
    });
    while (!held.load()) std::this_thread::yield();
    EXPECT_FALSE(manager.UnlockMutex(mutex));
    EXPECT_FALSE(manager.TryLockMutex(mutex));  // still the holder's
    EXPECT_FALSE(manager.UnlockReadWriteLock(lock));
    EXPECT_FALSE(manager.TryWriteLock(lock));
    release = true;
    holder.join();
    EXPECT_TRUE(manager.TryLockMutex(mutex));
    EXPECT_TRUE(manager.UnlockMutex(mutex));
}

// Destroying a lock another thread holds must not pull it from under that thread, whose
// unlock would then touch a destroyed object in freed memory. A holder that lets go within
// the shutdown wait is waited for; one that keeps holding leaves the object alive, unlisted.
// The short hold is 50 ms of the 500 ms wait: the holder's few steps after its sleep took
// less than a millisecond under AddressSanitizer, so it lets go well inside the wait at a
// third of the speed. The long hold lasts until the destroy has returned, so it outlasts
// the wait at any speed.
TEST(ThreadManager, DestroyNeverTakesALockFromAnotherThread) {
    enum class Hold { Mutex, Read, Write };
    constexpr int kUntilDestroyed = -1;
    struct Case {
        Hold hold;
        int holdMilliseconds;
        bool destroyedAfterRelease;
    };
    const Case cases[] = {
        {Hold::Mutex, 50, true},
        {Hold::Read, 50, true},
        {Hold::Write, 50, true},
        {Hold::Mutex, kUntilDestroyed, false},
        {Hold::Read, kUntilDestroyed, false},
        {Hold::Write, kUntilDestroyed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << static_cast<int>(c.hold) << " for " << c.holdMilliseconds);
        ThreadManager manager;
        PAL::Mutex* mutex = manager.CreateMutex(0);
        PAL::ReadWriteLock* lock = manager.CreateReadWriteLock();
        std::atomic<bool> held{false};
        std::atomic<bool> destroyed{false};
        std::atomic<bool> released{false};
        std::thread holder([&] {
            if (c.hold == Hold::Mutex) manager.LockMutex(mutex);
            if (c.hold == Hold::Read) manager.ReadLock(lock);
            if (c.hold == Hold::Write) manager.WriteLock(lock);
            held = true;
            if (c.holdMilliseconds == kUntilDestroyed) {
                while (!destroyed.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMilliseconds));
            }
            released = true;
            EXPECT_TRUE(c.hold == Hold::Mutex ? manager.UnlockMutex(mutex) : manager.UnlockReadWriteLock(lock));
        });
        while (!held.load()) std::this_thread::yield();
        if (c.hold == Hold::Mutex) {
            manager.DestroyMutex(mutex);
            EXPECT_EQ(manager.GetMutexCount(), 0u);
        } else {
            manager.DestroyReadWriteLock(lock);
            EXPECT_EQ(manager.GetReadWriteLockCount(), 0u);
        }
        EXPECT_EQ(released.load(), c.destroyedAfterRelease);
        destroyed = true;
        holder.join();
    }
}

struct Handshake {
    ThreadManager* manager;
    PAL::Mutex* mutex;
    PAL::Condition* condition;
    bool ready = false;
    bool answered = false;
};

void Answer(Thread* thread) {
    Handshake* h = static_cast<Handshake*>(thread->GetData());
    h->manager->LockMutex(h->mutex);
    while (!h->ready) h->manager->WaitCondition(h->condition, h->mutex);
    h->answered = true;
    h->manager->SignalCondition(h->condition, true);
    h->manager->UnlockMutex(h->mutex);
}

TEST(ThreadManager, ConditionsWakeWaiters) {
    ThreadManager manager;
    Handshake h{&manager, manager.CreateMutex(0), manager.CreateCondition()};
    ASSERT_NE(h.condition, nullptr);
    Thread* thread = manager.CreateThread(&Answer, nullptr, &h, 0, true);
    ASSERT_NE(thread, nullptr);

    manager.LockMutex(h.mutex);
    h.ready = true;
    manager.SignalCondition(h.condition, false);
    // The answer takes a few ms under AddressSanitizer; 10 s ends only a wait that
    // would never end.
    bool timedOut = false;
    while (!h.answered && !timedOut) timedOut = !manager.TimedWaitCondition(h.condition, h.mutex, 10000) && !h.answered;
    manager.UnlockMutex(h.mutex);
    EXPECT_TRUE(h.answered);
    EXPECT_TRUE(manager.WaitForThread(thread, 10000));

    // A timed wait nobody signals comes back false.
    manager.LockMutex(h.mutex);
    EXPECT_FALSE(manager.TimedWaitCondition(h.condition, h.mutex, 5));
    manager.UnlockMutex(h.mutex);
    manager.DestroyCondition(h.condition);
    EXPECT_EQ(manager.GetConditionCount(), 0u);
}

TEST(ThreadManager, EngineObjectsAndStringsFromManyThreadsUnderTheAllocatorMutex) {
    Core::CoreScope core;
    ThreadManager manager;
    struct Work {
        std::atomic<int> finished{0};
    } work;
    auto routine = [](Thread* thread) {
        for (int i = 0; i < 2000; ++i) {
            Core::Object* object = Core::Object::Create();
            Core::String text("a string too long to be kept in place");
            text += 'x';
            delete object;
        }
        ++static_cast<Work*>(thread->GetData())->finished;
    };
    for (int i = 0; i < 4; ++i) ASSERT_NE(manager.CreateThread(routine, nullptr, &work, 0, true), nullptr);
    // The four threads finish in 50 ms under AddressSanitizer: 20 s holds at a third
    // of the speed with the threads sharing two cores.
    Stopwatch watch;
    watch.Start();
    while (work.finished.load() < 4 && watch.GetElapsed() < 20000.0) ThreadManager::Sleep(1);
    EXPECT_EQ(work.finished.load(), 4);
}

} // namespace
