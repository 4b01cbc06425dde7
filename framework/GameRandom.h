// The game's random numbers: integers, floats, points and colours drawn from the engine's
// 15-bit generator (core/Random), with t = Rand() / 32767 in single precision. Like all
// game logic they run on the main thread, whose generator state they share with scripts'
// math.random.
#pragma once

#include "math/Color.h"
#include "math/Point2D.h"

#include <cstdint>

namespace Kelvane {

void SetRandomSeed(std::uint32_t seed);

// 0 to n, both included (n to 0 for a negative n): t × |n| in single precision, rounded
// half down (an exact .5 stays down), with n's sign. One draw.
int RandomInteger(int n);
// a to b, both included, whichever is larger; any two ints. One draw.
int RandomIntegerInRange(int a, int b);
// a + t × (b − a). One draw.
float RandomFloat(float a, float b);
// a + (b − a) × t, one t for both coordinates. One draw.
Math::Point2D RandomPoint(const Math::Point2D& a, const Math::Point2D& b);
// a + (b − a) × t, one t for all four components. One draw.
Math::Color RandomColor(const Math::Color& a, const Math::Color& b);

namespace Detail {
// The rounding of RandomInteger for a given t in [0, 1] and a span of any size below
// 2^32: t × |span| as a float, rounded half down, never beyond |span|, with span's sign.
std::int64_t ScaleRandomFraction(float t, std::int64_t span);
} // namespace Detail

} // namespace Kelvane
