// PAL::ThreadManager over POSIX threads.
#include "core/ThreadManager.h"

#include "core/Memory.h"
#include "core/Stopwatch.h"

#include <sched.h>

#include <cerrno>
#include <ctime>
#include <type_traits>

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

// Synchronisation objects that may still be in use and so are never destroyed: those of
// managers destroyed while a thread still ran, after the platform manager itself is gone,
// and those a destroy found held by another thread. They stay alive until the process ends.
struct Orphans {
    std::list<MutexEntry> mutexes;
    std::list<ReadWriteLockEntry> readWriteLocks;
    std::list<Condition> conditions;
};
Orphans* g_Orphans = nullptr;

// Call under the thread-list mutex.
Orphans& GetOrphans() {
    if (g_Orphans == nullptr) g_Orphans = new ("PAL_ThreadManager", 0) Orphans();
    return *g_Orphans;
}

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

// The calling thread as a lock's owner: the address of a byte each thread has its own of.
thread_local char t_OwnerMark;
const void* CallerMark() { return &t_OwnerMark; }

// A handle is the pthread object at the start of its list entry.
static_assert(std::is_standard_layout<MutexEntry>::value, "a mutex handle must convert to its entry");
static_assert(std::is_standard_layout<ReadWriteLockEntry>::value, "a lock handle must convert to its entry");
MutexEntry& EntryOf(Mutex* mutex) { return *reinterpret_cast<MutexEntry*>(mutex); }
ReadWriteLockEntry& EntryOf(ReadWriteLock* lock) { return *reinterpret_cast<ReadWriteLockEntry*>(lock); }

timespec DeadlineAfter(unsigned milliseconds) {
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

void NoteLocked(MutexEntry& entry) {
    if (entry.depth++ == 0) entry.owner.store(CallerMark());
}

// Destroys the mutex unless another thread still holds it after the shutdown wait: then
// it returns false and the mutex must stay alive, since its holder will unlock it.
bool DestroyMutexObject(MutexEntry& entry) {
    if (entry.owner.load() == CallerMark()) {
        // Still held by the caller: released, as a destroy has always allowed.
        const int depth = entry.depth;
        entry.depth = 0;
        entry.owner.store(nullptr);
        for (int i = 0; i < depth; ++i) pthread_mutex_unlock(&entry.mutex);
    } else {
        const timespec deadline = DeadlineAfter(ThreadManager::kShutdownWait);
        if (pthread_mutex_timedlock(&entry.mutex, &deadline) != 0) return false;
        pthread_mutex_unlock(&entry.mutex);
    }
    pthread_mutex_destroy(&entry.mutex);
    return true;
}

// The same for a read-write lock: the caller's write lock is released; readers, whose
// holders are not known (the caller may be one), and other writers are waited for.
bool DestroyReadWriteLockObject(ReadWriteLockEntry& entry) {
    if (entry.writer.load() == CallerMark()) {
        entry.writer.store(nullptr);
        pthread_rwlock_unlock(&entry.lock);
    } else {
        const timespec deadline = DeadlineAfter(ThreadManager::kShutdownWait);
        if (pthread_rwlock_timedwrlock(&entry.lock, &deadline) != 0) return false;
        pthread_rwlock_unlock(&entry.lock);
    }
    pthread_rwlock_destroy(&entry.lock);
    return true;
}

void DestroyConditionObject(Condition& condition) {
    pthread_cond_broadcast(&condition);
    pthread_cond_destroy(&condition);
}

template <class Entry, class Handle>
typename std::list<Entry>::iterator FindEntry(std::list<Entry>& list, const Handle* handle) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (reinterpret_cast<const Handle*>(&*it) == handle) return it;
    }
    return list.end();
}

// Destroys a listed object and removes its entry, or, when another thread still holds
// it, moves the entry to the orphans.
void DestroyEntry(std::list<MutexEntry>& list, std::list<MutexEntry>::iterator entry) {
    if (DestroyMutexObject(*entry)) {
        list.erase(entry);
        return;
    }
    ListGuard guard;
    GetOrphans().mutexes.splice(GetOrphans().mutexes.end(), list, entry);
}

void DestroyEntry(std::list<ReadWriteLockEntry>& list, std::list<ReadWriteLockEntry>::iterator entry) {
    if (DestroyReadWriteLockObject(*entry)) {
        list.erase(entry);
        return;
    }
    ListGuard guard;
    GetOrphans().readWriteLocks.splice(GetOrphans().readWriteLocks.end(), list, entry);
}

} // namespace

// ---- records ----------------------------------------------------------------------

bool Thread::IsRunning() {
    if (!m_StopRequested.load() && m_Manager.load() != nullptr) return true;
    m_Status = -1;
    return false;
}

// ---- construction -----------------------------------------------------------------

