// Lines and rays against lines, rays, segments and circles; direction tests.
#include "MathTestSupport.h"
#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace LineRayTestFile {

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Relation;
using Math::Vector2D;
using MathTest::ExpectPointNear;
using MathTest::kUnwritten;

namespace {

const Circle2D kUnitCircle(Point2D(0.0f, 0.0f), 1.0f);

// One row for either a line or a ray against the unit circle. The direction need not have unit
// length, and points past pointCount are placeholders whose outputs must stay unwritten.
struct CircleCase {
    const char* name;
    Point2D origin;
    Vector2D direction;
    Relation expected;
    int pointCount;
    Point2D point1;
    Point2D point2;
};

void CheckPoints(const CircleCase& c, const Point2D& p1, const Point2D& p2) {
    MathTest::ExpectPointsWritten(c.pointCount, c.point1, c.point2, p1, p2);
}

} // namespace

TEST(Line2D, ClassifyToCircle) {
    // The points come in the order met along the direction: from (5, 0) heading toward −x, (1, 0)
    // precedes (−1, 0). A line also extends behind its origin, so crossings on either side count.
    // Without a direction the answer is None, even when the origin lies on the circle.
    const CircleCase cases[] = {
        {"through the centre", {0, 0}, {1, 0}, Math::RelationIntersect, 2, {-1, 0}, {1, 0}},
        {"backwards direction", {5, 0}, {-2, 0}, Math::RelationIntersect, 2, {1, 0}, {-1, 0}},
        {"touching", {0, 1}, {1, 0}, Math::RelationTangent, 1, {0, 1}, {}},
        {"missing", {0, 2}, {1, 0}, Math::RelationNone, 0, {}, {}},
        {"zero direction inside the circle", {0, 0}, {0, 0}, Math::RelationNone, 0, {}, {}},
        {"zero direction on the circle", {1, 0}, {0, 0}, Math::RelationNone, 0, {}, {}},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D p1 = kUnwritten, p2 = kUnwritten;
        EXPECT_EQ(c.expected, Line2D(c.origin, c.direction).ClassifyToCircle(kUnitCircle, p1, p2));
        CheckPoints(c, p1, p2);
    }
}

TEST(Ray2D, ClassifyToCircle) {
    // A ray drops the crossings behind its origin, so from the centre one point remains. A
    // crossing at the origin itself is kept, which makes the ray starting on the circle report
    // two. OnePoint stands for both a touch and a single exit, so the code alone does not tell
    // them apart.
    const CircleCase cases[] = {
        {"from outside through", {-2, 0}, {1, 0}, Math::RelationTwoPoints, 2, {-1, 0}, {1, 0}},
        {"from the centre", {0, 0}, {1, 0}, Math::RelationOnePoint, 1, {1, 0}, {}},
        {"starting on the circle", {-1, 0}, {1, 0}, Math::RelationTwoPoints, 2, {-1, 0}, {1, 0}},
        {"pointing away", {2, 0}, {1, 0}, Math::RelationNone, 0, {}, {}},
        {"touching ahead", {-1, 1}, {1, 0}, Math::RelationOnePoint, 1, {0, 1}, {}},
        {"touching behind", {1, 1}, {1, 0}, Math::RelationNone, 0, {}, {}},
        {"missing", {-2, 2}, {1, 0}, Math::RelationNone, 0, {}, {}},
        {"zero direction", {0, 0}, {0, 0}, Math::RelationNone, 0, {}, {}},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D p1 = kUnwritten, p2 = kUnwritten;
        EXPECT_EQ(c.expected, Ray2D(c.origin, c.direction).ClassifyToCircle(kUnitCircle, p1, p2));
        CheckPoints(c, p1, p2);
    }
}

