#include "core/LargeBlocks.h"

// Any C library header defines __GLIBC__ on glibc; it must come before the test below,
// or the test is false and the function compiles to nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Core {

void MapLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
    // Free space at the top of the heap goes back only past twice that: a megabyte block
    // freed there and taken again the next frame stays resident.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargeBlockBytes));
#endif
}

} // namespace Core