ThreadManager::ThreadManager() {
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
            ListGuard guard;
            Orphans& orphans = GetOrphans();
            orphans.mutexes.splice(orphans.mutexes.end(), m_Mutexes);
            orphans.readWriteLocks.splice(orphans.readWriteLocks.end(), m_ReadWriteLocks);
            orphans.conditions.splice(orphans.conditions.end(), m_Conditions);
        }
    } else {
        while (!m_Mutexes.empty()) DestroyEntry(m_Mutexes, m_Mutexes.begin());
        while (!m_ReadWriteLocks.empty()) DestroyEntry(m_ReadWriteLocks, m_ReadWriteLocks.begin());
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
        if (pthread_mutex_init(&m_Mutexes.back().mutex, &attributes) == 0) {
            result = &m_Mutexes.back().mutex;
        } else {
            m_Mutexes.pop_back();
        }
    }
    pthread_mutexattr_destroy(&attributes);
    return result;
}

void ThreadManager::DestroyMutex(Mutex* mutex) {
    auto entry = FindEntry(m_Mutexes, mutex);
    if (entry != m_Mutexes.end()) DestroyEntry(m_Mutexes, entry);
}

bool ThreadManager::LockMutex(Mutex* mutex) {
    if (mutex == nullptr || pthread_mutex_lock(mutex) != 0) return false;
    NoteLocked(EntryOf(mutex));
    return true;
}

bool ThreadManager::TryLockMutex(Mutex* mutex) {
    if (mutex == nullptr || pthread_mutex_trylock(mutex) != 0) return false;
    NoteLocked(EntryOf(mutex));
    return true;
}

bool ThreadManager::UnlockMutex(Mutex* mutex) {
    if (mutex == nullptr) return false;
    MutexEntry& entry = EntryOf(mutex);
    if (entry.owner.load() != CallerMark()) return false;
    if (--entry.depth == 0) entry.owner.store(nullptr);
    return pthread_mutex_unlock(mutex) == 0;
}

// ---- read-write locks -------------------------------------------------------------

ReadWriteLock* ThreadManager::CreateReadWriteLock() {
    m_ReadWriteLocks.emplace_back();
    if (pthread_rwlock_init(&m_ReadWriteLocks.back().lock, nullptr) != 0) {
        m_ReadWriteLocks.pop_back();
        return nullptr;
    }
    return &m_ReadWriteLocks.back().lock;
}

void ThreadManager::DestroyReadWriteLock(ReadWriteLock* lock) {
    auto entry = FindEntry(m_ReadWriteLocks, lock);
    if (entry != m_ReadWriteLocks.end()) DestroyEntry(m_ReadWriteLocks, entry);
}

bool ThreadManager::ReadLock(ReadWriteLock* lock) { return lock != nullptr && pthread_rwlock_rdlock(lock) == 0; }

bool ThreadManager::WriteLock(ReadWriteLock* lock) {
    if (lock == nullptr || pthread_rwlock_wrlock(lock) != 0) return false;
    EntryOf(lock).writer.store(CallerMark());
    return true;
}

bool ThreadManager::TryWriteLock(ReadWriteLock* lock) {
    if (lock == nullptr || pthread_rwlock_trywrlock(lock) != 0) return false;
    EntryOf(lock).writer.store(CallerMark());
    return true;
}

bool ThreadManager::UnlockReadWriteLock(ReadWriteLock* lock) {
    if (lock == nullptr) return false;
    ReadWriteLockEntry& entry = EntryOf(lock);
    // No writer means the caller releases a read lock: no thread can write meanwhile.
    const void* writer = entry.writer.load();
    if (writer != nullptr && writer != CallerMark()) return false;
    if (writer != nullptr) entry.writer.store(nullptr);
    return pthread_rwlock_unlock(lock) == 0;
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

namespace {

// A wait lets the mutex go and takes it back: other threads own it meanwhile.
template <class Wait>
bool WaitHoldingMutex(Mutex* mutex, Wait wait) {
    MutexEntry& entry = EntryOf(mutex);
    if (entry.owner.load() != CallerMark()) return false;
    const int depth = entry.depth;
    entry.depth = 0;
    entry.owner.store(nullptr);
    const int result = wait();
    entry.depth = depth;
    entry.owner.store(CallerMark());
    return result == 0;
}

} // namespace

bool ThreadManager::WaitCondition(Condition* condition, Mutex* mutex) {
    if (condition == nullptr || mutex == nullptr) return false;
    return WaitHoldingMutex(mutex, [&] { return pthread_cond_wait(condition, mutex); });
}

bool ThreadManager::TimedWaitCondition(Condition* condition, Mutex* mutex, unsigned milliseconds) {
    if (condition == nullptr || mutex == nullptr) return false;
    const timespec deadline = DeadlineAfter(milliseconds);
    return WaitHoldingMutex(mutex, [&] { return pthread_cond_timedwait(condition, mutex, &deadline); });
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
