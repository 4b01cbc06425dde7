// Start-up and stop of the foundation, and the engine clock.
#include "core/Clock.h"

#include "core/AllocatorMutex.h"
#include "core/String.h"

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

int GetCoreUseCount() { return g_UseCount; }

} // namespace Core
