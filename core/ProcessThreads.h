// Whether the process is still single-threaded, for the hot paths that may then skip
// atomic read-modify-write instructions.
#pragma once

#if defined(__has_include)
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define CORE_HAS_SINGLE_THREADED_FLAG 1
#endif
#endif

namespace Core {

// True while the process has never had a second thread. Only that one thread can read
// true, so nobody else can interfere with what it does meanwhile.
inline bool IsProcessSingleThreaded() {
#ifdef CORE_HAS_SINGLE_THREADED_FLAG
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}

} // namespace Core
