// The Vorbis decoder keeps no frame pointers, so a stack recorded the fast way stops at its
// first frame. Whole stacks let the leak check tell the decoder's known open-time leak
// (named by its entry point in scripts/lsan.supp) from a leak of ours.
extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }
