// The replaced global allocation operators: malloc and free under the allocator mutex.
// Every form is replaced, so no pair mixes these with a runtime's own operators (an
// AddressSanitizer build would report such a pair as a mismatch). Under the thread
// checker, whose runtime defines the replaceable forms itself and must see every heap
// block, they step aside and only the tagged forms remain, passing to the runtime's own.
#include "core/Memory.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__)
#define CORE_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Nested rather than joined with && because a preprocessor without __has_feature could not parse
// the call, even after a false defined() test.
#define CORE_THREAD_CHECKER 1
#endif
#endif

#ifndef CORE_THREAD_CHECKER

namespace {

// Returns null on failure instead of throwing, so the throwing and the nothrow operators can share
// it. A request for 0 bytes asks for 1: malloc(0) may return null, which ThrowingMalloc would take
// for exhausted memory.
void* LockedMalloc(std::size_t size) {
    Core::AllocatorLock lock;
    return std::malloc(size == 0 ? 1 : size);
}

void* ThrowingMalloc(std::size_t size) {
    void* block = LockedMalloc(size);
    // The lock lived inside LockedMalloc, so it is already released when the exception is made and
    // unwinds.
    if (block == nullptr) throw Core::BadAllocation();
    return block;
}

void* LockedAlignedMalloc(std::size_t size, std::align_val_t alignment) {
    std::size_t align = static_cast<std::size_t>(alignment);
    // posix_memalign refuses an alignment that is not a multiple of the pointer size: with 8-byte
    // pointers a request for 4 is raised to 8, while 64 stays as it is.
    if (align < sizeof(void*)) align = sizeof(void*);
    Core::AllocatorLock lock;
    void* block = nullptr;
    // Failure comes back as the return value, not as a null block. What it allocates may go to
    // free, so the aligned deletes need no release path of their own.
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) return nullptr;
    return block;
}

void* ThrowingAlignedMalloc(std::size_t size, std::align_val_t alignment) {
    void* block = LockedAlignedMalloc(size, alignment);
    if (block == nullptr) throw Core::BadAllocation();
    return block;
}

void LockedFree(void* block) noexcept {
    // Deleting null is legal and common; leaving here spares it the mutex.
    if (block == nullptr) return;
    Core::AllocatorLock lock;
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) { return ThrowingMalloc(size); }
void* operator new[](std::size_t size) { return ThrowingMalloc(size); }
void* operator new(std::size_t size, const char*, int) { return ThrowingMalloc(size); }
void* operator new[](std::size_t size, const char*, int) { return ThrowingMalloc(size); }
// Must not go through ThrowingMalloc: an exception leaving a noexcept function ends the program.
// The caller gets null instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return LockedMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return LockedMalloc(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return ThrowingAlignedMalloc(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return ThrowingAlignedMalloc(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return LockedAlignedMalloc(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return LockedAlignedMalloc(size, alignment);
}

void operator delete(void* block) noexcept { LockedFree(block); }
void operator delete[](void* block) noexcept { LockedFree(block); }
// Size and alignment are ignored in all these forms, since free needs only the pointer.
void operator delete(void* block, std::size_t) noexcept { LockedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { LockedFree(block); }
// The language calls this form only when a constructor throws after the tagged new; an ordinary
// delete expression uses the untagged forms, so both must release to the same heap.
void operator delete(void* block, const char*, int) noexcept { LockedFree(block); }
void operator delete[](void* block, const char*, int) noexcept { LockedFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { LockedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { LockedFree(block); }
void operator delete(void* block, std::align_val_t) noexcept { LockedFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { LockedFree(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { LockedFree(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { LockedFree(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { LockedFree(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { LockedFree(block); }

#else

// Blocks come from the runtime's own operator, so a plain delete of a tagged block still matches.
void* operator new(std::size_t size, const char*, int) { return ::operator new(size); }
void* operator new[](std::size_t size, const char*, int) { return ::operator new[](size); }
void operator delete(void* block, const char*, int) noexcept { ::operator delete(block); }
void operator delete[](void* block, const char*, int) noexcept { ::operator delete[](block); }

#endif
