// The one process-wide mutex of the allocation operators. It is published only between
// core start-up and core stop; while none is published the operators run unlocked.
#pragma once

#include "core/ProcessThreads.h"

#include <atomic>

namespace Core {

// Every allocation and release takes this lock, so its uncontended path must be cheap:
// one atomic instruction to lock and one to unlock (none at all while the process has a
// single thread). A contended lock spins briefly, then sleeps on a futex.
class AllocatorMutex {
public:
    constexpr AllocatorMutex() = default;
    AllocatorMutex(const AllocatorMutex&) = delete;
    AllocatorMutex& operator=(const AllocatorMutex&) = delete;

    void Lock() {
        if (IsProcessSingleThreaded()) {
            m_State.store(kLocked, std::memory_order_relaxed);
            return;
        }
        // A compare-exchange, not an exchange: overwriting kContended with kLocked here
        // would lose the mark, and with it the wake-up a sleeping thread waits for.
        int expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            LockContended();
    }

    void Unlock() {
        if (IsProcessSingleThreaded()) {
            // No other thread exists, so none can be waiting.
            m_State.store(kFree, std::memory_order_release);
            return;
        }
        if (m_State.exchange(kFree, std::memory_order_release) == kContended) WakeOne();
    }

    bool IsLocked() const { return m_State.load(std::memory_order_relaxed) != kFree; }

private:
    // kContended: locked, and a thread may be asleep waiting for it.
    static constexpr int kFree = 0;
    static constexpr int kLocked = 1;
    static constexpr int kContended = 2;

    void LockContended();
    void WakeOne();

    std::atomic<int> m_State{kFree};
};

namespace Detail {
extern std::atomic<AllocatorMutex*> g_AllocatorMutex;
} // namespace Detail

inline AllocatorMutex* GetAllocatorMutex() { return Detail::g_AllocatorMutex.load(std::memory_order_acquire); }

// The process's one allocator mutex object, which lives as long as the process (a thread
// still running at exit may be inside it). Core start-up publishes it, core stop withdraws it.
AllocatorMutex& GetAllocatorMutexObject();
void SetAllocatorMutex(AllocatorMutex* mutex);

} // namespace Core
