/*
 * Checks the size arithmetic behind textures through plain calls, with no window or driver. The
 * first test rounds single numbers to powers of two. The others take whole sizes, fitting a
 * picture to what a driver accepts and then listing the levels of its mipmap chain.
 */
#include "renderer/PowerOfTwo.h"
#include "renderer/TextureOGL.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(PowerOfTwo, NearestAboveAndBelow) {
    struct Case {
        int value;
        int nearest;
    };
    // A tie rounds up: 3 lies halfway between 2 and 4 and gives 4, and 96 gives 128. 300 is under
    // the midpoint 384, so it falls to 256.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 4}, {6, 8}, {12, 16}, {96, 128}, {100, 128}, {64, 64},
                          {300, 256}, {200, 256}, {1000, 1024}};
    for (const Case& c : cases) EXPECT_EQ(Renderer::NearestPowerOfTwo(c.value), c.nearest) << c.value;

    // Above is strict, so a power of two moves on to the next one.
    EXPECT_EQ(Renderer::PowerOfTwoAbove(8), 16);
    EXPECT_EQ(Renderer::PowerOfTwoAbove(0), 1);
    EXPECT_EQ(Renderer::PowerOfTwoAbove(9), 16);
    // The result is the top bit, which is negative as an int.
    EXPECT_EQ(Renderer::PowerOfTwoAbove(0x40000000), static_cast<int>(0x80000000u));
    EXPECT_EQ(Renderer::PowerOfTwoBelow(8), 4);
    EXPECT_EQ(Renderer::PowerOfTwoBelow(9), 8);
    // Below is strict too, but bottoms out at 1.
    EXPECT_EQ(Renderer::PowerOfTwoBelow(0), 1);
    EXPECT_EQ(Renderer::PowerOfTwoBelow(1), 1);
    EXPECT_TRUE(Renderer::IsPowerOfTwo(1));
    EXPECT_TRUE(Renderer::IsPowerOfTwo(4096));
    EXPECT_FALSE(Renderer::IsPowerOfTwo(0));
    EXPECT_FALSE(Renderer::IsPowerOfTwo(12));
}

TEST(TextureSizes, TargetSizeFollowsTheDriverAndItsLimit) {
    EXPECT_EQ(Renderer::ComputeTargetSize(300, 200, false, 4096), std::make_pair(256, 256));
    EXPECT_EQ(Renderer::ComputeTargetSize(300, 200, true, 4096), std::make_pair(300, 200));
    // The limit cuts each side on its own, so proportions may change.
    EXPECT_EQ(Renderer::ComputeTargetSize(5000, 20, true, 2048), std::make_pair(2048, 20));
    EXPECT_EQ(Renderer::ComputeTargetSize(3000, 3, false, 2048), std::make_pair(2048, 4));
}

TEST(TextureSizes, MipmapChainHalvesDownToOnePixel) {
    // Each side halves rounding down and stays at 1 once there: 10, 5, 2, 1, 1.
    const std::vector<std::pair<int, int>> expected = {{1000, 10}, {500, 5}, {250, 2}, {125, 1}, {62, 1},
                                                       {31, 1},    {15, 1},  {7, 1},   {3, 1},   {1, 1}};
    EXPECT_EQ(Renderer::ComputeLevelSizes(1000, 10, true), expected);
    EXPECT_EQ(Renderer::ComputeLevelSizes(1000, 10, false), (std::vector<std::pair<int, int>>{{1000, 10}}));
    EXPECT_EQ(Renderer::ComputeLevelSizes(1, 1, true), (std::vector<std::pair<int, int>>{{1, 1}}));
}

} // namespace
