#include "core/FreedMemory.h"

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
