// Helpers shared by the math tests: byte dumps of streams, float comparison and the
// marker values that show whether a routine wrote its outputs.
#pragma once

#include "core/File.h"
#include "math/LineSegment2D.h"
#include "math/Point2D.h"
#include "math/Relation.h"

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

// Outputs start as these, so a routine that should not write them can be caught.
const Math::Point2D kUnwritten(-99.0f, -99.0f);
const Math::LineSegment2D kUnwrittenSegment(kUnwritten, kUnwritten);

inline void ExpectSegment(const Math::LineSegment2D& expected, const Math::LineSegment2D& actual) {
    ExpectPointNear(expected.GetPointA(), actual.GetPointA());
    ExpectPointNear(expected.GetPointB(), actual.GetPointB());
}

// The first `count` of two output points hold the expected ones; the rest are unwritten.
inline void ExpectPointsWritten(int count, const Math::Point2D& expected1, const Math::Point2D& expected2,
                                const Math::Point2D& actual1, const Math::Point2D& actual2) {
    ExpectPointNear(count >= 1 ? expected1 : kUnwritten, actual1);
    ExpectPointNear(count >= 2 ? expected2 : kUnwritten, actual2);
}

// A crossing writes only the point and a collinear overlap only the segment.
inline void ExpectPointOrOverlap(Math::Relation code, const Math::Point2D& expectedPoint,
                                 const Math::LineSegment2D& expectedOverlap, const Math::Point2D& point,
                                 const Math::LineSegment2D& overlap) {
    ExpectPointNear(code == Math::RelationIntersect ? expectedPoint : kUnwritten, point);
    ExpectSegment(code == Math::RelationCoincident ? expectedOverlap : kUnwrittenSegment, overlap);
}

} // namespace MathTest
