#include "core/FreedMemory.h"

// Any C library header defines __GLIBC__ on glibc; it must come before the test below,
// or the test is false and the function compiles to nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Core {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Zero padding: the tops of the heaps are given back as well as the free pages inside.
    malloc_trim(0);
#endif
}

} // namespace Core
