// Points and vectors: arithmetic, normalisation thresholds, projection and stream form.
#include "MathTestSupport.h"
#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Math::Point2D;
using Math::Vector2D;
using MathTest::Bytes;
using MathTest::FloatBytes;

TEST(Vector2D, NormalizeLeavesVectorsShorterThanTheToleranceAlone) {
    struct Case {
        Vector2D input;
        Vector2D expected;
    };
    // The first row would become about (0.7071, 0.7071) if it were normalised, and the zero row
    // would divide by a length of 0. The row (3, 4) has length 5, hence (0.6, 0.8).
    const Case cases[] = {
        {{0.0003f, 0.0003f}, {0.0003f, 0.0003f}},  // length 0.000424 < 0.0005
        {{3.0f, 4.0f}, {0.6f, 0.8f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{0.0005f, 0.0f}, {1.0f, 0.0f}},           // exactly the tolerance is normalised
        {{-2.0f, 0.0f}, {-1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Vector2D v = c.input;
        v.Normalize();
        // Dividing by the length rounds, so the components are compared within a few units in the
        // last place; the input is printed to tell which row failed.
        EXPECT_FLOAT_EQ(c.expected.x, v.x) << c.input.x << "," << c.input.y;
        EXPECT_FLOAT_EQ(c.expected.y, v.y) << c.input.x << "," << c.input.y;
    }
}

TEST(Vector2D, GetNormalizedHasNoThresholdButKeepsZero) {
    EXPECT_EQ(Vector2D(0.0f, 0.0f), Math::GetNormalized(Vector2D(0.0f, 0.0f)));
    // The length 0.0003 lies below the 0.0005 under which the member Normalize leaves a vector
    // alone, yet this function still scales it to 1.
    EXPECT_EQ(Vector2D(1.0f, 0.0f), Math::GetNormalized(Vector2D(0.0003f, 0.0f)));
    const Vector2D unit = Math::GetNormalized(Vector2D(-3.0f, 4.0f));
    EXPECT_FLOAT_EQ(-0.6f, unit.x);
    EXPECT_FLOAT_EQ(0.8f, unit.y);
}

TEST(Vector2D, ArithmeticAndComparison) {
    // These values and the results below are exact in binary, which is what allows EXPECT_EQ
    // without a tolerance.
    const Vector2D a(1.5f, -2.0f);
    const Vector2D b(0.5f, 4.0f);
    EXPECT_EQ(Vector2D(2.0f, 2.0f), a.Add(b));
    EXPECT_EQ(Vector2D(1.0f, -6.0f), Math::Subtract(a, b));
    EXPECT_EQ(Vector2D(-1.5f, 2.0f), a.GetNegated());
    EXPECT_EQ(Vector2D(3.0f, -4.0f), a.Scale(2.0f));
    EXPECT_EQ(a.Scale(2.0f), Math::MultiplyVectorByScalar(a, 2.0f));
    EXPECT_EQ(a.Scale(2.0f), Math::MultiplyScalarByVector(2.0f, a));
    EXPECT_EQ(Vector2D(0.75f, -1.0f), Math::DivideVectorByScalar(a, 2.0f));
    // 1.5·0.5 + (−2)·4 = 0.75 − 8.
    EXPECT_FLOAT_EQ(-7.25f, a.Dot(b));
    EXPECT_FLOAT_EQ(-7.25f, Math::DotProduct(a, b));
    EXPECT_FLOAT_EQ(5.0f, Vector2D(3.0f, 4.0f).GetLength());
    EXPECT_FLOAT_EQ(7.0f, Math::CrossProduct(a, b));  // 1.5·4 − (−2)·0.5

    Vector2D c = a;
    c += b;
    EXPECT_EQ(Vector2D(2.0f, 2.0f), c);
    // Taking b away again gives back exactly a only because neither step rounds with these values.
    c -= b;
    EXPECT_EQ(a, c);
    c.SetZero();
    EXPECT_EQ(Vector2D(), c);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a != a);
    // Only y differs here. The pair a and b differs in both components, so it would not catch a
    // comparison that needs both to differ.
    EXPECT_TRUE(Vector2D(1.0f, 2.0f) != Vector2D(1.0f, 3.0f));
}

TEST(Vector2D, DivisionByZeroGivesIeeeResults) {
    // Each component is divided on its own with no check for zero: 1/0 gives positive infinity and
    // 0/0 gives NaN.
    const Vector2D v = Math::DivideVectorByScalar(Vector2D(1.0f, 0.0f), 0.0f);
    EXPECT_TRUE(std::isinf(v.x));
    EXPECT_GT(v.x, 0.0f);
    // NaN compares unequal even to itself, so an equality check could not be used.
    EXPECT_TRUE(std::isnan(v.y));
}

TEST(Vector2D, IsWithinToleranceIncludesBothBounds) {
    // 0.5, 1 and 1.5 are exact in binary, so both bounds are hit precisely and not missed through
    // rounding.
    EXPECT_TRUE(Math::IsWithinTolerance(1.5f, 1.0f, 0.5f));
    EXPECT_TRUE(Math::IsWithinTolerance(0.5f, 1.0f, 0.5f));
    EXPECT_FALSE(Math::IsWithinTolerance(1.5001f, 1.0f, 0.5f));
    EXPECT_FALSE(Math::IsWithinTolerance(0.4999f, 1.0f, 0.5f));
}

TEST(Point2D, ArithmeticBetweenPointsAndVectors) {
    const Point2D p(1.0f, 2.0f);
    const Point2D q(4.0f, -2.0f);
    EXPECT_EQ(Vector2D(-3.0f, 4.0f), p.Subtract(q));
    // The free functions take the second argument from the first, so swapping the points flips the
    // sign of the result above.
    EXPECT_EQ(Vector2D(3.0f, -4.0f), Math::Subtract(q, p));
    EXPECT_EQ(Vector2D(3.0f, -4.0f), Math::GetDifference(q, p));
    EXPECT_EQ(Point2D(1.5f, 3.0f), p.Add(Vector2D(0.5f, 1.0f)));
    Point2D r;
    // Assigned after its declaration, so that the assignment operator runs and not the copy
    // constructor.
    r = p;
    EXPECT_EQ(p, r);
    EXPECT_TRUE(p != q);
}

TEST(Point2D, ClassifyToCircleComparesDistanceWithRadiusExactly) {
    const Math::Circle2D circle(Point2D(1.0f, 1.0f), 2.0f);
    struct Case {
        Point2D point;
        Math::Relation expected;
    };
    // With centre (1, 1) and radius 2, the point (3.0001, 1) is only about 0.0001 outside; a
    // tolerance such as the 0.0005 of Normalize would report it as on the circle.
    const Case cases[] = {
        {{3.0f, 1.0f}, Math::RelationOn},        // exactly on the circle
        {{1.0f, -1.0f}, Math::RelationOn},
        {{2.0f, 1.0f}, Math::RelationInside},    // one unit inside
        {{1.0f, 1.0f}, Math::RelationInside},    // the centre
        {{3.0001f, 1.0f}, Math::RelationOutside},
        {{-5.0f, 1.0f}, Math::RelationOutside},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.point.ClassifyToCircle(circle)) << c.point.x << "," << c.point.y;
    }
    // A circle of radius 0 holds only its centre.
    EXPECT_EQ(Math::RelationOn, Point2D(0.0f, 0.0f).ClassifyToCircle(Math::Circle2D(Point2D(), 0.0f)));
}

TEST(Point2D, ProjectOntoLineGivesFootAndDistance) {
    Point2D foot;
    // The direction has length 2, so its square must be divided out: (3, 3)·(2, 0) / 4 = 1.5, and
    // (0, 1) + 1.5·(2, 0) is the foot (3, 1).
    const float distance = Point2D(3.0f, 4.0f).ProjectOntoLine(Point2D(0.0f, 1.0f), Vector2D(2.0f, 0.0f), foot);
    EXPECT_EQ(Point2D(3.0f, 1.0f), foot);
    EXPECT_FLOAT_EQ(3.0f, distance);

    // Along a diagonal with an unnormalised direction.
    const float diagonal = Point2D(2.0f, 0.0f).ProjectOntoLine(Point2D(0.0f, 0.0f), Vector2D(3.0f, 3.0f), foot);
    // The factor here is 6/18, a third, which no float holds exactly, so the foot is compared with
    // a tolerance.
    MathTest::ExpectPointNear(Point2D(1.0f, 1.0f), foot);
    EXPECT_NEAR(std::sqrt(2.0f), diagonal, 1e-6f);
}

TEST(Point2D, ProjectOntoLineWithZeroDirectionUsesTheLinePoint) {
    // The start value is far from the result, which proves that the call writes the foot even
    // without a direction.
    Point2D foot(99.0f, 99.0f);
    const float distance = Point2D(3.0f, 4.0f).ProjectOntoLine(Point2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f), foot);
    EXPECT_EQ(Point2D(0.0f, 0.0f), foot);
    EXPECT_FLOAT_EQ(5.0f, distance);
}

