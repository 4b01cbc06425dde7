// PAL::ThreadManager over POSIX threads.
#include "core/ThreadManager.h"

#include "core/Memory.h"
#include "core/Stopwatch.h"

#include <sched.h>

#include <cerrno>
#include <ctime>

namespace PAL {

namespace {

// Guards the thread lists of every manager and the records' manager field. It is
// static and never destroyed, so a thread ending after its manager is gone still
// has a valid mutex to take.
pthread_mutex_t g_ThreadLists = PTHREAD_MUTEX_INITIALIZER;

struct ListGuard {
    ListGuard() { pthread_mutex_lock(&g_ThreadLists); }
    ~ListGuard() { pthread_mutex_unlock(&g_ThreadLists); }
};

// The platform's manager while it exists (null before it is built and once destroyed).
ThreadManager* g_Platform = nullptr;
bool g_PlatformGone = false;

// Synchronisation objects of managers that were destroyed while a thread still ran,
// after the platform manager itself is gone: they stay alive until the process ends.
struct Orphans {
    std::list<Mutex> mutexes;
    std::list<ReadWriteLock> readWriteLocks;
    std::list<Condition> conditions;
};
Orphans* g_Orphans = nullptr;

int g_PriorityLevels[5];
pthread_once_t g_PriorityOnce = PTHREAD_ONCE_INIT;

void ComputePriorityLevels() {
    // Integer division rounds toward zero, as the levels are defined.
    const int low = sched_get_priority_min(SCHED_OTHER);
    const int high = sched_get_priority_max(SCHED_OTHER);
    const int mid = (low + high) / 2;
    g_PriorityLevels[0] = low;
    g_PriorityLevels[1] = low + (mid - low) / 2;
    g_PriorityLevels[2] = mid;
    g_PriorityLevels[3] = mid + (high - mid) / 2;
    g_PriorityLevels[4] = high;
}

int ClampPriority(int priority) {
    const int low = sched_get_priority_min(SCHED_OTHER);
    const int high = sched_get_priority_max(SCHED_OTHER);
    return priority < low ? low : (priority > high ? high : priority);
}

void SleepMilliseconds(unsigned milliseconds) {
    timespec request{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&request, &request) != 0 && errno == EINTR) {
    }
}

void DestroyMutexObject(Mutex& mutex) {
    // The try-lock and unlock make a mutex still held by the caller destroyable.
    pthread_mutex_trylock(&mutex);
    pthread_mutex_unlock(&mutex);
    pthread_mutex_destroy(&mutex);
}

void DestroyReadWriteLockObject(ReadWriteLock& lock) {
    if (pthread_rwlock_trywrlock(&lock) == 0) pthread_rwlock_unlock(&lock);
    pthread_rwlock_destroy(&lock);
}

void DestroyConditionObject(Condition& condition) {
    pthread_cond_broadcast(&condition);
    pthread_cond_destroy(&condition);
}

template <class T>
typename std::list<T>::iterator FindEntry(std::list<T>& list, const T* handle) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (&*it == handle) return it;
    }
    return list.end();
}

} // namespace

// ---- records ----------------------------------------------------------------------

bool Thread::IsRunning() {
    if (!m_StopRequested.load() && m_Manager.load() != nullptr) return true;
    m_Status = -1;
    return false;
}

// ---- construction -----------------------------------------------------------------

ThreadManager::ThreadManager() : m_MainThread(pthread_self()) {
    pthread_once(&g_PriorityOnce, &ComputePriorityLevels);
}

