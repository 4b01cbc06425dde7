// The allocator mutex's contended path and its publication.
#include "core/AllocatorMutex.h"

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace Core {

namespace Detail {
// Atomic only so that other threads see the start-up and stop cleanly; the value is
// changed on the main thread while no other thread allocates.
std::atomic<AllocatorMutex*> g_AllocatorMutex{nullptr};
__thread char t_ThreadMark;
} // namespace Detail

namespace {

// Constant-initialised and trivially destructible: usable before any constructor runs
// and after every destructor has.
AllocatorMutex g_Mutex;

long Futex(std::atomic<int>* word, int operation, int value) {
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex word is a plain int");
    return syscall(SYS_futex, reinterpret_cast<int*>(word), operation | FUTEX_PRIVATE_FLAG, value, nullptr,
                   nullptr, 0);
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Registration lets the process use the expedited barrier; a kernel without it (or a
// sandbox that forbids the call) leaves every thread on the futex mutex.
bool RegisterProcessBarrier() {
    long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// A full memory fence on every running thread of the process before it returns.
void ProcessBarrier() {
    // Registered before any thread was favoured, so this cannot fail; going on without
    // the fence would let two threads into the lock.
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0) std::abort();
}

} // namespace

AllocatorMutex& GetAllocatorMutexObject() { return g_Mutex; }

void SetAllocatorMutex(AllocatorMutex* mutex) { Detail::g_AllocatorMutex.store(mutex, std::memory_order_release); }

void FutexMutex::LockContended() {
    // Pool operations hold the lock for well under a microsecond: a short spin usually
    // gets it without a system call.
    for (int spin = 0; spin < 64; ++spin) {
        CpuRelax();
        int expected = kFree;
        if (m_State.load(std::memory_order_relaxed) == kFree &&
            m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
    // Marking the lock contended makes its holder wake a sleeper when it unlocks. Once
    // taken this way it stays marked, so its own unlock wakes the next sleeper, if any.
    while (m_State.exchange(kContended, std::memory_order_acquire) != kFree) Futex(&m_State, FUTEX_WAIT, kContended);
}

void FutexMutex::WakeOne() { Futex(&m_State, FUTEX_WAKE, 1); }

void AllocatorMutex::FavourCallingThread() {
    static const bool s_HasBarrier = RegisterProcessBarrier();
    if (!s_HasBarrier || IsCallerFavoured()) return;
    // Changed while holding the lock, so no thread is inside it under the old rule.
    LockOther();
    m_Favoured.store(&Detail::t_ThreadMark, std::memory_order_relaxed);
    m_OthersWant.store(0, std::memory_order_release);
    m_Others.Unlock();
}

void AllocatorMutex::LockFavouredContended() {
    // Another thread holds or is taking the lock. Stand back and queue behind it on the
    // futex mutex (sleeping there rather than spinning): once we hold that, no other
    // thread can be inside, since each one raises m_OthersWant only while holding it and
    // lowers it before letting it go.
    m_FavouredWants.store(0, std::memory_order_relaxed);
    m_Others.Lock();
    m_FavouredWants.store(1, std::memory_order_relaxed);
    // The release publishes m_FavouredWants = 1 to whichever thread takes the futex
    // mutex next, before it looks.
    m_Others.Unlock();
}

void AllocatorMutex::LockOther() {
    m_Others.Lock();
    if (m_Favoured.load(std::memory_order_relaxed) == nullptr) return;
    m_OthersWant.store(1, std::memory_order_relaxed);
    ProcessBarrier();
    // The favoured thread holds the lock only for one pool or heap operation, and never
    // sleeps on us (it backs off instead), so spin, then yield to let it finish.
    for (int spin = 0; m_FavouredWants.load(std::memory_order_acquire) != 0; ++spin) {
        if (spin < 64)
            CpuRelax();
        else
            sched_yield();
    }
}

void AllocatorMutex::UnlockOther() {
    if (m_Favoured.load(std::memory_order_relaxed) != nullptr) m_OthersWant.store(0, std::memory_order_release);
    m_Others.Unlock();
}

} // namespace Core
