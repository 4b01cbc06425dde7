// Heap thresholds for frame loops (glibc's mallopt).
#include "platform/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace PAL {

void TuneHeapForFrames() {
#if defined(__GLIBC__)
    static bool tuned = false;
    if (tuned) return;
    tuned = true;
    // With its defaults glibc adapts the thresholds to the sizes it sees: a frame that
    // frees a few hundred kilobytes at the top of the heap has them trimmed back to the
    // system (brk), and the next frame grows the heap again, so drawing paid one or two
    // system calls and page faults per draw. Blocks of frame-sized buffers above the
    // dynamic mmap threshold were mapped and unmapped every frame for the same reason.
    // Fixed thresholds keep that memory in the process from frame to frame:
    // - trim only when 64 MB lie free at the top;
    // - map only single blocks of 32 MB or more (setting it also switches off the
    //   dynamic adjustment);
    // - grow the heap 4 MB beyond each request, so small growth costs no system call.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TOP_PAD, 4 * 1024 * 1024);
#endif
}

} // namespace PAL
