// The engine's own 15-bit pseudo-random generator, the same sequence on every machine
// (replays depend on it). Each thread has its own state, starting as if seeded with 1.
#pragma once

namespace Core {

constexpr int kRandMax = 32767;

// 0 to kRandMax.
int Rand();
void SRand(unsigned seed);

} // namespace Core