ThreadManager::~ThreadManager() {
    m_ShuttingDown = true;
    StopAllThreads(false);  // waits, then hands survivors over

    if (m_HadSurvivors) {
        // A thread still running may use any of these: keep them all alive.
        ThreadManager* heir = g_Platform != this ? g_Platform : nullptr;
        if (heir != nullptr) {
            heir->m_Mutexes.splice(heir->m_Mutexes.end(), m_Mutexes);
            heir->m_ReadWriteLocks.splice(heir->m_ReadWriteLocks.end(), m_ReadWriteLocks);
            heir->m_Conditions.splice(heir->m_Conditions.end(), m_Conditions);
        } else {
            if (g_Orphans == nullptr) g_Orphans = new ("PAL_ThreadManager", 0) Orphans();
            g_Orphans->mutexes.splice(g_Orphans->mutexes.end(), m_Mutexes);
            g_Orphans->readWriteLocks.splice(g_Orphans->readWriteLocks.end(), m_ReadWriteLocks);
            g_Orphans->conditions.splice(g_Orphans->conditions.end(), m_Conditions);
        }
    } else {
        for (Mutex& mutex : m_Mutexes) DestroyMutexObject(mutex);
        for (ReadWriteLock& lock : m_ReadWriteLocks) DestroyReadWriteLockObject(lock);
        for (Condition& condition : m_Conditions) DestroyConditionObject(condition);
    }
    if (g_Platform == this) {
        g_Platform = nullptr;
        g_PlatformGone = true;
    }
}

int ThreadManager::GetPriorityLevel(int level) {
    pthread_once(&g_PriorityOnce, &ComputePriorityLevels);
    if (level < 0) level = 0;
    if (level > 4) level = 4;
    return g_PriorityLevels[level];
}

// ---- threads ----------------------------------------------------------------------

Thread* ThreadManager::CreateThread(ThreadRoutine routine, ThreadRoutine cleanup, void* data, int priority,
                                    bool inheritScheduling) {
    if (routine == nullptr) return nullptr;
    Thread* record = new ("PAL_ThreadManager", 187) Thread();
    record->m_Routine = routine;
    record->m_Cleanup = cleanup;
    record->m_Data = data;
    record->m_Manager = this;

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete record;
        return nullptr;
    }
    bool ok = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0;
    if (ok && inheritScheduling) {
        ok = pthread_attr_setinheritsched(&attributes, PTHREAD_INHERIT_SCHED) == 0;
    } else if (ok) {
        // The normal time-sharing policy only: never real-time scheduling.
        sched_param parameter{};
        parameter.sched_priority = ClampPriority(priority);
        ok = pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED) == 0 &&
             pthread_attr_setschedpolicy(&attributes, SCHED_OTHER) == 0 &&
             pthread_attr_setschedparam(&attributes, &parameter) == 0;
    }
    if (!ok) {
        pthread_attr_destroy(&attributes);
        delete record;
        return nullptr;
    }

    {
        ListGuard guard;
        m_Threads.push_back(record);
        pthread_t handle;
        if (pthread_create(&handle, &attributes, &ThreadManager::ThreadEntry, record) == 0) {
            record->m_Handle = handle;
        } else {
            m_Threads.pop_back();
            delete record;
            record = nullptr;
        }
    }
    pthread_attr_destroy(&attributes);
    return record;
}

void* ThreadManager::ThreadEntry(void* argument) {
    Thread* record = static_cast<Thread*>(argument);
    record->m_Routine(record);
    if (record->m_Cleanup != nullptr) record->m_Cleanup(record);

    bool freeRecord = false;
    {
        ListGuard guard;
        record->m_Ended = true;
        ThreadManager* manager = record->m_Manager.load();
        // Nobody can reach the record any more once its creator released it or the
        // last manager that could list it is gone.
        if (manager == nullptr) {
            freeRecord = true;
        } else if (record->m_Released) {
            manager->m_Threads.remove(record);
            freeRecord = true;
        }
    }
    if (freeRecord) delete record;
    return nullptr;
}

