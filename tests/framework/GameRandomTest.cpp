// The game's random numbers: golden sequences from a fixed seed of the engine's generator,
// the half-down rounding of integers, and spans at the ends of the int range.
#include "framework/GameRandom.h"

#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace GameRandomTestFile {

namespace {

// The expected values were worked out apart from the engine, from the generator's
// formula (state * 214013 + 2531011, bits 16 to 30) and single-precision arithmetic.
TEST(GameRandom, GoldenSequencesFromOneSeed) {
    Kelvane::SetRandomSeed(2026);
    std::vector<int> tens;
    for (int i = 0; i < 12; ++i) tens.push_back(Kelvane::RandomInteger(10));
    EXPECT_EQ(tens, (std::vector<int>{2, 8, 2, 9, 0, 1, 7, 10, 2, 8, 0, 6}));

    Kelvane::SetRandomSeed(2026);
    std::vector<int> negatives;
    for (int i = 0; i < 8; ++i) negatives.push_back(Kelvane::RandomInteger(-7));
    EXPECT_EQ(negatives, (std::vector<int>{-1, -6, -1, -6, 0, -1, -5, -7}));

    Kelvane::SetRandomSeed(2026);
    std::vector<int> ranged;
    for (int i = 0; i < 8; ++i) ranged.push_back(Kelvane::RandomIntegerInRange(-5, 5));
    EXPECT_EQ(ranged, (std::vector<int>{-3, 3, -3, 4, -5, -4, 2, 5}));

    // One draw each, one t for every coordinate and component.
    Kelvane::SetRandomSeed(2026);
    EXPECT_EQ(Kelvane::RandomFloat(1.5f, 4.0f), 2.0076754093170166f);
    const Math::Point2D point = Kelvane::RandomPoint(Math::Point2D(-2.0f, 10.0f), Math::Point2D(6.0f, 0.0f));
    EXPECT_EQ(point.x, 4.357127666473389f);
    EXPECT_EQ(point.y, 2.0535902976989746f);
    const Math::Color color =
        Kelvane::RandomColor(Math::Color(0.0f, 1.0f, 0.25f, 1.0f), Math::Color(1.0f, 0.0f, 0.75f, 1.0f));
    EXPECT_EQ(color, Math::Color(0.16507461667060852f, 0.8349254131317139f, 0.33253729343414307f, 1.0f));
    // The draws came from the engine's generator: it goes on from the fourth value.
    EXPECT_EQ(Core::Rand(), 28694);
}

TEST(GameRandom, IntegersRoundHalfDownWithinTheirSpan) {
    struct Case {
        float t;
        std::int64_t span;
        std::int64_t expected;
    };
    const float justAboveHalf = 16384.0f / 32767.0f;
    const float justBelowHalf = 16383.0f / 32767.0f;
    const Case cases[] = {
        {justAboveHalf, 1, 1},
        {justBelowHalf, 1, 0},
        {0.25f, 2, 0},  // exactly 0.5 stays down
        {0.75f, 2, 1},  // exactly 1.5 stays down
        {0.76f, 2, 2},
        {1.0f, -3, -3},
        {0.5f, -3, -1},  // -1.5 goes towards 0
        {0.0f, 12345, 0},
        {1.0f, 0, 0},
        // A float product of a large span rounds past it; the result stays inside.
        {1.0f, INT_MAX, INT_MAX},
        {1.0f, INT_MIN, INT_MIN},
        {1.0f, 4294967295LL, 4294967295LL},
        {1.0f, -4294967295LL, -4294967295LL},
        {std::numeric_limits<float>::quiet_NaN(), 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kelvane::Detail::ScaleRandomFraction(c.t, c.span), c.expected) << "t " << c.t << " span " << c.span;
}

TEST(GameRandom, RangesStayInsideAtTheEndsOfInt) {
    struct Case {
        int a;
        int b;
    };
    const Case cases[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1},
                          {3, -2}, {5, 5}, {0, 0}};
    Kelvane::SetRandomSeed(7);
    for (const Case& c : cases) {
        const std::int64_t low = std::min(c.a, c.b);
        const std::int64_t high = std::max(c.a, c.b);
        bool sawLow = false;
        bool sawHigh = false;
        for (int i = 0; i < 4000; ++i) {
            const int value = Kelvane::RandomIntegerInRange(c.a, c.b);
            ASSERT_GE(value, low) << c.a << ".." << c.b;
            ASSERT_LE(value, high) << c.a << ".." << c.b;
            sawLow = sawLow || value == low;
            sawHigh = sawHigh || value == high;
        }
        // Small spans reach both ends.
        if (high - low <= 5) {
            EXPECT_TRUE(sawLow && sawHigh) << c.a << ".." << c.b;
        }
    }
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Kelvane::RandomInteger(0), 0);
        const int value = Kelvane::RandomInteger(INT_MIN);
        EXPECT_LE(value, 0);
        const int negative = Kelvane::RandomInteger(-3);
        EXPECT_TRUE(negative >= -3 && negative <= 0);
    }
}

} // namespace

} // namespace GameRandomTestFile
