// Line segments against segments, rays, lines and circles; direction tests and the
// segment's stream form.
#include "MathTestSupport.h"
#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"

#include <gtest/gtest.h>

#include <cmath>

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Relation;
using Math::Vector2D;
using MathTest::ExpectPointNear;
using MathTest::kUnwritten;
using MathTest::kUnwrittenSegment;

namespace {

// One row of the table below. The rows are filled by position, so the member order is part of
// their meaning; a member that does not belong to the expected relation is left empty.
struct PairCase {
    const char* name;
    LineSegment2D self;
    LineSegment2D other;
    Relation expected;
    Point2D point;          // for RelationIntersect
    LineSegment2D overlap;  // for RelationCoincident
};

} // namespace

// The parallel limit lies between a cross product of 0.0004 and 0.0006. Directions (1, 0) and (1,
// 0.0006) are no longer parallel; their lines meet at x = -0.5 / 0.0006, about -833, far outside
// both segments, so the answer is none.
TEST(LineSegment2D, ClassifyToLineSegment) {
    // J in the row names matches the product of the signed lengths along the axis: 1 * 1 = 1, 1 *
    // -1 = -1, 2 * 2 = 4. A full overlap is given by the end points of whichever segment lies
    // inside the other. A partial one starts with the inner end of self and finishes with that of
    // other, hence (1, 0) before (0.5, 0) in the first partial row.
    const PairCase cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, Math::RelationIntersect, {1, 1}, {}},
        {"meeting at end points", {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, Math::RelationIntersect, {1, 0}, {}},
        {"lines cross beyond this", {{0, 0}, {1, 1}}, {{3, 0}, {2, 1}}, Math::RelationNone, {}, {}},
        {"parallel, more than 1 apart", {{0, 0}, {2, 0}}, {{0, 2}, {2, 2}}, Math::RelationParallel, {}, {}},
        // Within 1 of the line counts as collinear for segments.
        {"parallel, 0.4 apart", {{0, 0}, {2, 0}}, {{0, 0.4f}, {1, 0.4f}}, Math::RelationCoincident, {},
         {{0, 0.4f}, {1, 0.4f}}},
        {"shorter inside longer", {{0, 0}, {2, 0}}, {{0, 0}, {1, 0}}, Math::RelationCoincident, {}, {{0, 0}, {1, 0}}},
        {"longer around shorter", {{0.5f, 0}, {1, 0}}, {{3, 0}, {0, 0}}, Math::RelationCoincident, {},
         {{0.5f, 0}, {1, 0}}},
        {"partial, same sense, J = 1", {{0, 0}, {1, 0}}, {{0.5f, 0}, {1.5f, 0}}, Math::RelationCoincident, {},
         {{1, 0}, {0.5f, 0}}},
        {"partial, a inside, J = 1", {{0.5f, 0}, {1.5f, 0}}, {{0, 0}, {1, 0}}, Math::RelationCoincident, {},
         {{0.5f, 0}, {1, 0}}},
        {"partial, opposite sense, J = -1", {{0, 0}, {1, 0}}, {{1.5f, 0}, {0.5f, 0}}, Math::RelationCoincident, {},
         {{1, 0}, {0.5f, 0}}},
        // A partial overlap of segments longer than unit length is not recognised (J = 4).
        {"partial, J = 4", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, Math::RelationCollinearApart, {}, {}},
        {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, Math::RelationCollinearApart, {}, {}},
        {"vertical, measured along y", {{0, 0}, {0, 4}}, {{0, 1}, {0, 2}}, Math::RelationCoincident, {},
         {{0, 1}, {0, 2}}},
        {"cross 0.0004 is parallel", {{0, 0}, {1, 0}}, {{0, 0.5f}, {1, 0.5004f}}, Math::RelationCoincident, {},
         {{0, 0}, {1, 0}}},
        {"cross 0.0006 crosses far away", {{0, 0}, {1, 0}}, {{0, 0.5f}, {1, 0.5006f}}, Math::RelationNone, {}, {}},
        {"zero length on the other", {{1, 0}, {1, 0}}, {{0, 0}, {2, 0}}, Math::RelationCoincident, {},
         {{1, 0}, {1, 0}}},
        {"zero length off the other's line", {{1, 5}, {1, 5}}, {{0, 0}, {2, 0}}, Math::RelationParallel, {}, {}},
        {"both zero length", {{1, 0}, {1, 0}}, {{1, 0}, {1, 0}}, Math::RelationCollinearApart, {}, {}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with marker values again for each row, so a value left by an earlier
        // row cannot pass for a result.
        Point2D point = kUnwritten;
        LineSegment2D overlap = kUnwrittenSegment;
        EXPECT_EQ(c.expected, c.self.ClassifyToLineSegment(c.other, point, overlap));
        MathTest::ExpectPointOrOverlap(c.expected, c.point, c.overlap, point, overlap);
    }
}

