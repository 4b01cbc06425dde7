// The one process-wide mutex of the allocation operators. It exists only between
// core start-up and core stop; while it is null the operators run unlocked.
#pragma once

#include <pthread.h>

namespace Core {

pthread_mutex_t* GetAllocatorMutex();
void SetAllocatorMutex(pthread_mutex_t* mutex);

} // namespace Core
