// The use-counted start-up and stop of the foundation, and the engine clock.
#pragma once

#include "core/Stopwatch.h"

// First start: publishes the allocator mutex, creates the whitespace set and chooses the
// clock. Later starts only count. Returns true when the monotonic clock was chosen
// (always on Linux; false only when it could not be read and the fallback is used).
bool CoreStartup();
// Only the last matching stop frees the whitespace set and takes the allocator mutex
// out of use.
void CoreShutdown();

namespace Core {

using ::CoreShutdown;
using ::CoreStartup;

// Current time in milliseconds. Usable at any time, also before the first start.
double GetTime();
// The clock sources: the monotonic clock, and the wall clock as a fallback.
double GetTimeFromMonotonicClock();
double GetTimeFromRealtimeClock();

// Blocks the calling thread for about the given milliseconds, fractions included (the
// kernel may oversleep by its timer slack); nothing for 0 or less, or for a value that is
// not a number. A signal does not cut the sleep short.
void SleepMilliseconds(double milliseconds);

// Number of started, not yet stopped scopes.
int GetCoreUseCount();

// Kept on the run function's stack for the whole run.
class CoreScope {
public:
    CoreScope() : m_HighResolutionClock(CoreStartup() ? 1 : 0) {}
    ~CoreScope() { CoreShutdown(); }
    CoreScope(const CoreScope&) = delete;
    CoreScope& operator=(const CoreScope&) = delete;

    // 1 when the monotonic clock was chosen at the first start.
    unsigned char GetClockFlag() const { return m_HighResolutionClock; }

private:
    unsigned char m_HighResolutionClock;
};

} // namespace Core
