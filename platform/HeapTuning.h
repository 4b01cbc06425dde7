// Start-up tuning of the C library's heap for a program that draws frames.
#pragma once

#include <cstddef>

namespace PAL {

// Fixes the heap's trim, mmap and top-pad thresholds for a program whose data stays from
// frame to frame (a benchmark's scene): nothing a frame frees goes back to the system.
// Call it first thing, before any frame is drawn. Does nothing where the C library offers
// no such tuning.
void TuneHeapForFrames();

// The size from which a block is mapped on its own when tuned for levels: above the
// graphics driver's megabyte upload buffers, which play frees and takes again, below any
// level texture worth returning.
constexpr std::size_t kLargeBlockBytes = 2 * 1024 * 1024;

// The same three thresholds for a game whose levels load and drop tens of megabytes of
// textures. Large blocks get mappings of their own, so a level's textures go back to the
// system the moment they are freed, and the heap is trimmed only once more than two large
// blocks lie free at its top: trimming at every free would give back the pages the next
// frames reuse too (the driver's upload buffer), and play would fault them in again one by
// one. Call it before the first level loads.
void TuneHeapForLevels();

} // namespace PAL
