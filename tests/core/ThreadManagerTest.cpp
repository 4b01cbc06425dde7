// Threads, stop requests, the bounded shutdown wait and the synchronisation objects.
#include "core/Clock.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/ThreadManager.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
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

// Bounds the waits for another thread to start or to finish a few lines of work (about
// 1 ms under AddressSanitizer): only a wait that would never end reaches it.
constexpr unsigned kDeadlineMilliseconds = 30000;

bool WaitFor(const std::atomic<bool>& flag) {
    Stopwatch watch;
    watch.Start();
    while (!flag.load()) {
        if (watch.GetElapsed() > kDeadlineMilliseconds) return false;
        ThreadManager::Sleep(1);
    }
    return true;
}

// A manager's shutdown wait, and a destroy's wait for a lock another thread holds, last at
// least this long before they give up; the margin only allows for a deadline kept on
// another clock than the stopwatch's.
constexpr double kGivesUpAfter = 0.9 * ThreadManager::kShutdownWait;

pid_t CallingThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// A thread of this process as the kernel shows it: 'S' while it sleeps in a wait (for a
// contended lock among others), 'R' while it runs or waits for a core.
char ThreadState(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state follows the command name, which is in parentheses and may hold any byte.
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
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
        ASSERT_TRUE(manager.WaitForThread(thread, kDeadlineMilliseconds));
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
};

// Ten times the test's deadline: a sleep that ignored the stop is still asleep when the wait
// for it gives up.
constexpr unsigned kLongerThanAnyWait = 10 * kDeadlineMilliseconds;

void SleepAfterStop(Thread* thread) {
    SleepProbe* probe = static_cast<SleepProbe*>(thread->GetData());
    while (!probe->go.load()) ThreadManager::Sleep(1);
    probe->zeroResult = ThreadManager::Sleep(0, thread);  // yields, no polling
    probe->longResult = ThreadManager::Sleep(kLongerThanAnyWait, thread);
    probe->done = true;
}

TEST(ThreadManager, SleepWithAStopAlreadyRequestedReturnsFalseAtOnce) {
    ThreadManager manager;
    // Freed only once the thread is done with it: a sleep that ignored the stop outlives the test.
    auto probe = std::make_unique<SleepProbe>();
    Thread* thread =
        manager.CreateThread(&SleepAfterStop, nullptr, probe.get(), ThreadManager::GetPriorityLevel(2), true);
    ASSERT_NE(thread, nullptr);
    manager.StopThread(thread, false);
    probe->go = true;
    if (!WaitFor(probe->done)) {
        static_cast<void>(probe.release());
        FAIL() << "a sleep with its stop requested did not return";
    }
    EXPECT_TRUE(probe->zeroResult);
    EXPECT_FALSE(probe->longResult);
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
    // core (it locks every millisecond).
    const int locksBefore = state.locks.load();
    Stopwatch lockWatch;
    lockWatch.Start();
    while (state.locks.load() == locksBefore && lockWatch.GetElapsed() < kDeadlineMilliseconds) {
        ThreadManager::Sleep(1);
    }
    EXPECT_GT(state.locks.load(), locksBefore);

    state.release = true;
    EXPECT_TRUE(platform.WaitForThread(thread, kDeadlineMilliseconds));
    EXPECT_EQ(platform.GetRunningThreadCount(), platformThreads);
}

// Threads that poll their stop end within the manager's shutdown wait, so none is handed to
// the platform's manager. They end about 2 ms after the stop under AddressSanitizer,
// against the 500 sleeps of at least 1 ms the manager gives them. A thread left without a
// core for that whole wait is handed over rightly: that try is made again.
TEST(ThreadManager, DestructionWithCooperativeThreadsEndsThemAndHandsNothingOver) {
    ThreadManager& platform = PAL::GetPlatformThreadManager();
    const std::size_t platformThreads = platform.GetRunningThreadCount();
    PollingState state;
    Stopwatch tries;
    tries.Start();
    for (;;) {
        Stopwatch watch;
        watch.Start();
        {
            ThreadManager manager;
            for (int i = 0; i < 3; ++i) {
                ASSERT_NE(manager.CreateThread(&PollingRoutine, &MarkCleanup, &state, 0, true), nullptr);
            }
            manager.CreateMutex(0);
            manager.CreateReadWriteLock();
            manager.CreateCondition();
        }
        const double waited = watch.GetElapsed();
        if (platform.GetRunningThreadCount() == platformThreads) break;
        // Stopped, the handed-over threads end; they use the state until then.
        Stopwatch ending;
        ending.Start();
        while (platform.GetRunningThreadCount() != platformThreads && ending.GetElapsed() < kDeadlineMilliseconds) {
            ThreadManager::Sleep(1);
        }
        ASSERT_EQ(platform.GetRunningThreadCount(), platformThreads) << "stopped threads never ended";
        ASSERT_GE(waited, kGivesUpAfter) << "threads handed over before the shutdown wait was over";
        ASSERT_LT(tries.GetElapsed(), kDeadlineMilliseconds) << "a thread outlived the shutdown wait at every try";
    }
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
    // The thread ends about 3 ms after its stop under AddressSanitizer.
    while (manager.GetRunningThreadCount() != 0 && watch.GetElapsed() < kDeadlineMilliseconds) ThreadManager::Sleep(1);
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
// The holder that lets go does so only once the destroying thread sleeps inside the destroy,
// so a destroy that returns before the release never waited; the other holder keeps the
// lock until the destroy has returned.
TEST(ThreadManager, DestroyNeverTakesALockFromAnotherThread) {
    enum class Hold { Mutex, Read, Write };
    struct Case {
        Hold hold;
        bool letGoDuringTheDestroy;
    };
    const Case cases[] = {
        {Hold::Mutex, true},  {Hold::Read, true},  {Hold::Write, true},
        {Hold::Mutex, false}, {Hold::Read, false}, {Hold::Write, false},
    };
    const pid_t destroyer = CallingThreadId();
    ASSERT_EQ(ThreadState(destroyer), 'R');  // the kernel shows the threads' states
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << static_cast<int>(c.hold)
                                        << (c.letGoDuringTheDestroy ? ", let go during the destroy" : ", kept"));
        // A holder left without a core for the whole shutdown wait lets go after the destroy
        // has given up, which shows nothing either way: that try is made again.
        Stopwatch tries;
        tries.Start();
        for (;;) {
            ThreadManager manager;
            PAL::Mutex* mutex = manager.CreateMutex(0);
            PAL::ReadWriteLock* lock = manager.CreateReadWriteLock();
            std::atomic<bool> held{false};
            std::atomic<bool> destroying{false};
            std::atomic<bool> destroyed{false};
            std::atomic<bool> released{false};
            std::thread holder([&] {
                if (c.hold == Hold::Mutex) manager.LockMutex(mutex);
                if (c.hold == Hold::Read) manager.ReadLock(lock);
                if (c.hold == Hold::Write) manager.WriteLock(lock);
                held = true;
                // Once the destroy has begun, nothing but its wait for this lock puts the
                // destroying thread to sleep.
                while (!destroyed.load() &&
                       !(c.letGoDuringTheDestroy && destroying.load() && ThreadState(destroyer) == 'S')) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                released = true;
                EXPECT_TRUE(c.hold == Hold::Mutex ? manager.UnlockMutex(mutex) : manager.UnlockReadWriteLock(lock));
            });
            while (!held.load()) std::this_thread::yield();
            Stopwatch watch;
            watch.Start();
            destroying = true;
            if (c.hold == Hold::Mutex) {
                manager.DestroyMutex(mutex);
                EXPECT_EQ(manager.GetMutexCount(), 0u);
            } else {
                manager.DestroyReadWriteLock(lock);
                EXPECT_EQ(manager.GetReadWriteLockCount(), 0u);
            }
            const double waited = watch.GetElapsed();
            const bool releasedFirst = released.load();
            destroyed = true;
            holder.join();
            const bool holderStarved = c.letGoDuringTheDestroy && !releasedFirst && waited >= kGivesUpAfter;
            if (holderStarved && tries.GetElapsed() < kDeadlineMilliseconds) continue;
            EXPECT_EQ(releasedFirst, c.letGoDuringTheDestroy);
            if (!releasedFirst) {
                EXPECT_GE(waited, kGivesUpAfter);
            }
            break;
        }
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
    // The answer takes a few ms under AddressSanitizer.
    bool timedOut = false;
    while (!h.answered && !timedOut) {
        timedOut = !manager.TimedWaitCondition(h.condition, h.mutex, kDeadlineMilliseconds) && !h.answered;
    }
    manager.UnlockMutex(h.mutex);
    EXPECT_TRUE(h.answered);
    EXPECT_TRUE(manager.WaitForThread(thread, kDeadlineMilliseconds));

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
    // The four threads finish in 50 ms under AddressSanitizer.
    Stopwatch watch;
    watch.Start();
    while (work.finished.load() < 4 && watch.GetElapsed() < kDeadlineMilliseconds) ThreadManager::Sleep(1);
    EXPECT_EQ(work.finished.load(), 4);
}

} // namespace
