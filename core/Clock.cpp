// Start-up and stop of the foundation, and the engine clock.
#include "core/Clock.h"

#include "core/AllocatorMutex.h"
#include "core/String.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

int g_UseCount = 0;
bool g_ChoseMonotonic = true;
double (*g_ClockSource)() = &Core::GetTimeFromMonotonicClock;

double ReadClock(clockid_t clock) {
    timespec now;
    if (clock_gettime(clock, &now) != 0) return 0.0;
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1000000.0;
}

} // namespace

bool CoreStartup() {
    if (g_UseCount++ != 0) return g_ChoseMonotonic;

    // The thread that starts the core is the one that allocates most: it gets the cheap
    // path through the allocator mutex.
    Core::GetAllocatorMutexObject().FavourCallingThread();
    Core::SetAllocatorMutex(&Core::GetAllocatorMutexObject());
    Core::CreateWhitespaceSet();

    timespec probe;
    g_ChoseMonotonic = clock_gettime(CLOCK_MONOTONIC, &probe) == 0;
    g_ClockSource = g_ChoseMonotonic ? &Core::GetTimeFromMonotonicClock : &Core::GetTimeFromRealtimeClock;
    return g_ChoseMonotonic;
}

void CoreShutdown() {
    if (g_UseCount <= 0) return;
    if (--g_UseCount != 0) return;

    Core::DestroyWhitespaceSet();
    // Withdrawn under the lock, so no operator is inside it; every operator from here on
    // runs unlocked.
    Core::AllocatorMutex* mutex = Core::GetAllocatorMutex();
    if (mutex != nullptr) {
        mutex->Lock();
        Core::SetAllocatorMutex(nullptr);
        mutex->Unlock();
    }
}

namespace Core {

double GetTime() { return g_ClockSource(); }

double GetTimeFromMonotonicClock() { return ReadClock(CLOCK_MONOTONIC); }

double GetTimeFromRealtimeClock() { return ReadClock(CLOCK_REALTIME); }

void SleepMilliseconds(double milliseconds) {
    if (!(milliseconds > 0.0)) return;
    // Whole seconds split off first, so the nanoseconds stay below one second and a huge
    // value saturates instead of overflowing time_t.
    const double seconds = std::floor(milliseconds / 1000.0);
    timespec request;
    request.tv_sec = seconds >= 1e9 ? static_cast<time_t>(1e9) : static_cast<time_t>(seconds);
    long nanoseconds = static_cast<long>((milliseconds - seconds * 1000.0) * 1000000.0);
    if (nanoseconds > 999999999L) nanoseconds = 999999999L;
    if (nanoseconds < 0) nanoseconds = 0;
    request.tv_nsec = nanoseconds;
    while (nanosleep(&request, &request) != 0 && errno == EINTR) {
    }
}

int GetCoreUseCount() { return g_UseCount; }

} // namespace Core
