// The pooled small-block allocator behind every engine class, and the container
// allocator that puts engine strings and vectors in the same pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Core {

// One free list per exact request size below 4096 bytes; larger requests go to malloc.
// It takes no lock itself: the class-scope operators of Core::Base hold the allocator
// mutex around it.
class PoolAllocator {
public:
    static constexpr std::size_t kSizeClassCount = 4096;
    static constexpr std::size_t kBlocksPerChunk = 256;

    // The process-wide pool, created on first use and released at exit (never re-created).
    static PoolAllocator* GetInstance();

    // Null when the pool's own records cannot be obtained.
    void* Allocate(std::size_t size);
    void Free(void* block, std::size_t size);

    ~PoolAllocator();

private:
    struct Chunk;
    struct SizeClass;

    PoolAllocator() = default;
    bool AddChunk(SizeClass& sizeClass);
    void ReleaseAll();

    SizeClass* m_Classes[kSizeClassCount] = {};
};

// Allocator for standard containers: n elements as one pool block of n * sizeof(T).
// Takes no lock; pool-backed containers are grown and freed on one thread at a time.
template <class T>
class PoolContainerAllocator {
public:
    using value_type = T;

    PoolContainerAllocator() noexcept = default;
    template <class U>
    PoolContainerAllocator(const PoolContainerAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        void* block = PoolAllocator::GetInstance()->Allocate(count * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept {
        PoolAllocator::GetInstance()->Free(block, count * sizeof(T));
    }

    template <class U>
    bool operator==(const PoolContainerAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const PoolContainerAllocator<U>&) const noexcept { return false; }
};

// Holds the allocator mutex for its scope; does nothing while the mutex does not exist
// (before core start-up and after core stop).
class AllocatorLock {
public:
    AllocatorLock();
    ~AllocatorLock();
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;
};

} // namespace Core

// Tagged global forms, for records that do not derive from Core::Base.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;