TEST(Point2D, ProjectOntoLine2DKeepsTheFootForAZeroDirection) {
    Point2D foot;
    const Math::Line2D line(Point2D(0.0f, 1.0f), Vector2D(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(3.0f, Point2D(5.0f, 4.0f).ProjectOntoLine2D(line, foot));
    EXPECT_EQ(Point2D(5.0f, 1.0f), foot);

    const Math::Line2D degenerate(Point2D(0.0f, 1.0f), Vector2D(0.0f, 0.0f));
    Point2D kept(2.0f, 4.0f);
    // The distance 3 runs from (5, 4) to the foot passed in, (2, 4); to the line's own point (0,
    // 1) it would be about 5.83. With a zero direction the result therefore depends on what the
    // caller put in the foot beforehand, unlike ProjectOntoLine.
    EXPECT_FLOAT_EQ(3.0f, Point2D(5.0f, 4.0f).ProjectOntoLine2D(degenerate, kept));
    EXPECT_EQ(Point2D(2.0f, 4.0f), kept);
}

TEST(PointVectorStream, WritesEightLittleEndianBytes) {
    Core::MemoryFile file;
    file << Point2D(1.0f, 2.0f);
    // 1.0f is 0x3F800000 and 2.0f is 0x40000000, each stored lowest byte first, x before y.
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}), Bytes(file));

    // Save appends behind the point's 8 bytes, so the vector's bytes start at offset 8.
    Vector2D(-0.5f, 3.0f).Save(file);
    EXPECT_EQ(16u, file.GetSize());
    const std::vector<std::uint8_t> all = Bytes(file);
    EXPECT_EQ(FloatBytes({0xBF000000u, 0x40400000u}), std::vector<std::uint8_t>(all.begin() + 8, all.end()));

    Point2D p;
    Vector2D v;
    // No rewind is needed after writing: the first read starts at the first byte.
    file >> p >> v;
    EXPECT_EQ(Point2D(1.0f, 2.0f), p);
    EXPECT_EQ(Vector2D(-0.5f, 3.0f), v);
    EXPECT_FALSE(file.HasFailed());
}

TEST(PointVectorStream, ShortInputFailsTheStreamAndKeepsTheValue) {
    // 4 of the 8 bytes a point needs; taking them would turn p into (1, 8).
    const std::vector<std::uint8_t> bytes = FloatBytes({0x3F800000u});  // only x
    Core::MemoryFile file(bytes.data(), bytes.size());
    Point2D p(7.0f, 8.0f);
    p.Load(file);
    EXPECT_TRUE(file.HasFailed());
    EXPECT_EQ(Point2D(7.0f, 8.0f), p);  // x is not taken alone either
}
