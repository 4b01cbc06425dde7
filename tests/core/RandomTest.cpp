// The engine's 15-bit generator gives the same sequence everywhere.
#include "core/Random.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Random, KnownSequencesAndRange) {
    Core::SRand(1);
    const int fromOne[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : fromOne) EXPECT_EQ(Core::Rand(), expected);

    // state = state * 214013 + 2531011 mod 2^32, result = (state >> 16) & 0x7FFF
    Core::SRand(0xFFFFFFFFu);
    std::uint32_t state = 0xFFFFFFFFu;
    for (int i = 0; i < 1000; ++i) {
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
    EXPECT_EQ(first, 41);
}

} // namespace