// IntersectLineSegments returns the relation only, without point or overlap. A gap of 0.4 is
// parallel here, while ClassifyToLineSegment calls the same pair coincident; the other outcomes
// match for the pairs that stand in both tables.
TEST(LineSegment2D, IntersectLineSegmentsNeedsExactCollinearity) {
    const struct {
        const char* name;
        LineSegment2D first;
        LineSegment2D second;
        Relation expected;
    } cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, Math::RelationIntersect},
        {"apart", {{0, 0}, {1, 1}}, {{3, 0}, {2, 1}}, Math::RelationNone},
        {"parallel 0.4 apart", {{0, 0}, {2, 0}}, {{0, 0.4f}, {1, 0.4f}}, Math::RelationParallel},
        {"overlapping", {{0, 0}, {2, 0}}, {{0, 0}, {1, 0}}, Math::RelationCoincident},
        {"partial, J = 1", {{0, 0}, {1, 0}}, {{0.5f, 0}, {1.5f, 0}}, Math::RelationCoincident},
        {"partial, J = 4", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, Math::RelationCollinearApart},
        {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, Math::RelationCollinearApart},
        {"both zero length", {{1, 0}, {1, 0}}, {{1, 0}, {1, 0}}, Math::RelationCollinearApart},
        {"zero length on the other", {{1, 0}, {1, 0}}, {{0, 0}, {2, 0}}, Math::RelationCoincident},
        {"zero length off the other's line", {{1, 5}, {1, 5}}, {{0, 0}, {2, 0}}, Math::RelationParallel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Math::IntersectLineSegments(c.first, c.second)) << c.name;
    }
}

