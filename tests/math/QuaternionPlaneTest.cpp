// Quaternions, 3D vectors, planes and the colour stream form.
#include "MathTestSupport.h"
#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "math/Plane.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Math::Plane;
using Math::Quaternion;
using Math::Vector3;

namespace {

void ExpectQuaternionNear(const Quaternion& expected, const Quaternion& actual) {
    EXPECT_NEAR(expected.w, actual.w, 1e-6f);
    EXPECT_NEAR(expected.x, actual.x, 1e-6f);
    EXPECT_NEAR(expected.y, actual.y, 1e-6f);
    EXPECT_NEAR(expected.z, actual.z, 1e-6f);
}

} // namespace

TEST(Vector3, ArithmeticNormalizeAndCross) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(Vector3(0, 1, 2), v.Subtract(Vector3(1, 1, 1)));
    v += Vector3(1, 1, 1);
    EXPECT_EQ(Vector3(2, 3, 4), v);
    EXPECT_EQ(Vector3(4, 6, 8), v.Scale(2));
    EXPECT_EQ(Vector3(0, 0, 1), Math::CrossProduct(Vector3(1, 0, 0), Vector3(0, 1, 0)));
    // 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3; swapped operands would flip the signs.
    EXPECT_EQ(Vector3(-3, 6, -3), Math::CrossProduct(Vector3(1, 2, 3), Vector3(4, 5, 6)));

    Vector3 n(0, 3, 4);
    n.Normalize();
    EXPECT_FLOAT_EQ(0.6f, n.y);
    EXPECT_FLOAT_EQ(0.8f, n.z);
    Vector3 zero;
    zero.Normalize();
    EXPECT_EQ(Vector3(), zero);
}

TEST(Quaternion, HamiltonProduct) {
    const Quaternion q(0.5f, 0.5f, -0.5f, 0.5f);
    Quaternion identity;
    identity *= q;
    EXPECT_EQ(q, identity);

    Quaternion i(0, 1, 0, 0);
    // The left operand stays on the left: i *= j computes i j. The reversed product below has the
    // opposite sign, so a swapped implementation fails here.
    i *= Quaternion(0, 0, 1, 0);
    EXPECT_EQ(Quaternion(0, 0, 0, 1), i);  // i j = k
    Quaternion j(0, 0, 1, 0);
    j *= Quaternion(0, 1, 0, 0);
    EXPECT_EQ(Quaternion(0, 0, 0, -1), j);  // j i = −k

    Vector3 axis(0, 0, 1);
    Quaternion quarter;
    quarter.FromAxisAngle(axis, 90);
    Quaternion half = quarter;
    // Each quarter turn holds cos 45 in w and sin 45 in z, so w becomes 0.5 - 0.5 = 0 and z
    // becomes 0.5 + 0.5 = 1.
    half *= quarter;
    ExpectQuaternionNear(Quaternion(0, 0, 0, 1), half);  // 180 degrees about z
}

TEST(Quaternion, FromAxisAngleNormalisesTheCallersAxis) {
    Vector3 axis(0, 0, 2);
    Quaternion q;
    // The axis is passed as a variable because the call writes the unit axis back into it: (0, 0,
    // 2) becomes (0, 0, 1).
    q.FromAxisAngle(axis, 90);
    EXPECT_EQ(Vector3(0, 0, 1), axis);
    ExpectQuaternionNear(Quaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)), q);

    Quaternion n(2, 0, 0, 0);
    n.Normalize();
    EXPECT_EQ(Quaternion(1, 0, 0, 0), n);
    Quaternion zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_EQ(Quaternion(0, 0, 0, 0), zero);
}

TEST(Quaternion, ToMatrixFollowsTheEngineLayout) {
    Vector3 axis(0, 0, 1);
    Quaternion q;
    q.FromAxisAngle(axis, 90);
    // ToMatrix must set all sixteen elements, the nines of the old translation included.
    Math::Matrix4x4 m = Math::Matrix4x4::Translation(9, 9, 9);
    Quaternion::ToMatrix(q, m);
    // In storage order: -1 at m[1] and 1 at m[4]. Matrix4x4::RotationZ(90) has these two the other
    // way round, so the result is the transpose of that matrix and the two cannot be exchanged.
    const float expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], m.m[i], 1e-6f) << "m" << i;
}

TEST(Plane, SetCoefficientsPicksThePointOnTheFirstUsableAxis) {
    const struct {
        float a, b, c, d;
        Vector3 point;
    } cases[] = {
        {0, 0, 2, -4, {0, 0, 2}},
        {1, 1, 0.0005f, -1, {0, 0, 1.0f / 0.0005f}},  // |c| at the tolerance still counts
        {0, 1, 0.0004f, -3, {0, 3, 0}},
        {2, 0.0001f, 0.0001f, 4, {-2, 0, 0}},
        {0.0001f, 0.0001f, 0.0001f, 4, {7, 7, 7}},  // all too small: the point stays
    };
    for (const auto& c : cases) {
        Plane plane;
        // The sevens show whether SetCoefficients picked a new point. It prefers c, then b, then
        // a, and puts the point at -d divided by the first one that is at least 0.0005 in size: c
        // = 2, d = -4 gives z = 2.
        plane.SetFromPointNormal(Vector3(7, 7, 7), Vector3(1, 0, 0));
        plane.SetCoefficients(c.a, c.b, c.c, c.d);
        EXPECT_EQ(c.point, plane.GetPoint()) << c.a << " " << c.b << " " << c.c << " " << c.d;
        EXPECT_EQ(Vector3(c.a, c.b, c.c), plane.GetNormal());
        EXPECT_EQ(c.d, plane.GetD());
    }

    Plane fromPoint;
    fromPoint.SetFromPointNormal(Vector3(1, 2, 3), Vector3(0, 1, 0));
    // d is minus the dot product of normal and point: -(0*1 + 1*2 + 0*3) = -2.
    EXPECT_EQ(-2.0f, fromPoint.GetD());
    EXPECT_EQ(1.0f, fromPoint.GetB());
}

