// Helpers shared by the math tests: byte dumps of streams and float comparison.
#pragma once

#include "core/File.h"
#include "math/Point2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace MathTest {

inline std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// The little-endian bytes of a sequence of floats, spelled out from their bit patterns.
inline std::vector<std::uint8_t> FloatBytes(std::initializer_list<std::uint32_t> bitPatterns) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t bits : bitPatterns) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

inline void ExpectPointNear(const Math::Point2D& expected, const Math::Point2D& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

} // namespace MathTest
