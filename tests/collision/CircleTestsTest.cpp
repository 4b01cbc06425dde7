// Circles against circles and the plain segment/circle tests: the outcome table of two
// resting objects and single sub-steps of moving circles.
#include "NarrowPhaseSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// Checks contacts of circles with circles and with line segments by building two bodies, running
// one collision method on them and reading the result entries of both. The resting tests make a
// single call and compare the number of intersection points with a table. The moving tests let
// Sweep or SweepBoth call the method per sub-step and compare the sub-step and the fraction of it
// at which contact was found. A contact leaves an entry on each body, with opposite normals and
// the user id of the other body's shape. Bodies are built anew for each case, so no entries carry
// over.
const std::uint8_t kLayer = 0;

TEST(CirclesAtRest, OutcomeTable) {
    struct Case {
        const char* name;
        float x, y, radius;  // partner circle; the own circle has radius 2 at the origin
        std::int32_t points;
    };
    // With d the distance between centres, two points need |r1 - r2| < d < r1 + r2 and one point
    // needs d equal to either bound. For the own radius 2: d = 3 with radius 2 lies between 0 and
    // 4 and gives two, d = 4 touches from outside, and d = 2 with radius 4 touches from inside, as
    // 4 - 2 = 2. Full containment and identical circles count as no contact.
    const Case cases[] = {
        {"crossing in two points", 3, 0, 2, 2}, {"touching from outside", 4, 0, 2, 1},
        {"touching from inside", 2, 0, 4, 1},   {"own circle inside", 1, 0, 5, 0},
        {"identical", 0, 0, 2, 0},              {"apart", 10, 0, 2, 0},
        {"partner inside the own", 0.5f, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor ownShape, partnerShape;
        ownShape.Circle(Math::Point2D(0, 0), 2, 11);
        partnerShape.Circle(Math::Point2D(c.x, c.y), c.radius, 22);
        auto own = MakeBody(ownShape, {{0, 0}}, {{0, 0}});
        auto partner = MakeBody(partnerShape, {{0, 0}}, {{0, 0}});
        EXPECT_EQ(own->CollideCirclesAtRest(*partner, kLayer), c.points > 0);
        // These must be fatal assertions, because the code below reads entry 0 of both bodies.
        ASSERT_EQ(Open(*own).currentCirclesNumber, c.points > 0 ? 1 : 0);
        ASSERT_EQ(Open(*partner).currentCirclesNumber, c.points > 0 ? 1 : 0);
        if (c.points == 0) continue;
        const CIR_C& mine = Open(*own).circles[0];
        const CIR_C& theirs = Open(*partner).circles[0];
        EXPECT_EQ(mine.numberOfIntersectedPoints, c.points);
        EXPECT_EQ(theirs.numberOfIntersectedPoints, c.points);
        // From the partner's centre towards the own one, for every point.
        const float away = c.x > 0 ? -1.0f : 1.0f;
        for (std::int32_t i = 0; i < c.points; ++i) {
            // The normal follows the line of centres, not the direction to the single point. In
            // the first case the points are (1.5, 1.32) and (1.5, -1.32), yet both carry (-1, 0).
            ExpectVector(mine.normal[i], away, 0);
            ExpectVector(theirs.normal[i], -away, 0);
            EXPECT_EQ(mine.contactPoint[i], theirs.contactPoint[i]);
            // Every point lies on the own circle.
            EXPECT_NEAR(std::hypot(mine.contactPoint[i].x, mine.contactPoint[i].y), 2.0f, 1e-4f);
        }
        EXPECT_EQ(mine.penetrationDistance, 0.0f);
        EXPECT_EQ(mine.userId, 22u);
        EXPECT_EQ(mine.myCircleUserId[0], 11u);
        EXPECT_EQ(theirs.userId, 11u);
        EXPECT_EQ(theirs.myCircleUserId[0], 22u);
    }
}

TEST(SegmentsAndCirclesAtRest, OutcomeTableFromBothSides) {
    struct Case {
        const char* name;
        float ax, ay, bx, by;  // the segment
        float cx, cy, r;       // the circle
        std::int32_t points;
    };
    // In the first two cases the circle around (0, 1) with radius 2 cuts y = 0 at x = -1.73 and x
    // = 1.73. The segment from -5 to 5 holds both points, the one from 0 to 5 just the right one.
    // A segment wholly inside the circle never meets its outline and gives no contact.
    const Case cases[] = {
        {"crossing twice", -5, 0, 5, 0, 0, 1, 2, 2},
        {"one end inside", 0, 0, 5, 0, 0, 1, 2, 1},
        {"tangent", -5, 0, 5, 0, 0, 2, 2, 1},
        {"lying inside the circle", -0.5f, 0, 0.5f, 0, 0, 0, 2, 0},
        {"apart", -5, 0, 5, 0, 0, 9, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor segmentShape, circleShape;
        segmentShape.Segment(Math::Point2D(c.ax, c.ay), Math::Point2D(c.bx, c.by), 1);
        circleShape.Circle(Math::Point2D(c.cx, c.cy), c.r, 2);
        // Each pass asks from the other side with new bodies; the entries must come out the same
        // whichever body makes the call.
        for (int segmentOwns = 0; segmentOwns < 2; ++segmentOwns) {
            auto segment = MakeBody(segmentShape, {{0, 0}}, {{0, 0}});
            auto circle = MakeBody(circleShape, {{0, 0}}, {{0, 0}});
            const bool found = segmentOwns ? segment->CollideLineSegmentsToCirclesAtRest(*circle, kLayer)
                                           : circle->CollideCirclesToLineSegmentsAtRest(*segment, kLayer);
            EXPECT_EQ(found, c.points > 0);
            // The segment owner's entry is a circle entry and the circle owner's a segment entry.
            ASSERT_EQ(Open(*segment).currentCirclesNumber, c.points > 0 ? 1 : 0);
            ASSERT_EQ(Open(*circle).currentLineSegmentsNumber, c.points > 0 ? 1 : 0);
            EXPECT_EQ(Open(*segment).currentLineSegmentsNumber, 0);
            EXPECT_EQ(Open(*circle).currentCirclesNumber, 0);
            if (c.points == 0) continue;
            const CIR_C& bySegment = Open(*segment).circles[0];
            const LNS_C& byCircle = Open(*circle).lineSegments[0];
            EXPECT_EQ(bySegment.numberOfIntersectedPoints, c.points);
            EXPECT_EQ(byCircle.numberOfIntersectedPoints, c.points);
            for (std::int32_t i = 0; i < c.points; ++i) {
                // The right-hand normal of a -> b for the segment owner, whichever side the
                // circle lies on; the left-hand one for the circle owner.
                ExpectVector(bySegment.normal[i], 0, -1);
                ExpectVector(byCircle.normal[i], 0, 1);
                EXPECT_NEAR(bySegment.contactPoint[i].y, 0.0f, 1e-4f);
            }
            EXPECT_EQ(bySegment.userId, 2u);
            EXPECT_EQ(bySegment.myLineSegmentUserId[0], 1u);
            EXPECT_EQ(byCircle.userId, 1u);
            EXPECT_EQ(byCircle.myCircleUserId[0], 2u);
            EXPECT_EQ(bySegment.penetrationDistance, 0.0f);
            EXPECT_EQ(byCircle.penetrationDistance, 0.0f);
        }
    }
}

TEST(CirclesOneMoving, GeometricCases) {
    struct Case {
        const char* name;
        float fromX, toX;     // own circle of radius 1, along y = 0
        float bx, by, rho;    // the resting circle
        float thickness;
        std::int32_t k;
        float fraction;
        float px, py, nx, ny, penetration;
    };
    // In the first two cases the own circle moves 10 units, one per sub-step. With the partner at
    // -2.5 the centres are 2 apart when the own one is at -4.5, after 5.5 units: sub-step 6,
    // fraction 0.5, with 4.5 units of path left as the penetration. A touch exactly on a boundary
    // belongs to the sub-step that ends there, so k is 5 and not 6. From -1.5 the circles already
    // overlap by 2 - 1.5 = 0.5, which counts only if the thickness is greater: 0.6 passes, 0.5
    // does not.
    const Case cases[] = {
        {"touch inside a sub-step", -10, 0, -2.5f, 0, 1, 0, 6, 0.5f, -3.5f, 0, -1, 0, 4.5f},
        {"touch exactly at the end of a sub-step", -10, 0, -3, 0, 1, 0, 5, 1.0f, -4, 0, -1, 0, 5.0f},
        {"moving away while overlapping", 0, -5, 1, 0, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0},
        {"overlap at the start within the thickness", -1.5f, 0.5f, 0, 0, 1, 0.6f, 1, 0.0f, -1, 0, -1, 0, 0.5f},
        {"overlap at the start of the thickness", -1.5f, 0.5f, 0, 0, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0},
        {"overlap with no thickness", -1.5f, 0.5f, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"passing beside", -10, 0, -3, 2.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor ownShape, partnerShape;
        ownShape.Circle(Math::Point2D(0, 0), 1, 11);
        partnerShape.Circle(Math::Point2D(c.bx, c.by), c.rho, 22);
        auto own = MakeBody(ownShape, {{c.fromX, 0}}, {{c.toX, 0}}, c.thickness);
        auto partner = MakeBody(partnerShape, {{0, 0}}, {{0, 0}});
        // Sweep supplies the step and sub-step number, and the method reports through f how far
        // into the sub-step the touch lies.
        const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
            return own->CollideCirclesOneMoving(*partner, kLayer, step, k, f);
        });
        EXPECT_EQ(first.k, c.k);
        // A k of 0 stands for no contact in the whole sweep, and then neither body may hold an
        // entry.
        if (c.k == 0) {
            EXPECT_EQ(Open(*own).currentCirclesNumber, 0);
            EXPECT_EQ(Open(*partner).currentCirclesNumber, 0);
            continue;
        }
        EXPECT_NEAR(first.fraction, c.fraction, 1e-4f);
        ASSERT_EQ(Open(*own).currentCirclesNumber, 1);
        ASSERT_EQ(Open(*partner).currentCirclesNumber, 1);
        const CIR_C& mine = Open(*own).circles[0];
        const CIR_C& theirs = Open(*partner).circles[0];
        EXPECT_EQ(mine.numberOfIntersectedPoints, 1);
        ExpectPoint(mine.contactPoint[0], c.px, c.py);
        ExpectVector(mine.normal[0], c.nx, c.ny);
        EXPECT_NEAR(mine.penetrationDistance, c.penetration, 1e-4f);
        ExpectVector(theirs.normal[0], -c.nx, -c.ny);
        EXPECT_EQ(theirs.penetrationDistance, mine.penetrationDistance);
        EXPECT_EQ(theirs.userId, 11u);
        EXPECT_EQ(theirs.myCircleUserId[0], 22u);
    }
}

TEST(CirclesOneMoving, EqualFractionsAreAllKeptAndThePartnerGetsTheLast) {
    ShapeActor ownShape, partnerShape;
    ownShape.Circle(Math::Point2D(0, 0), 1, 11);
    // The two circles lie symmetrically about the path y = 0, so both are touched at the same
    // moment: at x = -4.44, after 5.56 units, which is in sub-step 6.
    partnerShape.Circle(Math::Point2D(-2.5f, 0.5f), 1, 21).Circle(Math::Point2D(-2.5f, -0.5f), 1, 22);
    auto own = MakeBody(ownShape, {{-10, 0}}, {{0, 0}});
    auto partner = MakeBody(partnerShape, {{0, 0}}, {{0, 0}});
    const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
        return own->CollideCirclesOneMoving(*partner, kLayer, step, k, f);
    });
    EXPECT_EQ(first.k, 6);
    ASSERT_EQ(Open(*own).currentCirclesNumber, 2);
    EXPECT_EQ(Open(*own).circles[0].userId, 21u);
    EXPECT_EQ(Open(*own).circles[1].userId, 22u);
    // The partner holds one entry for this contact, not two, and it names the circle tested last.
    ASSERT_EQ(Open(*partner).currentCirclesNumber, 1);
    EXPECT_EQ(Open(*partner).circles[0].myCircleUserId[0], 22u);
}