// A ray row is an origin and a direction, not two points: {{-1, 0}, {1, 0}} starts at (-1, 0) and
// runs along +x. With both ends ahead the overlap is the whole segment from a to b. With one end
// ahead it runs from that end back to the origin, so (2, 0) to (1, 0) whichever of a and b is
// ahead. If the origin is the only shared point, the answer is an intersection.
TEST(LineSegment2D, ClassifyToRay) {
    const struct {
        const char* name;
        LineSegment2D self;
        Ray2D ray;
        Relation expected;
        Point2D point;
        LineSegment2D overlap;
    } cases[] = {
        {"crossing", {{0, -1}, {0, 1}}, {{-1, 0}, {1, 0}}, Math::RelationIntersect, {0, 0}, {}},
        {"ray pointing away", {{0, -1}, {0, 1}}, {{1, 0}, {1, 0}}, Math::RelationNone, {}, {}},
        {"ray passing beyond the end", {{0, 1}, {0, 2}}, {{-1, 0}, {1, 0}}, Math::RelationNone, {}, {}},
        {"parallel", {{0, 0}, {2, 0}}, {{0, 1}, {1, 0}}, Math::RelationParallel, {}, {}},
        {"both ends ahead", {{0, 0}, {2, 0}}, {{-1, 0}, {1, 0}}, Math::RelationCoincident, {}, {{0, 0}, {2, 0}}},
        {"a ahead, b behind", {{2, 0}, {0, 0}}, {{1, 0}, {1, 0}}, Math::RelationCoincident, {}, {{2, 0}, {1, 0}}},
        {"a behind, b ahead", {{0, 0}, {2, 0}}, {{1, 0}, {1, 0}}, Math::RelationCoincident, {}, {{2, 0}, {1, 0}}},
        {"a at the origin, b ahead", {{1, 0}, {2, 0}}, {{1, 0}, {1, 0}}, Math::RelationCoincident, {},
         {{2, 0}, {1, 0}}},
        {"a at the origin, b behind", {{1, 0}, {0, 0}}, {{1, 0}, {1, 0}}, Math::RelationIntersect, {1, 0}, {}},
        {"b at the origin, a behind", {{0, 0}, {1, 0}}, {{1, 0}, {1, 0}}, Math::RelationIntersect, {1, 0}, {}},
        {"both behind", {{-3, 0}, {-2, 0}}, {{0, 0}, {1, 0}}, Math::RelationCollinearApart, {}, {}},
        {"vertical, measured along y", {{0, 3}, {0, 5}}, {{0, 0}, {0, 2}}, Math::RelationCoincident, {},
         {{0, 3}, {0, 5}}},
        {"zero length segment on the ray", {{1, 0}, {1, 0}}, {{0, 0}, {1, 0}}, Math::RelationCoincident, {},
         {{1, 0}, {1, 0}}},
        // A ray without direction on the segment's line has no parameters to compare.
        {"zero direction on the line", {{0, 0}, {2, 0}}, {{1, 0}, {0, 0}}, Math::RelationCollinearApart, {}, {}},
        {"zero direction off the line", {{0, 0}, {2, 0}}, {{1, 1}, {0, 0}}, Math::RelationParallel, {}, {}},
        {"zero length segment off the ray's line", {{1, 5}, {1, 5}}, {{0, 0}, {1, 0}}, Math::RelationParallel, {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D point = kUnwritten;
        LineSegment2D overlap = kUnwrittenSegment;
        EXPECT_EQ(c.expected, c.self.ClassifyToRay(c.ray, point, overlap));
        MathTest::ExpectPointOrOverlap(c.expected, c.point, c.overlap, point, overlap);
    }
}

TEST(LineSegment2D, ClassifyToLine) {
    // The line's base point lies five units left of the crossings, so a mix-up of base point and
    // crossing shows. A line has no ends: only the segment's own ends can lead to none.
    const Line2D xAxis(Point2D(-5, 0), Vector2D(1, 0));
    const struct {
        LineSegment2D self;
        Relation expected;
        Point2D point;
    } cases[] = {
        {{{0, -1}, {0, 1}}, Math::RelationIntersect, {0, 0}},
        {{{0, 0}, {0, 1}}, Math::RelationIntersect, {0, 0}},
        {{{0, 1}, {0, 2}}, Math::RelationNone, {}},
        {{{0, 1}, {3, 1}}, Math::RelationParallel, {}},
        {{{0, 0}, {3, 0}}, Math::RelationCoincident, {}},
        {{{2, 0}, {2, 0}}, Math::RelationCoincident, {}},
        {{{2, 1}, {2, 1}}, Math::RelationParallel, {}},
    };
    for (const auto& c : cases) {
        Point2D point = kUnwritten;
        EXPECT_EQ(c.expected, c.self.ClassifyToLine(xAxis, point));
        // When no point is expected the marker itself is the expectation, so the call must not
        // write to point.
        ExpectPointNear(c.expected == Math::RelationIntersect ? c.point : kUnwritten, point);
    }
}

TEST(LineSegment2D, ClassifyToCircle) {
    const Circle2D unit(Point2D(0, 0), 1.0f);
    // Points are listed in the direction of travel from a to b. From (-2, 0) to (2, 0) the circle
    // is met at a quarter and at three quarters of the way. The inner segment would meet it at
    // -0.5 and 1.5, outside the range 0 to 1, so it has no points; an end exactly on the circle,
    // at 1, counts.
    const struct {
        const char* name;
        LineSegment2D self;
        Relation expected;
        int pointCount;
        Point2D point1;
        Point2D point2;
    } cases[] = {
        {"through", {{-2, 0}, {2, 0}}, Math::RelationTwoPoints, 2, {-1, 0}, {1, 0}},
        {"from the centre out", {{0, 0}, {2, 0}}, Math::RelationOnePoint, 1, {1, 0}, {}},
        {"from outside in", {{-2, 0}, {0, 0}}, Math::RelationOnePoint, 1, {-1, 0}, {}},
        {"ending on the circle", {{-2, 0}, {-1, 0}}, Math::RelationOnePoint, 1, {-1, 0}, {}},
        {"wholly inside", {{-0.5f, 0}, {0.5f, 0}}, Math::RelationNone, 0, {}, {}},
        {"wholly outside", {{2, 0}, {3, 0}}, Math::RelationNone, 0, {}, {}},
        {"touching", {{-1, 1}, {1, 1}}, Math::RelationTangent, 1, {0, 1}, {}},
        {"would touch beyond its end", {{1, 1}, {3, 1}}, Math::RelationNone, 0, {}, {}},
        {"zero length on the circle", {{1, 0}, {1, 0}}, Math::RelationNone, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D p1 = kUnwritten, p2 = kUnwritten;
        EXPECT_EQ(c.expected, c.self.ClassifyToCircle(unit, p1, p2));
        MathTest::ExpectPointsWritten(c.pointCount, c.point1, c.point2, p1, p2);
    }

    Point2D touch = kUnwritten;
    // The segment runs along y = -1, one radius below the centre, and the touching point lies
    // halfway along it.
    EXPECT_TRUE(LineSegment2D(Point2D(-1, -1), Point2D(1, -1)).Tangent(unit, touch));
    ExpectPointNear(Point2D(0, -1), touch);
    // The marker is set again because the successful call wrote to touch; the last check then
    // covers both failing calls.
    touch = kUnwritten;
    EXPECT_FALSE(LineSegment2D(Point2D(1, -1), Point2D(2, -1)).Tangent(unit, touch));
    // A segment without length is no tangent, even with its point on the circle.
    EXPECT_FALSE(LineSegment2D(Point2D(0, 1), Point2D(0, 1)).Tangent(unit, touch));
    EXPECT_EQ(kUnwritten, touch);
}

TEST(LineSegment2D, DirectionTests) {
    const LineSegment2D base(Point2D(0, 0), Point2D(1, 0));
    // Only direction counts, not position. The dot product with (1, 0) is the x difference: about
    // 0.0004 is accepted, 0.0006 is not.
    EXPECT_TRUE(base.Perpendicular(LineSegment2D(Point2D(5, 5), Point2D(5.0004f, 6))));
    EXPECT_FALSE(base.Perpendicular(LineSegment2D(Point2D(0, 0), Point2D(0.0006f, 1))));
    EXPECT_TRUE(base.Parallel(LineSegment2D(Point2D(0, 1), Point2D(2, 1))));
    // Aligned wants the same line as well as a parallel direction; the gap from 1 to 2 does not
    // matter. The next pair is parallel but one unit off.
    EXPECT_TRUE(base.Aligned(LineSegment2D(Point2D(2, 0), Point2D(3, 0))));
    EXPECT_FALSE(base.Aligned(LineSegment2D(Point2D(0, 1), Point2D(1, 1))));
    EXPECT_FALSE(base.Aligned(LineSegment2D(Point2D(0, 0), Point2D(0, 1))));
    // Radians, unlike lines and rays.
    EXPECT_NEAR(1.5707964f, base.AngleBetween(LineSegment2D(Point2D(0, 0), Point2D(0, 3))), 1e-6f);
    EXPECT_NEAR(3.1415927f, base.AngleBetween(LineSegment2D(Point2D(0, 0), Point2D(-2, 0))), 1e-6f);
    // A segment without length has no direction; the expected answer is 0 instead of NaN.
    EXPECT_FLOAT_EQ(0.0f, base.AngleBetween(LineSegment2D(Point2D(3, 3), Point2D(3, 3))));
}

TEST(LineSegment2D, StreamFormIsAThenB) {
    Core::MemoryFile file;
    LineSegment2D(Point2D(1, 2), Point2D(-2, 0.5f)).Save(file);
    // a.x, a.y, b.x, b.y as raw float bits: 0xC0000000 is -2, with the sign bit set, and
    // 0x3F000000 is 0.5.
    EXPECT_EQ(MathTest::FloatBytes({0x3F800000u, 0x40000000u, 0xC0000000u, 0x3F000000u}), MathTest::Bytes(file));
    LineSegment2D loaded;
    loaded.Load(file);
    EXPECT_EQ(Point2D(1, 2), loaded.GetPointA());
    EXPECT_EQ(Point2D(-2, 0.5f), loaded.GetPointB());
}
