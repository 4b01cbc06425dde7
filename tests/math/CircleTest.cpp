// Circle against circle, circle against segment, and the circle's stream form.
#include "MathTestSupport.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"

#include <gtest/gtest.h>

#include <cmath>

using Math::Circle2D;
using Math::Point2D;
using Math::Relation;
using MathTest::ExpectPointNear;
using MathTest::kUnwritten;

namespace {

// One row of the circle-to-circle table. Points past pointCount are given as {} and not compared;
// the matching output must still hold kUnwritten.
struct CircleCase {
    const char* name;
    Circle2D self;
    Circle2D other;
    Relation expected;
    int pointCount;  // how many of the outputs are written
    Point2D point1;
    Point2D point2;
};

} // namespace

TEST(Circle2D, DefaultIsUnitCircleAtOrigin) {
    const Circle2D circle;
    EXPECT_EQ(Point2D(0.0f, 0.0f), circle.GetCenter());
    EXPECT_FLOAT_EQ(1.0f, circle.GetRadius());
    EXPECT_EQ(nullptr, Circle2D().GetScriptEngine());
}

TEST(Circle2D, ClassifyToCircleCoversEveryRelation) {
    // Unit circles with centres 1 apart share a chord whose foot is 0.5 from each centre, so the
    // half chord is sqrt(1 − 0.25), about 0.866.
    const float h = std::sqrt(0.75f);
    // Contains and Inside swap with the receiver, while an inner touch has one code for both
    // orders. Of two points, the one to the left of the direction from self to other comes first:
    // for (1, 0) that is the +y side, for (0, 1) the −x side.
    const CircleCase cases[] = {
        {"other inside", {{0, 0}, 3}, {{0, 0}, 1}, Math::RelationContains, 0, {}, {}},
        {"this inside", {{0, 0}, 1}, {{0, 0}, 3}, Math::RelationInside, 0, {}, {}},
        {"off-centre inside", {{0, 0}, 5}, {{1, 1}, 1}, Math::RelationContains, 0, {}, {}},
        {"identical", {{1, 1}, 2}, {{1, 1}, 2}, Math::RelationCoincident, 0, {}, {}},
        {"touch inside", {{0, 0}, 2}, {{1, 0}, 1}, Math::RelationTouchInside, 1, {2, 0}, {}},
        {"touch inside reversed", {{1, 0}, 1}, {{0, 0}, 2}, Math::RelationTouchInside, 1, {2, 0}, {}},
        {"touch outside", {{0, 0}, 1}, {{2, 0}, 1}, Math::RelationTouchOutside, 1, {1, 0}, {}},
        {"touch outside vertical", {{0, 0}, 1}, {{0, -3}, 2}, Math::RelationTouchOutside, 1, {0, -1}, {}},
        {"apart", {{0, 0}, 1}, {{3, 0}, 1}, Math::RelationApart, 0, {}, {}},
        {"two points", {{0, 0}, 1}, {{1, 0}, 1}, Math::RelationTwoPoints, 2, {0.5f, h}, {0.5f, -h}},
        {"two points vertical", {{0, 0}, 1}, {{0, 1}, 1}, Math::RelationTwoPoints, 2, {-h, 0.5f}, {h, 0.5f}},
        {"points of radius 0", {{0, 0}, 0}, {{1, 0}, 0}, Math::RelationApart, 0, {}, {}},
        // Centres too close for their distance to be represented: the same circle,
        // not a touching point computed from 0 / 0.
        {"centres closer than float resolution", {{0, 0}, 1}, {{1e-30f, 0}, 1}, Math::RelationCoincident, 0, {}, {}},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each row, so that a point written by an earlier row cannot pass for this
        // one's.
        Point2D p1 = kUnwritten;
        Point2D p2 = kUnwritten;
        EXPECT_EQ(c.expected, c.self.ClassifyToCircle(c.other, p1, p2));
        MathTest::ExpectPointsWritten(c.pointCount, c.point1, c.point2, p1, p2);
    }
}

TEST(Circle2D, NearlyTouchingCirclesGiveOneChordPointNotNan) {
    // Circles a hair short of touching, where rounding puts the chord's foot a past r1
    // so that r1² − a² is negative: the half chord is 0, the two points coincide.
    const struct {
        Circle2D self;
        Circle2D other;
    } cases[] = {
        {{{0.3f, -0.7f}, 9.68293381f}, {{-0.340061128f, 0.824469745f}, 8.02954769f}},
        {{{0.3f, -0.7f}, 4.13126326f}, {{4.52478218f, 0.22079885f}, 0.192699924f}},
    };
    // The first pair nearly touches from inside: the centres are about 1.6534 apart and 9.6829 −
    // 8.0295 = 1.6534. The second nearly touches from outside: about 4.3240 apart, and 4.1313 +
    // 0.1927 = 4.3240.
    for (const auto& c : cases) {
        Point2D p1, p2;
        EXPECT_EQ(Math::RelationTwoPoints, c.self.ClassifyToCircle(c.other, p1, p2));
        EXPECT_TRUE(std::isfinite(p1.x) && std::isfinite(p1.y) && std::isfinite(p2.x) && std::isfinite(p2.y));
        EXPECT_EQ(p1, p2);
        // Two equal, finite points could still be in the wrong place; this ties them to the first
        // circle.
        EXPECT_NEAR(c.self.GetRadius(), p1.Subtract(c.self.GetCenter()).GetLength(), 1e-4f);
    }
}

TEST(Circle2D, ClassifyToLineSegmentIsTheSegmentsTest) {
    const Circle2D circle(Point2D(0.0f, 0.0f), 1.0f);
    // The segment ends at the centre, so the line's other crossing, (1, 0), lies past its end and
    // must not be reported.
    const Math::LineSegment2D segment(Point2D(-2.0f, 0.0f), Point2D(0.0f, 0.0f));
    Point2D p1 = kUnwritten, p2 = kUnwritten;
    EXPECT_EQ(Math::RelationOnePoint, circle.ClassifyToLineSegment(segment, p1, p2));
    ExpectPointNear(Point2D(-1.0f, 0.0f), p1);
    EXPECT_EQ(kUnwritten, p2);
}

TEST(Circle2D, StreamFormIsCentreThenRadius) {
    Core::MemoryFile file;
    Circle2D(Point2D(1.0f, 2.0f), 3.0f).Save(file);
    // Twelve bytes: the bit patterns of 1, 2 and 3, low byte first.
    EXPECT_EQ(MathTest::FloatBytes({0x3F800000u, 0x40000000u, 0x40400000u}), MathTest::Bytes(file));

    Circle2D loaded;
    // Reads back from the same file with no seek after Save, so loading has to begin at the first
    // saved byte.
    loaded.Load(file);
    EXPECT_EQ(Point2D(1.0f, 2.0f), loaded.GetCenter());
    EXPECT_FLOAT_EQ(3.0f, loaded.GetRadius());
    EXPECT_FALSE(file.HasFailed());
}
