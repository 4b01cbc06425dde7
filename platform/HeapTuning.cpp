// Heap thresholds for frame loops (glibc's mallopt). Setting the mmap threshold also
// switches off glibc's dynamic adjustment of it and of the trim threshold, which raises
// them after each large free and so brings large blocks back into the heap.
#include "platform/HeapTuning.h"

// Any C library header defines __GLIBC__ on glibc; it must come before the test below,
// or the test is false and the functions compile to nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace PAL {

namespace {

constexpr int kMegabyte = 1024 * 1024;

} // namespace

void TuneHeapForFrames() {
#if defined(__GLIBC__)
    // With its defaults glibc adapts the thresholds to the sizes it sees: a frame that
    // frees a few hundred kilobytes at the top of the heap has them trimmed back to the
    // system (brk), and the next frame grows the heap again, so drawing paid one or two
    // system calls and page faults per draw. Blocks of frame-sized buffers above the
    // dynamic mmap threshold were mapped and unmapped every frame for the same reason.
    // Fixed thresholds keep that memory in the process from frame to frame:
    // - trim only when 64 MB lie free at the top;
    // - map only single blocks of 32 MB or more;
    // - grow the heap 4 MB beyond each request, so small growth costs no system call.
    mallopt(M_TRIM_THRESHOLD, 64 * kMegabyte);
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
    mallopt(M_TOP_PAD, 4 * kMegabyte);
#endif
}

void TuneHeapForLevels() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
    // Free space at the top of the heap goes back only past twice the large-block size:
    // a megabyte block freed there and taken again the next frame stays resident, and
    // the top holds no more than a few megabytes beyond what the level uses.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargeBlockBytes));
    // Growth by what is asked and glibc's usual 128 KB beyond it.
    mallopt(M_TOP_PAD, 128 * 1024);
#endif
}

} // namespace PAL
