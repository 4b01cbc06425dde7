// The pooled small-block allocator behind every engine class, and the container
// allocator that puts engine strings and vectors in the same pool.
#pragma once

#include "core/AllocatorMutex.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Core {

// The allocation failure of every engine operator: a std::bad_alloc whose text is
// "bad allocation".
class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// Smallest pool block: a free block holds the address of the next free block.
constexpr std::size_t kMinimumPoolBlock = sizeof(void*);

// One free list per exact request size below 4096 bytes; larger requests go to malloc.
// It takes no lock itself: the class-scope operators of Core::Base hold the allocator
// mutex around it.
class PoolAllocator {
public:
    static constexpr std::size_t kSizeClassCount = 4096;
    static constexpr std::size_t kBlocksPerChunk = 256;
    // A chunk's block memory at most. Chunks are kept until exit, so 256 blocks of every
    // size up to 4095 bytes would hold 2 GiB once texts of every length had passed
    // through (names and messages from peers and saved games can be any length); larger
    // blocks come fewer to a chunk, which bounds the whole pool near 64 MiB.
    static constexpr std::size_t kChunkBytes = 16384;

    // Blocks one chunk of this request size holds: 256 up to 64-byte blocks, then as
    // many as fit in kChunkBytes.
    static std::size_t GetBlocksPerChunk(std::size_t size) {
        const std::size_t fitting = kChunkBytes / GetBlockSize(size);
        return fitting < kBlocksPerChunk ? fitting : kBlocksPerChunk;
    }

    // The process-wide pool, created on first use and released at exit (never re-created).
    // Null once released at exit (never re-created).
    static PoolAllocator* GetInstance();

    // Block size actually used for a request size below 4096 bytes.
    static std::size_t GetBlockSize(std::size_t size) {
        return size < kMinimumPoolBlock ? kMinimumPoolBlock : size;
    }

    // Null when the pool's own records cannot be obtained.
    void* Allocate(std::size_t size);
    void Free(void* block, std::size_t size);

    // For diagnostics and tests: chunks and free blocks of one request size.
    std::size_t GetChunkCount(std::size_t size) const;
    std::size_t GetFreeBlockCount(std::size_t size) const;
    // Block memory of every chunk the pool holds.
    std::size_t GetHeldBytes() const;

    ~PoolAllocator();

private:
    struct Chunk;
    struct SizeClass;

    PoolAllocator() = default;
    bool AddChunk(SizeClass& sizeClass);
    void ReleaseAll();
    static void DestroyInstance();

    SizeClass* m_Classes[kSizeClassCount] = {};
};

// The pool without the allocator mutex; after the pool's release at exit, small
// requests go to malloc and small releases are ignored (their chunks are gone).
void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size);
// The same under the allocator mutex: what the class-scope operators and the container
// allocator use, so engine threads (sound, network) never enter the pool at once.
void* LockedPoolAllocate(std::size_t size);
void LockedPoolFree(void* block, std::size_t size);

// Allocator for standard containers: n elements as one pool block of n * sizeof(T).
// It takes the allocator mutex like the class-scope operators, so strings may be made
// on any thread.
template <class T>
class PoolContainerAllocator {
public:
    using value_type = T;

    PoolContainerAllocator() noexcept = default;
    template <class U>
    PoolContainerAllocator(const PoolContainerAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        void* block = LockedPoolAllocate(count * sizeof(T));
        if (block == nullptr) throw BadAllocation();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept { LockedPoolFree(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PoolContainerAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const PoolContainerAllocator<U>&) const noexcept { return false; }
};

// Holds the allocator mutex for its scope; does nothing while the mutex is not published
// (before core start-up and after core stop).
class AllocatorLock {
public:
    AllocatorLock() : m_Locked(GetAllocatorMutex()) {
        if (m_Locked != nullptr) m_Locked->Lock();
    }
    ~AllocatorLock() {
        if (m_Locked != nullptr) m_Locked->Unlock();
    }
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;

private:
    // The mutex this lock took, so the matching unlock releases exactly it even when
    // the global handle was cleared meanwhile.
    AllocatorMutex* m_Locked;
};

} // namespace Core

// Tagged global forms, for records that do not derive from Core::Base.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;
