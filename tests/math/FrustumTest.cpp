// View frustums built from projections, box classification, box merging, scratch pair.
#include "MathTestSupport.h"
#include "math/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using Math::Frustum;
using Math::Matrix4x4;
using Math::ProjectionFrustum;
using Math::Vector3;

namespace {

// An axis-aligned box in the engine's corner order.
Frustum Box(const Vector3& low, const Vector3& high) {
    // Corners 0 to 3 lie at high y and corner i + 4 lies straight below corner i. Corner 0 is thus
    // the maximum on each axis and corner 6 the minimum, which the merge test uses to read a box's
    // extent from two corners. Only the corners are assigned here, not the planes, origin or
    // matrix.
    Frustum box;
    box.corners[0] = Vector3(high.x, high.y, high.z);
    box.corners[1] = Vector3(low.x, high.y, high.z);
    box.corners[2] = Vector3(low.x, high.y, low.z);
    box.corners[3] = Vector3(high.x, high.y, low.z);
    box.corners[4] = Vector3(high.x, low.y, high.z);
    box.corners[5] = Vector3(low.x, low.y, high.z);
    box.corners[6] = Vector3(low.x, low.y, low.z);
    box.corners[7] = Vector3(high.x, low.y, low.z);
    return box;
}

void ExpectVectorNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-3f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

} // namespace

TEST(ProjectionFrustum, CornersAndPlanesOfAPerspective) {
    ProjectionFrustum frustum;
    // With a 90 degree field of view and aspect 1, the half width equals the distance from the
    // eye: 1 at the near plane and 100 at the far one. The view looks down −z, so the near corners
    // are the ones with the higher z, at 0, 1, 4 and 5.
    const Matrix4x4 projection = Matrix4x4::Perspective(90, 1, 1, 100);
    frustum.BuildFromProjection(projection);
    EXPECT_EQ(projection, frustum.matrix);
    const Vector3 expected[8] = {{1, 1, -1},       {-1, 1, -1},      {-100, 100, -100}, {100, 100, -100},
                                 {1, -1, -1},      {-1, -1, -1},     {-100, -100, -100}, {100, -100, -100}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The tolerance is wider than the default because the far corners have coordinates of 100,
        // where float rounding is coarser than near 1.
        ExpectVectorNear(expected[i], frustum.corners[i], 1e-2f);
    }
    // Unit normals pointing into the frustum: top, bottom, near, far, right, left.
    const float h = 0.70710678f;
    // The top plane is y = −z, so its inward normal is (0, −h, −h): the inner point (0, 0, −5)
    // gives a dot product of 5h, which is positive. The side planes follow the same pattern in x.
    const Vector3 normals[6] = {{0, -h, -h}, {0, h, -h}, {0, 0, -1}, {0, 0, 1}, {-h, 0, -h}, {h, 0, -h}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectVectorNear(normals[i], frustum.planes[i].GetNormal(), 1e-5f);
    }
    // A plane of constant z may name any x and y as its point, so z alone is compared.
    EXPECT_NEAR(-1.0f, frustum.planes[2].GetPoint().z, 1e-5f);    // near plane at z = −1
    EXPECT_NEAR(-100.0f, frustum.planes[3].GetPoint().z, 1e-2f);  // far plane at z = −100
}

TEST(ProjectionFrustum, ClassifyBox) {
    ProjectionFrustum frustum;
    frustum.BuildFromProjection(Matrix4x4::Perspective(90, 1, 1, 100));
    // At z = −50 the frustum reaches from −50 to 50 in x. The box from −80 to −60 is therefore
    // outside, and the one from 40 to 60 is cut by the right plane. The last box has no corner
    // within the frustum, yet no single plane has all eight corners on its outer side, so the
    // answer must be Intersect and not Outside.
    const struct {
        const char* name;
        Frustum box;
        Math::Relation expected;
    } cases[] = {
        {"inside", Box({-1, -1, -51}, {1, 1, -49}), Math::RelationInside},
        {"behind the near plane", Box({-0.2f, -0.2f, -0.7f}, {0.2f, 0.2f, -0.3f}), Math::RelationOutside},
        {"beyond the far plane", Box({-1, -1, -150}, {1, 1, -120}), Math::RelationOutside},
        {"left of the frustum", Box({-80, -1, -51}, {-60, 1, -49}), Math::RelationOutside},
        {"straddling the right plane", Box({40, -1, -51}, {60, 1, -49}), Math::RelationIntersect},
        {"around the whole frustum", Box({-200, -200, -200}, {200, 200, 10}), Math::RelationIntersect},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, frustum.ClassifyBox(c.box)) << c.name;
    }
}