bool ThreadManager::Sleep(unsigned milliseconds, Thread* thread) {
    if (thread == nullptr || milliseconds == 0) {
        if (milliseconds == 0) {
            sched_yield();
        } else {
            SleepMilliseconds(milliseconds);
        }
        return true;
    }
    Core::Stopwatch stopwatch;
    stopwatch.Start();
    while (!thread->m_StopRequested.load() && thread->m_Manager.load() != nullptr) {
        SleepMilliseconds(1);
        if (stopwatch.GetElapsed() >= static_cast<double>(milliseconds)) return true;
    }
    thread->m_Status = -1;
    return false;
}

void ThreadManager::StopThread(Thread* thread, bool lowerPriority) {
    if (thread == nullptr) return;
    ListGuard guard;
    thread->m_StopRequested = true;
    // The handle is valid only while the thread has not ended; ending takes this lock.
    if (lowerPriority && !thread->m_Ended.load()) {
        sched_param parameter{};
        parameter.sched_priority = GetPriorityLevel(0);
        pthread_setschedparam(thread->m_Handle, SCHED_OTHER, &parameter);
    }
}

void ThreadManager::StopAllThreads(bool lowerPriority) {
    {
        ListGuard guard;
        for (Thread* thread : m_Threads) {
            thread->m_StopRequested = true;
            if (lowerPriority && !thread->m_Ended.load()) {
                sched_param parameter{};
                parameter.sched_priority = GetPriorityLevel(0);
                pthread_setschedparam(thread->m_Handle, SCHED_OTHER, &parameter);
            }
        }
    }
    if (!m_ShuttingDown) return;

    for (int i = 0; i < kShutdownWait && GetRunningThreadCount() > 0; ++i) SleepMilliseconds(1);
    HandOver();
}

void ThreadManager::HandOver() {
    ListGuard guard;
    ThreadManager* heir = g_Platform != this ? g_Platform : nullptr;
    for (Thread* thread : m_Threads) {
        if (thread->m_Ended.load()) {
            delete thread;
            continue;
        }
        m_HadSurvivors = true;
        // The thread unlists itself from the heir when it ends, never touching this
        // manager; without an heir it frees its own record.
        thread->m_Manager = heir;
        if (heir != nullptr) heir->m_Threads.push_back(thread);
    }
    m_Threads.clear();
}

bool ThreadManager::WaitForThread(Thread* thread, unsigned timeoutMilliseconds) {
    if (thread == nullptr) return true;
    Core::Stopwatch stopwatch;
    stopwatch.Start();
    while (!thread->m_Ended.load()) {
        if (stopwatch.GetElapsed() >= static_cast<double>(timeoutMilliseconds)) return false;
        SleepMilliseconds(1);
    }
    return true;
}

void ThreadManager::ReleaseThread(Thread* thread) {
    if (thread == nullptr) return;
    bool freeRecord = false;
    {
        ListGuard guard;
        if (thread->m_Ended.load()) {
            if (ThreadManager* manager = thread->m_Manager.load()) manager->m_Threads.remove(thread);
            freeRecord = true;
        } else {
            thread->m_Released = true;
        }
    }
    if (freeRecord) delete thread;
}

std::size_t ThreadManager::GetRunningThreadCount() const {
    ListGuard guard;
    std::size_t count = 0;
    for (const Thread* thread : m_Threads) {
        if (!thread->m_Ended.load()) ++count;
    }
    return count;
}

// ---- mutexes ----------------------------------------------------------------------

Mutex* ThreadManager::CreateMutex(int kind) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return nullptr;
    const int type = kind == 1 ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL;
    Mutex* result = nullptr;
    if (pthread_mutexattr_settype(&attributes, type) == 0) {
        m_Mutexes.emplace_back();
        if (pthread_mutex_init(&m_Mutexes.back(), &attributes) == 0) {
            result = &m_Mutexes.back();
        } else {
            m_Mutexes.pop_back();
        }
    }
    pthread_mutexattr_destroy(&attributes);
    return result;
}

