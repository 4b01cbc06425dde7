// The engine's own 15-bit pseudo-random generator, the same sequence on every machine
// (replays depend on it). Each thread has its own state, starting as if seeded with 1.
#pragma once

#include <cstdint>

namespace Core {

constexpr int kRandMax = 32767;

// 0 to kRandMax.
int Rand();
void SRand(unsigned seed);
// The calling thread's generator state: SRand of it continues the same sequence (replays
// put it back where their recording started).
std::uint32_t GetRandState();

// The seed a number stands for (a script's, any double): truncated toward zero to 64 bits,
// then its low 32 bits, so -1 gives 4294967295. Numbers past the 64-bit range are clamped
// to it and a NaN gives 0, as converting them directly is undefined.
std::uint32_t SeedFromNumber(double number);

} // namespace Core
