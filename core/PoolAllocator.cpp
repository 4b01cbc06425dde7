// The pooled small-block allocator: one free list per exact request size below 4096
// bytes, refilled 256 blocks (or 16 KiB) at a time; larger requests go to malloc. The class-scope
// operators of Core::Base are here too, so the pool's fast path inlines into them.
#include "core/Base.h"
#include "core/Memory.h"

#include "core/AddressSanitizer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if CORE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
// Free pool blocks are poisoned, so a use after release of an engine object is still
// reported by AddressSanitizer even though the block never goes back to malloc.
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Core {

struct PoolAllocator::Chunk {
    unsigned char* blocks;  // blockSize * blocksPerChunk bytes from malloc
    Chunk* next;
};

struct PoolAllocator::SizeClass {
    Chunk* firstChunk;
    void* firstFree;
    std::size_t blockSize;
    std::size_t blocksPerChunk;
};

namespace {

PoolAllocator* g_Instance = nullptr;
bool g_Released = false;

// Free blocks may sit at any byte offset (sizes are exact, e.g. 13), so the link is
// copied rather than read through a possibly misaligned pointer.
void* ReadLink(void* block) {
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void WriteLink(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

} // namespace

PoolAllocator* PoolAllocator::GetInstance() {
    if (g_Instance == nullptr && !g_Released) {
        void* memory = std::malloc(sizeof(PoolAllocator));
        if (memory == nullptr) return nullptr;
        g_Instance = new (memory) PoolAllocator();
        std::atexit(&PoolAllocator::DestroyInstance);
    }
    return g_Instance;
}

void PoolAllocator::DestroyInstance() {
    if (g_Instance == nullptr) return;
    g_Instance->~PoolAllocator();
    std::free(g_Instance);
    g_Instance = nullptr;
    g_Released = true;
}

PoolAllocator::~PoolAllocator() { ReleaseAll(); }

void* PoolAllocator::Allocate(std::size_t size) {
    if (size >= kSizeClassCount) return std::malloc(size);

    SizeClass* sizeClass = m_Classes[size];
    if (sizeClass == nullptr) {
        sizeClass = static_cast<SizeClass*>(std::malloc(sizeof(SizeClass)));
        if (sizeClass == nullptr) return nullptr;
        sizeClass->firstChunk = nullptr;
        sizeClass->firstFree = nullptr;
        sizeClass->blockSize = GetBlockSize(size);
        sizeClass->blocksPerChunk = GetBlocksPerChunk(size);
        m_Classes[size] = sizeClass;
    }
    if (sizeClass->firstFree == nullptr && !AddChunk(*sizeClass)) return nullptr;

    void* block = sizeClass->firstFree;
    POOL_UNPOISON(block, sizeClass->blockSize);
    sizeClass->firstFree = ReadLink(block);
    return block;
}

bool PoolAllocator::AddChunk(SizeClass& sizeClass) {
    Chunk* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (chunk == nullptr) return false;
    const std::size_t blockSize = sizeClass.blockSize;
    chunk->blocks = static_cast<unsigned char*>(std::malloc(blockSize * sizeClass.blocksPerChunk));
    if (chunk->blocks == nullptr) {
        std::free(chunk);
        return false;
    }
    chunk->next = sizeClass.firstChunk;
    sizeClass.firstChunk = chunk;

    // Address order: the first block of the chunk is handed out first.
    for (std::size_t i = 0; i < sizeClass.blocksPerChunk; ++i) {
        unsigned char* block = chunk->blocks + i * blockSize;
        void* next = i + 1 < sizeClass.blocksPerChunk ? block + blockSize : nullptr;
        WriteLink(block, next);
        POOL_POISON(block, blockSize);
    }
    sizeClass.firstFree = chunk->blocks;
    return true;
}

void PoolAllocator::Free(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (size >= kSizeClassCount) {
        std::free(block);
        return;
    }
    SizeClass* sizeClass = m_Classes[size];
    if (sizeClass == nullptr) return;  // never handed out by this pool
    WriteLink(block, sizeClass->firstFree);
    POOL_POISON(block, sizeClass->blockSize);
    sizeClass->firstFree = block;
}

std::size_t PoolAllocator::GetChunkCount(std::size_t size) const {
    if (size >= kSizeClassCount || m_Classes[size] == nullptr) return 0;
    std::size_t count = 0;
    for (Chunk* chunk = m_Classes[size]->firstChunk; chunk != nullptr; chunk = chunk->next) ++count;
    return count;
}

std::size_t PoolAllocator::GetHeldBytes() const {
    std::size_t bytes = 0;
    for (const SizeClass* sizeClass : m_Classes) {
        if (sizeClass == nullptr) continue;
        for (Chunk* chunk = sizeClass->firstChunk; chunk != nullptr; chunk = chunk->next)
            bytes += sizeClass->blockSize * sizeClass->blocksPerChunk;
    }
    return bytes;
}

std::size_t PoolAllocator::GetFreeBlockCount(std::size_t size) const {
    if (size >= kSizeClassCount || m_Classes[size] == nullptr) return 0;
    const SizeClass* sizeClass = m_Classes[size];
    std::size_t count = 0;
    for (void* block = sizeClass->firstFree; block != nullptr;) {
        POOL_UNPOISON(block, sizeClass->blockSize);
        void* next = ReadLink(block);
        POOL_POISON(block, sizeClass->blockSize);
        block = next;
        ++count;
    }
    return count;
}

void PoolAllocator::ReleaseAll() {
    for (SizeClass*& sizeClass : m_Classes) {
        if (sizeClass == nullptr) continue;
        for (Chunk* chunk = sizeClass->firstChunk; chunk != nullptr;) {
            Chunk* next = chunk->next;
            POOL_UNPOISON(chunk->blocks, sizeClass->blockSize * sizeClass->blocksPerChunk);
            std::free(chunk->blocks);
            std::free(chunk);
            chunk = next;
        }
        std::free(sizeClass);
        sizeClass = nullptr;
    }
}

void* PoolAllocate(std::size_t size) {
    if (PoolAllocator* pool = PoolAllocator::GetInstance()) return pool->Allocate(size);
    // The pool was released at exit: a late allocation still gets memory.
    return std::malloc(size == 0 ? 1 : size);
}

void PoolFree(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (PoolAllocator* pool = PoolAllocator::GetInstance()) {
        pool->Free(block, size);
    } else if (size >= PoolAllocator::kSizeClassCount) {
        std::free(block);
    }
    // A small block after the pool's release: its chunk memory is already gone.
}

void* LockedPoolAllocate(std::size_t size) {
    AllocatorLock lock;
    return PoolAllocate(size);
}

void LockedPoolFree(void* block, std::size_t size) {
    if (block == nullptr) return;
    AllocatorLock lock;
    PoolFree(block, size);
}

// ---- the class-scope operators of every engine class ------------------------------

void* Base::operator new(std::size_t size) {
    void* block = LockedPoolAllocate(size);
    if (block == nullptr) throw BadAllocation();
    return block;
}

void* Base::operator new(std::size_t size, const char*, int) {
    void* block = LockedPoolAllocate(size);
    if (block == nullptr) throw BadAllocation();
    return block;
}

void Base::operator delete(void* block, std::size_t size) { LockedPoolFree(block, size); }

void Base::operator delete(void*, const char*, int) {
    // The size is unknown here, so the block cannot be given back to its free list.
}

} // namespace Core