void ThreadManager::DestroyMutex(Mutex* mutex) {
    auto entry = FindEntry(m_Mutexes, mutex);
    if (entry == m_Mutexes.end()) return;
    DestroyMutexObject(*entry);
    m_Mutexes.erase(entry);
}

bool ThreadManager::LockMutex(Mutex* mutex) { return mutex != nullptr && pthread_mutex_lock(mutex) == 0; }

bool ThreadManager::TryLockMutex(Mutex* mutex) { return mutex != nullptr && pthread_mutex_trylock(mutex) == 0; }

bool ThreadManager::UnlockMutex(Mutex* mutex) { return mutex != nullptr && pthread_mutex_unlock(mutex) == 0; }

// ---- read-write locks -------------------------------------------------------------

ReadWriteLock* ThreadManager::CreateReadWriteLock() {
    m_ReadWriteLocks.emplace_back();
    if (pthread_rwlock_init(&m_ReadWriteLocks.back(), nullptr) != 0) {
        m_ReadWriteLocks.pop_back();
        return nullptr;
    }
    return &m_ReadWriteLocks.back();
}

void ThreadManager::DestroyReadWriteLock(ReadWriteLock* lock) {
    auto entry = FindEntry(m_ReadWriteLocks, lock);
    if (entry == m_ReadWriteLocks.end()) return;
    DestroyReadWriteLockObject(*entry);
    m_ReadWriteLocks.erase(entry);
}

bool ThreadManager::ReadLock(ReadWriteLock* lock) { return lock != nullptr && pthread_rwlock_rdlock(lock) == 0; }

bool ThreadManager::WriteLock(ReadWriteLock* lock) { return lock != nullptr && pthread_rwlock_wrlock(lock) == 0; }

bool ThreadManager::TryWriteLock(ReadWriteLock* lock) {
    return lock != nullptr && pthread_rwlock_trywrlock(lock) == 0;
}

bool ThreadManager::UnlockReadWriteLock(ReadWriteLock* lock) {
    return lock != nullptr && pthread_rwlock_unlock(lock) == 0;
}

// ---- conditions -------------------------------------------------------------------

Condition* ThreadManager::CreateCondition() {
    m_Conditions.emplace_back();
    if (pthread_cond_init(&m_Conditions.back(), nullptr) != 0) {
        m_Conditions.pop_back();
        return nullptr;
    }
    return &m_Conditions.back();
}

void ThreadManager::DestroyCondition(Condition* condition) {
    auto entry = FindEntry(m_Conditions, condition);
    if (entry == m_Conditions.end()) return;
    DestroyConditionObject(*entry);
    m_Conditions.erase(entry);
}

bool ThreadManager::SignalCondition(Condition* condition, bool broadcast) {
    if (condition == nullptr) return false;
    return (broadcast ? pthread_cond_broadcast(condition) : pthread_cond_signal(condition)) == 0;
}

bool ThreadManager::WaitCondition(Condition* condition, Mutex* mutex) {
    if (condition == nullptr || mutex == nullptr) return false;
    return pthread_cond_wait(condition, mutex) == 0;
}

bool ThreadManager::TimedWaitCondition(Condition* condition, Mutex* mutex, unsigned milliseconds) {
    if (condition == nullptr || mutex == nullptr) return false;
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return pthread_cond_timedwait(condition, mutex, &deadline) == 0;
}

// ---- the process-wide managers ----------------------------------------------------

ThreadManager& GetPlatformThreadManager() {
    static ThreadManager manager;
    if (g_Platform == nullptr && !g_PlatformGone) g_Platform = &manager;
    return manager;
}

ThreadManager& GetCoreThreadManager() {
    // The platform's manager is built first, so it is destroyed last and can take
    // over threads that outlive the core's.
    GetPlatformThreadManager();
    static ThreadManager manager;
    return manager;
}

namespace {
// Both managers exist before the entry point runs.
const bool g_ManagersBuilt = (GetCoreThreadManager(), true);
} // namespace

} // namespace PAL
