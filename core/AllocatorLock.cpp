// The scoped guard of the allocator mutex.
#include "core/AllocatorMutex.h"
#include "core/Memory.h"

#include <atomic>

namespace Core {

namespace {
// Atomic only so that other threads see the start-up and stop cleanly; the value is
// changed on the main thread while no other thread allocates.
std::atomic<pthread_mutex_t*> g_AllocatorMutex{nullptr};
} // namespace

pthread_mutex_t* GetAllocatorMutex() { return g_AllocatorMutex.load(std::memory_order_acquire); }

void SetAllocatorMutex(pthread_mutex_t* mutex) { g_AllocatorMutex.store(mutex, std::memory_order_release); }

AllocatorLock::AllocatorLock() : m_Locked(nullptr) {
    pthread_mutex_t* mutex = GetAllocatorMutex();
    if (mutex != nullptr && pthread_mutex_lock(mutex) == 0) m_Locked = mutex;
}

AllocatorLock::~AllocatorLock() {
    if (m_Locked != nullptr) pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m_Locked));
}

} // namespace Core