TEST(ProjectionFrustum, BuildFromViewProjectionMovesPlanesAndCorners) {
    ProjectionFrustum frustum;
    frustum.BuildFromProjection(Matrix4x4::Perspective(90, 1, 1, 100));
    // A translation alone holds no field of view or near and far distance, so the corners expected
    // below depend on the projection having been built first. The matrix member then holds the
    // argument of the later call.
    const Matrix4x4 move = Matrix4x4::Translation(0, 0, -10);
    frustum.BuildFromViewProjection(move);
    EXPECT_EQ(move, frustum.matrix);
    ExpectVectorNear(Vector3(1, 1, -11), frustum.corners[0]);
    ExpectVectorNear(Vector3(-100, -100, -110), frustum.corners[6], 1e-2f);
    // The near plane moved from z = −1 to z = −11.
    EXPECT_NEAR(-11.0f, frustum.planes[2].GetPoint().z, 1e-4f);
    // This box would be inside the frustum before the move, since −10.5 is well past the old near
    // plane; it is outside only if the planes moved as well. The next box is inside in both
    // positions and shows that the moved planes still face inward.
    EXPECT_EQ(Math::RelationOutside, frustum.ClassifyBox(Box({-0.2f, -0.2f, -10.7f}, {0.2f, 0.2f, -10.3f})));
    EXPECT_EQ(Math::RelationInside, frustum.ClassifyBox(Box({-1, -1, -61}, {1, 1, -59})));
}

TEST(Frustum, MergeFrustumsSpansAllCornersWithMargin) {
    // Together the boxes span (0, −1, 0) to (3, 1, 4). The margin of 0.5 widens that on each side
    // to (−0.5, −1.5, −0.5) and (3.5, 1.5, 4.5). These values are exact in binary, so the corners
    // can be compared without a tolerance.
    const std::vector<Frustum> boxes = {Box({0, 0, 0}, {1, 1, 1}), Box({2, -1, 0.5f}, {3, 0, 4})};
    Frustum merged;
    Math::MergeFrustums(merged, boxes, 0.5f);
    ExpectVectorNear(Vector3(1.5f, 0, 2), merged.origin);  // midpoint before the margin
    const Frustum expected = Box({-0.5f, -1.5f, -0.5f}, {3.5f, 1.5f, 4.5f});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(expected.corners[i], merged.corners[i]) << "corner " << i;

    // Outward normals in the order +y, −y, +z, −z, +x, −x.
    const Vector3 directions[6] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        // The stored normal need not have unit length, so its sense is checked first and its
        // direction after normalising a copy. Both the order and the sense differ from a
        // projection frustum, whose normals point inward and start with the top plane.
        Vector3 n = merged.planes[i].GetNormal();
        EXPECT_GT(n.Dot(directions[i]), 0.0f) << "plane " << i;
        n.Normalize();
        ExpectVectorNear(directions[i], n, 1e-6f);
        // The centre lies behind every face; a point beyond the face in front of it.
        EXPECT_EQ(Math::RelationBack, merged.planes[i].ClassifyPoint(Vector3(1.5f, 0, 2)));
        // Subtracting the direction scaled by −10 moves the centre 10 outward. For +x this gives
        // 1.5 + 10 = 11.5, beyond the face at 3.5.
        EXPECT_EQ(Math::RelationFront,
                  merged.planes[i].ClassifyPoint(Vector3(1.5f, 0, 2).Subtract(directions[i].Scale(-10))));
    }

    Frustum noMargin;
    // Applied as given, −3 would pull the x range of 0 to 3 inside out, to 3 and 0. The two
    // corners read here are the maximum and the minimum.
    Math::MergeFrustums(noMargin, boxes, -3.0f);  // a negative margin counts as 0
    EXPECT_EQ(Vector3(3, 1, 4), noMargin.corners[0]);
    EXPECT_EQ(Vector3(0, -1, 0), noMargin.corners[6]);

    Frustum untouched = Box({9, 9, 9}, {10, 10, 10});
    // With no boxes there is nothing to span, and the target must keep what it held.
    Math::MergeFrustums(untouched, {}, 1.0f);
    EXPECT_EQ(Vector3(10, 10, 10), untouched.corners[0]);
}