TEST(CirclesOneMoving, AnUnmovedCircleNeverGivesNaN) {
    // The object turns about the circle's centre: the circle has no path in the sub-step.
    ShapeActor ownShape, partnerShape;
    ownShape.Circle(Math::Point2D(0, 0), 1, 11).Segment(Math::Point2D(0, 3), Math::Point2D(1, 3), 1);
    partnerShape.Circle(Math::Point2D(1.5f, 0), 1, 22);
    // The circle sits at the object's origin, so turning by 30 leaves it in place and its path has
    // zero length. Normalising such a path would divide by zero. The overlap of 2 - 1.5 = 0.5 is
    // below the thickness of 1, so the contact is still reported, at fraction 0 of the first
    // sub-step.
    auto own = MakeBody(ownShape, {{0, 0}, 0}, {{0, 0}, 30}, 1.0f);
    auto partner = MakeBody(partnerShape, {{0, 0}}, {{0, 0}});
    const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
        return own->CollideCirclesOneMoving(*partner, kLayer, step, k, f);
    });
    EXPECT_EQ(first.k, 1);
    EXPECT_EQ(first.fraction, 0.0f);
    const CIR_C& mine = Open(*own).circles[0];
    ExpectVector(mine.normal[0], -1, 0);
    ExpectPoint(mine.contactPoint[0], 0.5f, 0);
    EXPECT_FALSE(std::isnan(mine.penetrationDistance));
}