TEST(Plane, ClassifyPoint) {
    Plane ground;
    ground.SetFromPointNormal(Vector3(0, 0, 0), Vector3(0, 0, 1));
    const struct {
        Vector3 point;
        Math::Relation expected;
    } cases[] = {
        {{5, 5, 1}, Math::RelationFront},
        {{5, 5, -1}, Math::RelationBack},
        {{5, 5, 0}, Math::RelationOn},
        {{0.03f, 0, 0.03f}, Math::RelationOn},   // off the plane but within 0.05 of its point
        {{0, 0, -0.049f}, Math::RelationOn},
        {{0, 0, 0.05f}, Math::RelationFront},    // 0.05 is not below 0.05
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ground.ClassifyPoint(c.point)) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
}

// The near test compares squared lengths; it must decide exactly as the root did.
Math::Relation ClassifyWithRoot(const Plane& plane, const Vector3& point) {
    const Vector3 offset = point.Subtract(plane.GetPoint());
    // Nearness is measured to the plane's stored point, not to the plane, and comes first: on the
    // ground plane (0.03, 0, 0.03) is 0.042 away and counts as on it although its side is
    // positive.
    if (offset.GetLength() < 0.05f) return Math::RelationOn;
    const float side = offset.Dot(plane.GetNormal());
    if (side > 0.0f) return Math::RelationFront;
    if (side < 0.0f) return Math::RelationBack;
    // Reached for a side of exactly 0 and for NaN, which fails both comparisons.
    return Math::RelationOn;
}

TEST(Plane, SquaredNearTestDecidesAsTheRootDid) {
    const float limit = Plane::kNearSquaredLimit;
    // The limit must be the largest float whose root is still below 0.05f. This check and the next
    // pin it from both sides: one step up already has a root that is not below.
    EXPECT_LT(std::sqrt(limit), 0.05f);
    EXPECT_GE(std::sqrt(std::nextafter(limit, 1.0f)), 0.05f);
    EXPECT_LT(limit, 0.05f * 0.05f) << "the plain square would call more points near";

    Plane tilted;
    tilted.SetFromPointNormal(Vector3(1, 2, 3), Vector3(0.6f, -0.8f, 0));
    Plane degenerate;  // zero normal: every point off the near ball is on the plane
    degenerate.SetFromPointNormal(Vector3(0, 0, 0), Vector3(0, 0, 0));
    Plane ground;
    ground.SetFromPointNormal(Vector3(0, 0, 0), Vector3(0, 0, 1));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vector3> offsets = {{0, 0, 0},     {0, 0, -0.0f}, {0.03f, 0, -0.03f}, {0, 0, -0.05f},
                                    {0, 0, 0.05f}, {5, 5, 0},     {5, 5, -1e-30f},    {0, 0, -inf},
                                    {nan, 0, -1},  {inf, -inf, 0}};
    // Every float length from well inside to well outside 0.05, along an axis and a
    // diagonal, where the rounding of the root and of the square decide.
    for (float x = 0.0499f; x < 0.0501f; x = std::nextafter(x, 1.0f)) {
        offsets.push_back(Vector3(0, 0, -x));
        // 0.6 and 0.8 give this offset the length x in the xy plane; the small z puts it behind
        // ground and brings a third square into the sum.
        offsets.push_back(Vector3(x * 0.6f, -x * 0.8f, -1e-3f));
    }
    int near = 0;
    for (const Plane* plane : {&tilted, &degenerate, &ground}) {
        for (const Vector3& offset : offsets) {
            Vector3 point = plane->GetPoint();
            point += offset;
            const Math::Relation expected = ClassifyWithRoot(*plane, point);
            // ASSERT stops at the first disagreement; the sweep has tens of thousands of lengths,
            // checked on three planes.
            ASSERT_EQ(expected, plane->ClassifyPoint(point)) << offset.x << " " << offset.y << " " << offset.z;
            // IsBehind has to apply the near test too: a point just below the plane but within
            // 0.05 of its stored point is on, not behind.
            ASSERT_EQ(expected == Math::RelationBack, plane->IsBehind(point))
                << offset.x << " " << offset.y << " " << offset.z;
            if (expected == Math::RelationOn) ++near;
        }
    }
    EXPECT_GT(near, 100) << "the sweep reaches inside the near ball";
}

TEST(Color, DefaultIsOpaqueBlackAndStreamIsFourFloats) {
    EXPECT_EQ(Math::Color(0, 0, 0, 1), Math::Color());
    Core::MemoryFile file;
    file << Math::Color(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(MathTest::FloatBytes({0x3E800000u, 0x3F000000u, 0x3F400000u, 0x3F800000u}), MathTest::Bytes(file));
    Math::Color loaded;
    file >> loaded;
    EXPECT_EQ(Math::Color(0.25f, 0.5f, 0.75f, 1.0f), loaded);
}