TEST(Frustum, InlineMinAndMaxAreFminAndFmaxBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-45f, -1e-45f, 3.4e38f, inf, -inf,
                            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    // Equality on floats cannot serve here: 0 equals −0, and a NaN does not equal itself. Copying
    // out the bits tells the zeros apart and lets identical NaNs match.
    auto bits = [](float value) {
        std::uint32_t out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    };
    // The C library's own functions, called at run time: a compiler that folds or inlines
    // fmin picks the sign of a zero or a NaN of its own choosing, not the library's.
    float (*volatile libraryFmin)(float, float) = ::fminf;
    float (*volatile libraryFmax)(float, float) = ::fmaxf;
    // The nested loops run each pair in both orders, because the result for two zeros or two NaNs
    // can depend on which argument comes first.
    for (float a : values) {
        for (float b : values) {
            EXPECT_EQ(bits(libraryFmin(a, b)), bits(Math::MinLikeFmin(a, b))) << a << " " << b;
            EXPECT_EQ(bits(libraryFmax(a, b)), bits(Math::MaxLikeFmax(a, b))) << a << " " << b;
        }
    }
}

// GrowBounds works on three lanes at once; each lane must fold exactly as MinLikeFmin and
// MaxLikeFmax would, whatever zeros, infinities and NaNs the corners hold.
TEST(Frustum, GrowBoundsFoldsEveryCornerLikeTheScalarMinAndMax) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -7.0f, 1e-45f, 3.4e38f, inf, -inf, nan, -nan};
    const int count = static_cast<int>(sizeof(values) / sizeof(values[0]));
    auto bits = [](float value) {
        std::uint32_t out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    };
    // A fixed seed gives the same sequence of picks in each run, so a failing round can be reached
    // again.
    std::uint32_t state = 12345u;
    auto pick = [&]() {
        // The state wraps modulo 2^32, and the index is taken from the upper half because the low
        // bits of such a generator repeat quickly. From 12345 the first state is 87628868; shifted
        // right by 16 it is 1337, and 1337 % 12 = 5 selects −7.0.
        state = state * 1664525u + 1013904223u;
        return values[(state >> 16) % static_cast<std::uint32_t>(count)];
    };
    for (int round = 0; round < 2000; ++round) {
        Frustum box;
        for (Vector3& corner : box.corners) corner = Vector3(pick(), pick(), pick());
        Vector3 low(pick(), pick(), pick());
        Vector3 high(pick(), pick(), pick());
        // Copied before GrowBounds runs, because that call updates low and high in place and both
        // folds need the same start.
        Vector3 expectedLow = low;
        Vector3 expectedHigh = high;
        // The reference fold takes the corners from 0 to 7 with the running bound as the first
        // argument. Keep that order: with mixed zeros and NaNs, a changed order can change the
        // resulting bits.
        for (const Vector3& c : box.corners) {
            expectedLow = Vector3(Math::MinLikeFmin(expectedLow.x, c.x), Math::MinLikeFmin(expectedLow.y, c.y),
                                  Math::MinLikeFmin(expectedLow.z, c.z));
            expectedHigh = Vector3(Math::MaxLikeFmax(expectedHigh.x, c.x), Math::MaxLikeFmax(expectedHigh.y, c.y),
                                   Math::MaxLikeFmax(expectedHigh.z, c.z));
        }
        Math::GrowBounds(low, high, box);
        // ASSERT ends the test at the first mismatch, so one fault does not repeat its message
        // over the remaining rounds.
        ASSERT_EQ(bits(expectedLow.x), bits(low.x)) << "round " << round;
        ASSERT_EQ(bits(expectedLow.y), bits(low.y)) << "round " << round;
        ASSERT_EQ(bits(expectedLow.z), bits(low.z)) << "round " << round;
        ASSERT_EQ(bits(expectedHigh.x), bits(high.x)) << "round " << round;
        ASSERT_EQ(bits(expectedHigh.y), bits(high.y)) << "round " << round;
        ASSERT_EQ(bits(expectedHigh.z), bits(high.z)) << "round " << round;
    }
}