TEST(CirclesBothMoving, APartnerOnlyContactIsMirroredToTheOwnSide) {
    ShapeActor ownShape, partnerShape;
    ownShape.Circle(Math::Point2D(0, 0), 1, 11);
    partnerShape.Circle(Math::Point2D(0, 0), 1, 22);
    auto own = MakeBody(ownShape, {{-10, 0}}, {{0, 0}});
    auto partner = MakeBody(partnerShape, {{10, 0}}, {{0, 0}});
    const std::int32_t n = 10;
    // The step 0.1f is 1 / n, so the two must change together. Each circle advances one unit per
    // sub-step: at the end of the ninth they stand at -1 and 1, exactly two radii apart.
    const BothContacts hit = SweepBoth(n, [&](float k, BothContacts& found) {
        own->CollideCirclesBothMoving(*partner, kLayer, 0.1f, k, found.ownFraction, found.partnerFraction, found.ownHit,
                                      found.partnerHit);
    });
    // The partner's pass, against the own circle held at the sub-step's end, touches at
    // the end of sub-step 9; the own case ran, so the own side keeps its flag clear.
    EXPECT_EQ(hit.k, 9);
    EXPECT_EQ(hit.partnerHit, 1);
    EXPECT_EQ(hit.ownHit, 0);
    EXPECT_EQ(hit.partnerFraction, 1.0f);
    // A fraction of 2 lies beyond the sub-step's range of 0 to 1 and goes with the clear own flag.
    EXPECT_EQ(hit.ownFraction, 2.0f);
    ASSERT_EQ(Open(*partner).currentCirclesNumber, 1);
    // The own body has an entry despite its clear flag, so the flag alone does not tell whether a
    // contact was recorded.
    ASSERT_EQ(Open(*own).currentCirclesNumber, 1);
    const CIR_C& theirs = Open(*partner).circles[0];
    ExpectPoint(theirs.contactPoint[0], 0, 0);
    ExpectVector(theirs.normal[0], 1, 0);
    EXPECT_NEAR(theirs.penetrationDistance, 0.0f, 1e-5f);
    EXPECT_EQ(theirs.userId, 11u);
    ExpectVector(Open(*own).circles[0].normal[0], -1, 0);
    EXPECT_EQ(Open(*own).circles[0].userId, 22u);
}

} // namespace