TEST(LineAndRay, TangentAcceptsDiscriminantsWithinTheTolerance) {
    // One table serves both classes, with the flag choosing which of them is built from the origin
    // and direction. The touch point is compared where a tangent is expected; otherwise the output
    // must stay unwritten.
    struct Case {
        const char* name;
        bool line;  // else ray
        Point2D origin;
        Vector2D direction;
        bool expected;
        Point2D touch;
    };
    // For a unit direction at distance d from the centre of a unit circle, the discriminant is 4(1
    // − d²). At d = 1.00005 that is about −0.0004 and is accepted; at 1.0001 it is about −0.0008
    // and is refused. The accepted near miss reports the closest point of the line, (0, 1.00005),
    // and not the point (0, 1) of the circle.
    const Case cases[] = {
        {"line touching", true, {0, 1}, {1, 0}, true, {0, 1}},
        {"line 0.00005 off (disc -0.0004)", true, {0, 1.00005f}, {1, 0}, true, {0, 1.00005f}},
        {"line 0.0001 off (disc -0.0008)", true, {0, 1.0001f}, {1, 0}, false, {}},
        {"line through", true, {0, 0}, {1, 0}, false, {}},
        {"line zero direction", true, {0, 1}, {0, 0}, false, {}},
        {"ray touching ahead", false, {-3, -1}, {1, 0}, true, {0, -1}},
        {"ray touching behind", false, {3, -1}, {1, 0}, false, {}},
        {"ray zero direction", false, {0, 1}, {0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D touch = kUnwritten;
        const bool result = c.line ? Line2D(c.origin, c.direction).Tangent(kUnitCircle, touch)
                                   : Ray2D(c.origin, c.direction).Tangent(kUnitCircle, touch);
        EXPECT_EQ(c.expected, result);
        // The default tolerance of 1e-5 is finer than the 5e-5 between the line and the circle in
        // the near-miss row, so it tells those two points apart.
        ExpectPointNear(c.expected ? c.touch : kUnwritten, touch);
    }
}

TEST(Line2D, ClassifyToLineRayAndSegment) {
    enum Kind { kLine, kRay, kSegment };
    // The meaning of p and v follows the kind: origin and direction for a line or a ray, first end
    // and offset to the second end for a segment.
    struct Case {
        const char* name;
        Line2D self;
        Kind kind;
        Point2D p;  // other point / origin / a
        Vector2D v; // other direction / direction / b − a
        Relation expected;
        Point2D point;
    };
    const Line2D xAxis(Point2D(0, 0), Vector2D(1, 0));
    // Parallel and Coincident are decided by the directions and the line alone, wherever the ray
    // or segment lies along it. None is left for a ray or segment that would cross if it were
    // extended. An end that just meets the line counts as a crossing. In the 0.0006 row the other
    // line has to fall by 1 to reach y = 0, so it gets there at x = −1 / 0.0006, about −1666.67.
    const Case cases[] = {
        {"lines crossing", {{0, 0}, {1, 1}}, kLine, {0, 2}, {1, -1}, Math::RelationIntersect, {1, 1}},
        {"same line", xAxis, kLine, {5, 0}, {-2, 0}, Math::RelationCoincident, {}},
        {"parallel lines", xAxis, kLine, {0, 1}, {3, 0}, Math::RelationParallel, {}},
        {"cross 0.0004 is parallel", xAxis, kLine, {0, 1}, {1, 0.0004f}, Math::RelationParallel, {}},
        {"cross 0.0006 crosses", xAxis, kLine, {0, 1}, {1, 0.0006f}, Math::RelationIntersect, {-1666.6666f, 0}},
        // A line without direction is a lone point: on the other line or off it.
        {"zero direction off the other line", {{0, 0}, {0, 0}}, kLine, {3, 7}, {1, 2}, Math::RelationParallel, {}},
        {"zero direction on the other line", {{4, 9}, {0, 0}}, kLine, {3, 7}, {1, 2}, Math::RelationCoincident, {}},
        {"ray crossing", xAxis, kRay, {2, 1}, {0, -1}, Math::RelationIntersect, {2, 0}},
        {"ray starting on the line", xAxis, kRay, {2, 0}, {0, 1}, Math::RelationIntersect, {2, 0}},
        {"ray pointing away", xAxis, kRay, {2, 1}, {0, 1}, Math::RelationNone, {}},
        {"ray along the line", xAxis, kRay, {2, 0}, {-1, 0}, Math::RelationCoincident, {}},
        {"ray parallel", xAxis, kRay, {2, 1}, {-1, 0}, Math::RelationParallel, {}},
        {"segment crossing", xAxis, kSegment, {1, -1}, {0, 2}, Math::RelationIntersect, {1, 0}},
        {"segment ending on the line", xAxis, kSegment, {1, 1}, {0, -1}, Math::RelationIntersect, {1, 0}},
        {"segment short of the line", xAxis, kSegment, {1, 2}, {0, -1}, Math::RelationNone, {}},
        {"segment on the line", xAxis, kSegment, {1, 0}, {4, 0}, Math::RelationCoincident, {}},
        {"segment parallel", xAxis, kSegment, {1, 3}, {4, 0}, Math::RelationParallel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D point = kUnwritten;
        Relation code = Math::RelationNone;
        switch (c.kind) {
        case kLine: code = c.self.ClassifyToLine(Line2D(c.p, c.v), point); break;
        case kRay: code = c.self.ClassifyToRay(Ray2D(c.p, c.v), point); break;
        // The table holds an offset, so the second end is p + v: (1, −1) with (0, 2) gives a
        // segment ending at (1, 1).
        case kSegment: code = c.self.ClassifyToLineSegment(LineSegment2D(c.p, c.p.Add(c.v)), point); break;
        }
        EXPECT_EQ(c.expected, code);
        if (c.expected == Math::RelationIntersect) {
            // The allowance grows with x because floats near 1666 are about 0.00012 apart, more
            // than a fixed 1e-5 would permit. The added 1e-5 keeps it usable where the expected x
            // is 0.
            EXPECT_NEAR(c.point.x, point.x, std::fabs(c.point.x) * 1e-5f + 1e-5f);
            EXPECT_NEAR(c.point.y, point.y, 1e-5f);
        } else {
            EXPECT_EQ(kUnwritten, point);
        }
    }
}

TEST(Ray2D, ClassifyToRay) {
    // The call has three outputs and the code says which one counts: the point for Intersect, the
    // segment for OverlapSegment, the ray for OverlapRay. The other fields of a row are
    // placeholders.
    struct Case {
        const char* name;
        Ray2D self;
        Ray2D other;
        Relation expected;
        Point2D point;
        LineSegment2D segment;
        Ray2D ray;
    };
    // An overlap ray starts at whichever origin lies further ahead: 2 when the other ray leads, 3
    // when this one does. Rays facing each other share the stretch from this origin to the other
    // one, in that order. Back to back they share nothing, unless the origins are the same, which
    // counts as a crossing at that point.
    const Case cases[] = {
        {"crossing", {{0, 0}, {1, 0}}, {{1, -1}, {0, 1}}, Math::RelationIntersect, {1, 0}, {}, {}},
        {"crossing behind the other", {{0, 0}, {1, 0}}, {{1, 1}, {0, 1}}, Math::RelationNone, {}, {}, {}},
        {"crossing behind this", {{0, 0}, {1, 0}}, {{-1, -1}, {0, 1}}, Math::RelationNone, {}, {}, {}},
        {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 0}}, Math::RelationParallel, {}, {}, {}},
        {"same sense, other ahead", {{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}, Math::RelationOverlapRay, {}, {},
         {{2, 0}, {1, 0}}},
        {"same sense, this ahead", {{3, 0}, {1, 0}}, {{0, 0}, {1, 0}}, Math::RelationOverlapRay, {}, {},
         {{3, 0}, {1, 0}}},
        {"same sense along y", {{0, 0}, {0, 1}}, {{0, 5}, {0, 1}}, Math::RelationOverlapRay, {}, {},
         {{0, 5}, {0, 1}}},
        // The overlap ray needs the directions' dot product to be exactly 1.
        {"same sense, not unit", {{0, 0}, {2, 0}}, {{2, 0}, {2, 0}}, Math::RelationOverlapSegment, {},
         {{0, 0}, {2, 0}}, {}},
        {"facing each other", {{0, 0}, {1, 0}}, {{4, 0}, {-1, 0}}, Math::RelationOverlapSegment, {},
         {{0, 0}, {4, 0}}, {}},
        {"back to back", {{0, 0}, {-1, 0}}, {{4, 0}, {1, 0}}, Math::RelationCollinearApart, {}, {}, {}},
        {"back to back, shared origin", {{0, 0}, {-1, 0}}, {{0, 0}, {1, 0}}, Math::RelationIntersect, {0, 0}, {},
         {}},
        // Directions shorter than the tolerance along x with nothing along y are measured on x.
        {"tiny x directions", {{0, 0}, {0.0001f, 0}}, {{0, 0}, {-0.0001f, 0}}, Math::RelationIntersect, {0, 0}, {},
         {}},
        {"zero direction on the other's line", {{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, Math::RelationCollinearApart, {},
         {}, {}},
        {"zero direction off the other's line", {{0, 3}, {0, 0}}, {{1, 0}, {1, 0}}, Math::RelationParallel, {},
         {}, {}},
        {"both directions zero", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, Math::RelationCollinearApart, {}, {}, {}},
    };
    // Marker values for the segment and ray outputs, doing for them what kUnwritten does for the
    // point.
    const LineSegment2D untouchedSegment(kUnwritten, kUnwritten);
    const Ray2D untouchedRay(kUnwritten, Vector2D(-99.0f, -99.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D point = kUnwritten;
        LineSegment2D segment = untouchedSegment;
        Ray2D ray = untouchedRay;
        EXPECT_EQ(c.expected, c.self.ClassifyToRay(c.other, point, segment, ray));
        ExpectPointNear(c.expected == Math::RelationIntersect ? c.point : kUnwritten, point);
        // Unless the code names this output, the expected value is the marker, so a stray write
        // fails as surely as a wrong result.
        const LineSegment2D& wantSegment = c.expected == Math::RelationOverlapSegment ? c.segment : untouchedSegment;
        // Compared exactly, because the expected ends and directions are values taken from the two
        // input rays and need no rounding.
        EXPECT_EQ(wantSegment.GetPointA(), segment.GetPointA());
        EXPECT_EQ(wantSegment.GetPointB(), segment.GetPointB());
        const Ray2D& wantRay = c.expected == Math::RelationOverlapRay ? c.ray : untouchedRay;
        EXPECT_EQ(wantRay.GetOrigin(), ray.GetOrigin());
        EXPECT_EQ(wantRay.GetDirection(), ray.GetDirection());
    }
}

TEST(Ray2D, ClassifyToLineAndSegment) {
    const Ray2D ray(Point2D(0, 0), Vector2D(1, 0));
    Point2D point = kUnwritten;
    // The crossing lies 5 behind the line's own origin, which is fine for a line. What decides is
    // the position along the ray: 3 is accepted here, and −3 in the next call gives None.
    EXPECT_EQ(Math::RelationIntersect, ray.ClassifyToLine(Line2D(Point2D(3, 5), Vector2D(0, 1)), point));
    EXPECT_EQ(Point2D(3, 0), point);
    // The marker is restored once and then stays through three calls that find no crossing, so the
    // single check after them covers each of the three.
    point = kUnwritten;
    EXPECT_EQ(Math::RelationNone, ray.ClassifyToLine(Line2D(Point2D(-3, 5), Vector2D(0, 1)), point));
    EXPECT_EQ(Math::RelationCoincident, ray.ClassifyToLine(Line2D(Point2D(-3, 0), Vector2D(2, 0)), point));
    EXPECT_EQ(Math::RelationParallel, ray.ClassifyToLine(Line2D(Point2D(-3, 1), Vector2D(2, 0)), point));
    EXPECT_EQ(kUnwritten, point);

    // Receives the shared stretch when the segment lies on the ray's line. The part from −1 to 0
    // is behind the ray's origin and is cut off. The result runs from the segment's far end (2, 0)
    // back to the ray's origin, an order that the checks fix.
    LineSegment2D overlap;
    EXPECT_EQ(Math::RelationCoincident,
              ray.ClassifyToLineSegment(LineSegment2D(Point2D(-1, 0), Point2D(2, 0)), point, overlap));
    EXPECT_EQ(Point2D(2, 0), overlap.GetPointA());
    EXPECT_EQ(Point2D(0, 0), overlap.GetPointB());
    EXPECT_EQ(Math::RelationIntersect,
              ray.ClassifyToLineSegment(LineSegment2D(Point2D(2, -1), Point2D(2, 1)), point, overlap));
    EXPECT_EQ(Point2D(2, 0), point);
}

TEST(LineAndRay, DirectionTests) {
    // The length of 2 is deliberate for the thresholds below: the products are taken from the raw
    // directions, so 2 × 0.0002 = 0.0004 passes and 2 × 0.0003 = 0.0006 does not. A longer
    // direction therefore makes both tests stricter.
    const Line2D xAxis(Point2D(0, 0), Vector2D(2, 0));
    EXPECT_TRUE(xAxis.Perpendicular(Line2D(Point2D(), Vector2D(0.0002f, 1))));  // dot 0.0004
    EXPECT_FALSE(xAxis.Perpendicular(Line2D(Point2D(), Vector2D(0.0003f, 1))));  // dot 0.0006
    EXPECT_TRUE(xAxis.Parallel(Line2D(Point2D(), Vector2D(1, 0.0002f))));   // cross 0.0004
    EXPECT_FALSE(xAxis.Parallel(Line2D(Point2D(), Vector2D(1, 0.0003f))));  // cross 0.0006
    EXPECT_NEAR(90.0f, xAxis.AngleBetween(Line2D(Point2D(), Vector2D(0, 5))), 1e-4f);
    // The sense of a line's direction counts here: opposite directions are 180 degrees apart, not
    // 0, although Parallel treats them alike.
    EXPECT_NEAR(180.0f, xAxis.AngleBetween(Line2D(Point2D(), Vector2D(-1, 0))), 1e-4f);
    EXPECT_NEAR(45.0f, xAxis.AngleBetween(Line2D(Point2D(), Vector2D(3, 3))), 1e-4f);

    const Ray2D ray(Point2D(), Vector2D(0, 1));
    EXPECT_TRUE(ray.Perpendicular(Ray2D(Point2D(4, 4), Vector2D(-1, 0))));
    // Opposite directions are parallel too, and the origin at (4, 4) plays no part.
    EXPECT_TRUE(ray.Parallel(Ray2D(Point2D(4, 4), Vector2D(0, -3))));
    // This turn is clockwise and the earlier one from (1, 0) to (0, 5) is counter-clockwise, yet
    // both give +90: the angle has no sign.
    EXPECT_NEAR(90.0f, ray.AngleBetween(Ray2D(Point2D(), Vector2D(1, 0))), 1e-4f);
}

TEST(LineAndRay, AngleBetweenIsNeverNan) {
    // Equal or opposite directions whose normalised dot product rounds past ±1, and a
    // zero direction, whose normalised length is 0.
    const Vector2D directions[] = {{1, 1}, {3, 7}, {0.1f, 0.3f}, {-5, 2}, {1e-3f, 1}, {0.7f, 0.7f}, {13, 17}};
    for (const Vector2D& d : directions) {
        const Line2D line(Point2D(), d);
        // The arc cosine of a value past 1 is NaN, and EXPECT_NEAR fails on NaN. The tolerance is
        // wide because the arc cosine is steep near 1: a dot product one float step short, 1 −
        // 6e-8, already gives about 0.02 degrees.
        EXPECT_NEAR(0.0f, line.AngleBetween(line), 0.03f) << d.x << "," << d.y;
        EXPECT_NEAR(180.0f, line.AngleBetween(Line2D(Point2D(), d.GetNegated())), 0.03f) << d.x << "," << d.y;
    }
    // The default line has no direction, so there is no real angle to measure and 0 is the agreed
    // answer. The ray check below puts the zero direction on the receiver, so both positions are
    // covered.
    EXPECT_FLOAT_EQ(0.0f, Line2D(Point2D(), Vector2D(1, 0)).AngleBetween(Line2D()));
    EXPECT_FLOAT_EQ(0.0f, Ray2D().AngleBetween(Ray2D(Point2D(), Vector2D(1, 0))));
}

} // namespace LineRayTestFile
