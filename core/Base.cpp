// Class-scope operators of every engine class: the pool under the allocator mutex.
#include "core/Base.h"
#include "core/Memory.h"

namespace Core {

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

void Base::operator delete(void* block, std::size_t size) {
    LockedPoolFree(block, size);
}

void Base::operator delete(void*, const char*, int) {
    // The size is unknown here, so the block cannot be given back to its free list.
}

} // namespace Core
