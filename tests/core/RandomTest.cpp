// The engine's 15-bit generator gives the same sequence everywhere.
#include "core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

namespace {

// Checks the generator against fixed values and against its recurrence written out, then that its
// state belongs to one thread, then how a double becomes a seed.
TEST(Random, KnownSequencesAndRange) {
    Core::SRand(1);
    const int fromOne[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : fromOne) EXPECT_EQ(Core::Rand(), expected);

    // state = state * 214013 + 2531011 mod 2^32, result = (state >> 16) & 0x7FFF
    Core::SRand(0xFFFFFFFFu);
    std::uint32_t state = 0xFFFFFFFFu;
    for (int i = 0; i < 1000; ++i) {
        // Unsigned arithmetic gives the mod 2^32 by wrapping. From seed 1 the state becomes
        // 2745024, and 2745024 >> 16 is 41.
        state = state * 214013u + 2531011u;
        const int value = Core::Rand();
        ASSERT_EQ(value, static_cast<int>((state >> 16) & 0x7FFF));
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Core::kRandMax);
    }
}

TEST(Random, EachThreadStartsAsIfSeededWithOne) {
    Core::SRand(99);
    int first = -1;
    std::thread other([&] { first = Core::Rand(); });
    other.join();
    // With a state shared between threads, the seed 99 would give 361 here.
    EXPECT_EQ(first, 41);
}

TEST(Random, SeedsFromNumbersTruncateAndKeepTheLow32Bits) {
    struct Case {
        double number;
        std::uint32_t seed;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // The fraction goes first, then the low 32 bits stay: -7.9 becomes -7, and 2^32 - 7 is
    // 4294967289.
    const Case cases[] = {
        {7.9, 7u},
        {-1.0, 4294967295u},
        {-7.9, 4294967289u},
        {4294967298.0, 2u},
        {-0.5, 0u},
        // Not a number, and past the 64-bit range: defined, not converted directly.
        {std::nan(""), 0u},
        {infinity, 0xFFFFFFFFu},
        {-infinity, 0u},
        {1e300, 0xFFFFFFFFu},
        {9223372036854775808.0, 0xFFFFFFFFu},
        {-9223372036854775808.0, 0u},
        {9223372036854774784.0, 0xFFFFFC00u},  // the largest double below 2^63
    };
    for (const Case& c : cases) EXPECT_EQ(Core::SeedFromNumber(c.number), c.seed) << c.number;
}

} // namespace
