// Start-up tuning of the C library's heap for a program that draws frames.
#pragma once

namespace PAL {

// Fixes the heap's trim, mmap and top-pad thresholds once per process (later calls do
// nothing). Call it first thing in main, before any frame is drawn. Does nothing where
// the C library offers no such tuning.
void TuneHeapForFrames();

} // namespace PAL
