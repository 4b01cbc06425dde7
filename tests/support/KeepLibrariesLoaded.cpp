// The graphics driver keeps a few small allocations until the process ends. When the
// display closes it is unloaded, and the leak checker can then no longer tell its
// allocations from ours. Every test and benchmark program keeps every loaded library, so the driver's
// allocations stay attributable (and suppressed by name) while our own are still reported.
#include <dlfcn.h>

extern "C" int dlclose(void*) { return 0; }
