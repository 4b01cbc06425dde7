// Threads, mutexes, read-write locks and conditions over POSIX threads. A manager
// keeps what it made, so at its destruction it can stop its threads, wait for them a
// bounded time and destroy every synchronisation object no live thread can still use.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <list>

namespace PAL {

class ThreadManager;
class Thread;

using ThreadRoutine = void (*)(Thread* thread);
using Mutex = pthread_mutex_t;
using ReadWriteLock = pthread_rwlock_t;
using Condition = pthread_cond_t;

// A manager's list entries for its mutexes and read-write locks. The handle callers get is
// the pthread object at the start of its entry; the owner beside it (the calling thread's
// mark, null while no thread holds it exclusively) is what lets a destroy release a lock
// its caller still holds, and never one another thread holds.
struct MutexEntry {
    Mutex mutex;
    std::atomic<const void*> owner{nullptr};
    int depth = 0;  // the owner's lock count (above 1 only for a recursive mutex)
};

struct ReadWriteLockEntry {
    ReadWriteLock lock;
    std::atomic<const void*> writer{nullptr};
};

// One record per thread, owned by the manager that lists it (never freed by the
// thread while a manager may touch it), so stopping a thread that already ended is safe.
class Thread {
public:
    void* GetData() const { return m_Data; }
    // Polled by the routine: true while no stop is requested and a manager lists the
    // record; otherwise sets the status to -1 and returns false.
    bool IsRunning();
    bool IsStopRequested() const { return m_StopRequested.load(); }
    // 0 at creation, -1 once the thread has seen its stop request.
    int GetStatus() const { return m_Status.load(); }
    // True once the routine and the cleanup have returned.
    bool HasEnded() const { return m_Ended.load(); }
    ThreadManager* GetManager() const { return m_Manager.load(); }

private:
    friend class ThreadManager;
    Thread() = default;

    pthread_t m_Handle{};
    ThreadRoutine m_Routine = nullptr;
    ThreadRoutine m_Cleanup = nullptr;
    void* m_Data = nullptr;
    std::atomic<ThreadManager*> m_Manager{nullptr};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<int> m_Status{0};
    std::atomic<bool> m_Ended{false};
    bool m_Released = false;  // the creator gave its handle back (ReleaseThread)
};

class ThreadManager {
public:
    // Number of 1 ms sleeps that destruction waits at most for threads to end.
    static constexpr int kShutdownWait = 500;

    ThreadManager();
    ~ThreadManager();
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // The priority value of level 0 (lowest) to 4 (highest). On Linux's normal
    // scheduler all five are the same value; threads never get real-time scheduling.
    static int GetPriorityLevel(int level);

    // A detached thread running routine(record), then cleanup(record) when not null.
    // With inheritScheduling the priority argument is ignored. Null on failure.
    Thread* CreateThread(ThreadRoutine routine, ThreadRoutine cleanup, void* data, int priority,
                         bool inheritScheduling);
    // Without a record, or for 0 ms (which yields the processor), a plain sleep returning
    // true. With a record it sleeps in 1 ms steps and returns false as soon as a stop is
    // requested (status -1), true once the time has passed.
    static bool Sleep(unsigned milliseconds, Thread* thread = nullptr);
    // Requests a stop (and the lowest priority when asked). Null is ignored; a record
    // whose thread already ended is fine.
    void StopThread(Thread* thread, bool lowerPriority = false);
    void StopAllThreads(bool lowerPriority = false);
    // Waits up to the given time for the thread to end; true when it has.
    bool WaitForThread(Thread* thread, unsigned timeoutMilliseconds);
    // The creator gives its record back: it is freed once the thread has ended. The
    // pointer must not be used afterwards.
    void ReleaseThread(Thread* thread);
    // Threads of this manager that have not ended yet.
    std::size_t GetRunningThreadCount() const;

    // kind 0 is a plain non-recursive mutex (every engine caller), 1 recursive.
    Mutex* CreateMutex(int kind = 0);
    // A mutex the caller holds is released first. One another thread holds is waited for
    // up to the shutdown wait, then, still held, kept alive unlisted and never destroyed.
    void DestroyMutex(Mutex* mutex);
    bool LockMutex(Mutex* mutex);
    bool TryLockMutex(Mutex* mutex);
    // False, changing nothing, when the caller does not hold the mutex.
    bool UnlockMutex(Mutex* mutex);

    ReadWriteLock* CreateReadWriteLock();
    // As DestroyMutex: the caller's write lock is released first; a lock held by readers
    // (the caller included) or by another writer is waited for, or kept alive.
    void DestroyReadWriteLock(ReadWriteLock* lock);
    bool ReadLock(ReadWriteLock* lock);
    bool WriteLock(ReadWriteLock* lock);
    bool TryWriteLock(ReadWriteLock* lock);
    // False, changing nothing, when another thread holds the write lock.
    bool UnlockReadWriteLock(ReadWriteLock* lock);

    Condition* CreateCondition();
    void DestroyCondition(Condition* condition);
    bool SignalCondition(Condition* condition, bool broadcast);
    // False without waiting when the caller does not hold the mutex.
    bool WaitCondition(Condition* condition, Mutex* mutex);
    // False on time-out as well.
    bool TimedWaitCondition(Condition* condition, Mutex* mutex, unsigned milliseconds);

    std::size_t GetMutexCount() const { return m_Mutexes.size(); }
    std::size_t GetReadWriteLockCount() const { return m_ReadWriteLocks.size(); }
    std::size_t GetConditionCount() const { return m_Conditions.size(); }

private:
    static void* ThreadEntry(void* record);
    void HandOver();

    std::list<Thread*> m_Threads;  // guarded by the process-wide thread-list mutex
    // The handle given to callers is the address of the object inside its list entry;
    // list entries never move, also when handed to another manager.
    std::list<MutexEntry> m_Mutexes;
    std::list<ReadWriteLockEntry> m_ReadWriteLocks;
    std::list<Condition> m_Conditions;
    bool m_ShuttingDown = false;
    bool m_HadSurvivors = false;  // a thread outlived the shutdown wait
};

// The two process-wide managers, built before the entry point and destroyed at exit:
// the core's and the platform's, which outlives it and takes over threads still running
// when another manager is destroyed.
ThreadManager& GetCoreThreadManager();
ThreadManager& GetPlatformThreadManager();

} // namespace PAL
