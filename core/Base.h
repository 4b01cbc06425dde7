// The root of the engine's classes: it only gives them the pooled, source-tagged
// class-scope allocation operators (defined beside the pool, core/PoolAllocator.cpp).
#pragma once

#include <cstddef>

namespace Core {

class Base {
public:
    // Untagged form: what `new T` and the script bindings use.
    static void* operator new(std::size_t size);
    // Tagged form: every engine allocation passes its source file and line (recorded nowhere).
    static void* operator new(std::size_t size, const char* file, int line);
    // Sized release used by every deleting destructor; the size is the deleted class's.
    static void operator delete(void* block, std::size_t size);
    // Runs only when a constructor throws after the tagged new: the size is unknown,
    // so the block stays taken.
    static void operator delete(void* block, const char* file, int line);

    // Placement forms, so that `new (buffer) T` still works on engine classes.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

} // namespace Core

// Allocates an engine object with the call site as its tag.
#define ENGINE_NEW new (__FILE__, __LINE__)
