// The one process-wide mutex of the allocation operators. It is published only between
// core start-up and core stop; while none is published the operators run unlocked.
#pragma once

#include "core/ProcessThreads.h"

#include <atomic>

namespace Core {

// A plain futex mutex: one atomic instruction to lock and one to unlock (none at all
// while the process has a single thread). A contended lock spins briefly, then sleeps.
class FutexMutex {
public:
    constexpr FutexMutex() = default;
    FutexMutex(const FutexMutex&) = delete;
    FutexMutex& operator=(const FutexMutex&) = delete;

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
// Only its address is used: it tells the favoured thread from the others.
extern __thread char t_ThreadMark;
} // namespace Detail

// Every allocation and release takes this lock, so its uncontended path must be cheap.
// Nearly all allocation happens on one thread (the one that started the core), so the
// lock favours it: that thread locks and unlocks with plain stores and loads, and the
// others pay for both sides with a process-wide memory barrier (a system call) each time
// they lock. Where that barrier is unavailable every thread uses the futex mutex.
//
// Why it excludes (Dekker's algorithm with one cheap and one heavy fence): the favoured
// thread stores m_FavouredWants = 1, then loads m_OthersWant; another thread stores
// m_OthersWant = 1, runs the barrier, then loads m_FavouredWants. The barrier executes a
// full fence on the favoured thread at some point B between its start and its return.
// The compiler barrier keeps the favoured thread's store before its load in program
// order, so B lies either after that store (then the store is visible when the other
// thread loads, and it waits) or before it (then the load comes after B and sees
// m_OthersWant = 1, so the favoured thread backs off). Both cannot see 0.
class AllocatorMutex {
public:
    constexpr AllocatorMutex() = default;
    AllocatorMutex(const AllocatorMutex&) = delete;
    AllocatorMutex& operator=(const AllocatorMutex&) = delete;

    void Lock() {
        if (IsCallerFavoured()) {
            m_FavouredWants.store(1, std::memory_order_relaxed);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (m_OthersWant.load(std::memory_order_acquire) == 0) return;
            LockFavouredContended();
        } else {
            LockOther();
        }
    }

    void Unlock() {
        if (IsCallerFavoured()) {
            m_FavouredWants.store(0, std::memory_order_release);
        } else {
            UnlockOther();
        }
    }

    bool IsLocked() const { return m_FavouredWants.load(std::memory_order_relaxed) != 0 || m_Others.IsLocked(); }

    // Makes the calling thread the favoured one, if the system has the barrier the other
    // threads need. Call it while no other thread allocates (core start-up).
    void FavourCallingThread();
    bool IsFavouringAThread() const { return m_Favoured.load(std::memory_order_relaxed) != nullptr; }

private:
    bool IsCallerFavoured() const { return m_Favoured.load(std::memory_order_relaxed) == &Detail::t_ThreadMark; }

    void LockFavouredContended();
    void LockOther();
    void UnlockOther();

    // Serialises the other threads among themselves (and everyone when no thread is
    // favoured).
    FutexMutex m_Others;
    std::atomic<const char*> m_Favoured{nullptr};
    std::atomic<int> m_FavouredWants{0};
    std::atomic<int> m_OthersWant{0};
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
