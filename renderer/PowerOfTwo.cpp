/*
 * Finds powers of two around an integer from the position of its highest set bit.
 */
#include "renderer/PowerOfTwo.h"

#include <cstdint>

namespace Renderer {

namespace {

// Index of the highest set bit; 0 for 0 and 1.
int HighestBit(std::uint32_t value) {
    int bit = 0;
    while (value >>= 1) ++bit;
    return bit;
}

} // namespace

bool IsPowerOfTwo(int value) {
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Subtracting 1 flips the lowest set bit and those under it: 8 & 7 is 0, but 12 & 11 is 8.
    return bits != 0 && (bits & (bits - 1)) == 0;
}

int PowerOfTwoAbove(int value) {
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (bits == 0) return 1;
    int bit = HighestBit(bits);
    // The next power would need bit 32, and shifting by 32 is undefined.
    if (bit == 31) return static_cast<int>(0x80000000u);
    return static_cast<int>(1u << (bit + 1));
}

int PowerOfTwoBelow(int value) {
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    int bit = HighestBit(bits);
    if (bit == 0) return 1;
    if ((bits & ~(1u << bit)) != 0) return static_cast<int>(1u << bit);
    return static_cast<int>(1u << (bit - 1));
}

int NearestPowerOfTwo(int value) {
    if (IsPowerOfTwo(value)) return value;
    std::int64_t below = PowerOfTwoBelow(value);
    // Read as unsigned so that 2^31 stays positive. For 6 the distances to 4 and 8 are equal, so 8
    // wins.
    std::int64_t above = static_cast<std::uint32_t>(PowerOfTwoAbove(value));
    std::int64_t a = value;
    if (a - below < above - a) return static_cast<int>(below);
    return static_cast<int>(above);
}

} // namespace Renderer
