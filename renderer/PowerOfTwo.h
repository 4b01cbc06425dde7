// Power-of-two sizes for textures on drivers that need them (32-bit integers).
#pragma once

namespace Renderer {

bool IsPowerOfTwo(int value);
// The power of two above the highest set bit: 8 gives 16, 0 gives 1.
int PowerOfTwoAbove(int value);
// The power of two below: 8 gives 4, 9 gives 8, 0 and 1 give 1.
int PowerOfTwoBelow(int value);
// `value` when it is a power of two, else the nearer of the two; ties go up, 0 gives 1.
int NearestPowerOfTwo(int value);

} // namespace Renderer
