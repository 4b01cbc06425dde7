// The allocator mutex's contended path and its publication.
#include "core/AllocatorMutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Core {

namespace Detail {
// Atomic only so that other threads see the start-up and stop cleanly; the value is
// changed on the main thread while no other thread allocates.
std::atomic<AllocatorMutex*> g_AllocatorMutex{nullptr};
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

} // namespace

AllocatorMutex& GetAllocatorMutexObject() { return g_Mutex; }

void SetAllocatorMutex(AllocatorMutex* mutex) { Detail::g_AllocatorMutex.store(mutex, std::memory_order_release); }

void AllocatorMutex::LockContended() {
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

void AllocatorMutex::WakeOne() { Futex(&m_State, FUTEX_WAKE, 1); }

} // namespace Core