// The three-fold shortcut for a laid-out box must give GrowBounds' bits for any low and
// high, zeros of either sign, infinities and NaNs included, on each axis.
TEST(Frustum, GrowBoundsByLaidOutBoxGivesTheBitsOfTheEightCornerFold) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, inf, -inf, nan, -nan};
    auto bits = [](const Vector3& v) {
        // Copies 12 bytes from the vector, which relies on x, y and z being consecutive floats at
        // its start. The indexing from &low.x below relies on the same layout.
        std::uint32_t out[3];
        std::memcpy(out, &v, sizeof out);
        return std::vector<std::uint32_t>(out, out + 3);
    };
    // Each axis goes through 8 × 8 × 8 × 8 = 4096 combinations of box and start values, while the
    // other two axes keep ordinary numbers. The combinations include boxes whose low exceeds their
    // high, such as 1 and −1.
    for (int axis = 0; axis < 3; ++axis) {
        for (float boxLow : values) {
            for (float boxHigh : values) {
                for (float startLow : values) {
                    for (float startHigh : values) {
                        Vector3 low(0.5f, 0.5f, 0.5f);
                        Vector3 high(2.0f, 2.0f, 2.0f);
                        (&low.x)[axis] = boxLow;
                        (&high.x)[axis] = boxHigh;
                        Frustum box;
                        // Lays the corners out in the order the shortcut depends on. The margin of
                        // 0 leaves the chosen values unwidened.
                        Math::SetBoxCorners(box, low, high, 0.0f);
                        // On the two ordinary axes the start of 1 lies between 0.5 and 2, so both
                        // bounds have to move there, and a lane that is skipped shows up.
                        Vector3 expectedLow(1.0f, 1.0f, 1.0f);
                        Vector3 expectedHigh(1.0f, 1.0f, 1.0f);
                        (&expectedLow.x)[axis] = startLow;
                        (&expectedHigh.x)[axis] = startHigh;
                        Vector3 shortLow = expectedLow;
                        Vector3 shortHigh = expectedHigh;
                        Math::GrowBounds(expectedLow, expectedHigh, box);
                        Math::GrowBoundsByLaidOutBox(shortLow, shortHigh, box);
                        ASSERT_EQ(bits(expectedLow), bits(shortLow)) << axis << " " << boxLow << " " << boxHigh;
                        ASSERT_EQ(bits(expectedHigh), bits(shortHigh)) << axis << " " << boxLow << " " << boxHigh;
                    }
                }
            }
        }
    }
}

// A box summarised once folds in with one step and the bits of all eight corners, from
// any low and high, whatever zeros, infinities and NaNs the corners hold.
TEST(Frustum, GrowBoundsBySummaryGivesTheBitsOfTheEightCornerFold) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, inf, -inf, nan, -nan};
    const int count = static_cast<int>(sizeof(values) / sizeof(values[0]));
    auto bits = [](const Vector3& v) {
        std::uint32_t out[3];
        std::memcpy(out, &v, sizeof out);
        return std::vector<std::uint32_t>(out, out + 3);
    };
    std::uint32_t state = 777u;
    auto pick = [&]() {
        state = state * 1664525u + 1013904223u;
        // From the seed 777 the first state is 2307240148, whose upper half is 35205; 35205 % 9 =
        // 6 selects −inf.
        return values[(state >> 16) % static_cast<std::uint32_t>(count)];
    };
    for (int round = 0; round < 3000; ++round) {
        Frustum box;
        for (Vector3& corner : box.corners) corner = Vector3(pick(), pick(), pick());
        Vector3 boxLow;
        Vector3 boxHigh;
        // The summary is made from the corners alone, before any start bounds are picked, so it
        // cannot depend on them. The corners are random here, so unlike the laid-out shortcut it
        // may not assume any corner order.
        Math::SummariseBox(boxLow, boxHigh, box);
        Vector3 expectedLow(pick(), pick(), pick());
        Vector3 expectedHigh(pick(), pick(), pick());
        Vector3 low = expectedLow;
        Vector3 high = expectedHigh;
        Math::GrowBounds(expectedLow, expectedHigh, box);
        Math::GrowBoundsBySummary(low, high, boxLow, boxHigh);
        ASSERT_EQ(bits(expectedLow), bits(low)) << "round " << round;
        ASSERT_EQ(bits(expectedHigh), bits(high)) << "round " << round;
    }
}

TEST(Frustum, ScratchPairLivesBetweenCreateAndDestroy) {
    // The scratch pair is shared state behind free functions, so this test needs it to be absent
    // on entry and leaves it absent on exit.
    EXPECT_EQ(nullptr, Math::GetFrustumScratch());
    Math::CreateFrustumScratch();
    std::vector<Frustum>* scratch = Math::GetFrustumScratch();
    ASSERT_NE(nullptr, scratch);
    EXPECT_EQ(2u, scratch->size());
    // A second create keeps the existing pair, so a pointer taken earlier still matches.
    Math::CreateFrustumScratch();
    EXPECT_EQ(scratch, Math::GetFrustumScratch());
    // One destroy ends the pair although create ran twice: the calls are not counted. The repeated
    // destroy below must be harmless.
    Math::DestroyFrustumScratch();
    EXPECT_EQ(nullptr, Math::GetFrustumScratch());
    Math::DestroyFrustumScratch();
}
