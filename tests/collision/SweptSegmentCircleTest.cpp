// One sub-step of segments against circles: a moving segment against a resting circle
// and a moving circle against a resting segment.
#include "NarrowPhaseSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SweptSegmentCircleTestFile {

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// Moves a segment onto a resting circle, a circle onto a resting segment, and then both at once,
// and compares the first contact with expected geometry. Each test builds its shapes, makes bodies
// with a start and an end position, and hands Sweep or SweepBoth a lambda that runs one collide
// method for a sub-step. The contact entries stay in the two bodies, so they are read through Open
// once the sweep has returned. The own shape carries user id 1 and the partner's shape 2, which
// lets the checks tell whose data an entry holds.
const std::uint8_t kLayer = 0;

struct Expected {
    std::int32_t k;  // 0: no contact
    // Position inside sub-step k, so the way covered is k - 1 + fraction sub-steps. With k = 4, a
    // fraction of 1.0 is the same place as the start of sub-step 5.
    float fraction;
    // The normal is the one in the own entry and points from the partner towards the own body. The
    // penetration is the movement left after contact, measured along that normal: 10 units of way
    // with contact after 4.5 leave 5.5.
    float px, py, nx, ny, penetration;
};

// An entry is stored under the kind of shape that was hit: a moving segment collects circle
// entries while its partner collects segment entries. The flag therefore picks opposite arrays for
// the two bodies. With e.k at 0 the remaining expected fields are not looked at.
void Check(DynamicObject& own, DynamicObject& partner, const FirstContact& first, const Expected& e,
           bool ownEntriesAreCircles) {
    EXPECT_EQ(first.k, e.k);
    const DGEO_C& mine = Open(own);
    const DGEO_C& theirs = Open(partner);
    const std::int32_t ownCount = ownEntriesAreCircles ? mine.currentCirclesNumber : mine.currentLineSegmentsNumber;
    const std::int32_t partnerCount =
        ownEntriesAreCircles ? theirs.currentLineSegmentsNumber : theirs.currentCirclesNumber;
    if (e.k == 0) {
        EXPECT_EQ(ownCount, 0);
        EXPECT_EQ(partnerCount, 0);
        return;
    }
    EXPECT_NEAR(first.fraction, e.fraction, 1e-3f);
    // The asserts guard the reads of element 0 below. A failed one leaves only Check, so the
    // calling loop goes on with its next case.
    ASSERT_EQ(ownCount, 1);
    ASSERT_EQ(partnerCount, 1);
    // Both branches are cast to the shared base by reference, because the conditional needs one
    // common type; this also reads the stored entry without copying it.
    const ContactResult& entry = ownEntriesAreCircles ? static_cast<const ContactResult&>(mine.circles[0])
                                                      : static_cast<const ContactResult&>(mine.lineSegments[0]);
    const ContactResult& mirror = ownEntriesAreCircles ? static_cast<const ContactResult&>(theirs.lineSegments[0])
                                                       : static_cast<const ContactResult&>(theirs.circles[0]);
    EXPECT_EQ(entry.numberOfIntersectedPoints, 1);
    ExpectPoint(entry.contactPoint[0], e.px, e.py, 1e-3f);
    ExpectVector(entry.normal[0], e.nx, e.ny, 1e-3f);
    EXPECT_NEAR(entry.penetrationDistance, e.penetration, 1e-3f);
    ExpectVector(mirror.normal[0], -e.nx, -e.ny, 1e-3f);
    // Compared exactly, since both sides must hold the same number; the tolerances above are only
    // for comparison with rounded expected values.
    EXPECT_EQ(mirror.penetrationDistance, entry.penetrationDistance);
    EXPECT_EQ(mirror.userId, 1u);
    EXPECT_EQ(entry.userId, 2u);
    if (ownEntriesAreCircles) {
        EXPECT_EQ(entry.myLineSegmentUserId[0], 1u);
        EXPECT_EQ(mirror.myCircleUserId[0], 2u);
    } else {
        EXPECT_EQ(entry.myCircleUserId[0], 1u);
        EXPECT_EQ(mirror.myLineSegmentUserId[0], 2u);
    }
}

TEST(SegmentToCircleOneMoving, GeometricCases) {
    // The own segment (-2, 0) -> (2, 0) faces up; it moves along y against a circle of radius 1.
    struct Case {
        const char* name;
        float fromY, toY, cx, cy;
        Expected e;
    };
    // For the end point case the end at x = 2 lies 0.5 beside the centre at (2.5, 5), so it meets
    // the circle 0.866 below the centre, at y = 4.134. The 5.866 units still to go, times the
    // normal's 0.866, give the penetration 5.080. In the last case the circle spans x = 3 to 5 and
    // the segment ends at 2.
    const Case cases[] = {
        {"face reaches into the circle", 0, 10, 0, 5.5f, {5, 0.5f, 0, 4.5f, 0, -1, 5.5f}},
        {"line just touching at the end of a sub-step", 0, 10, 0, 5, {4, 1.0f, 0, 4, 0, -1, 6.0f}},
        {"end point entering beside the face", 0, 10, 2.5f, 5, {5, 0.134f, 2, 4.134f, -0.5f, -0.866f, 5.080f}},
        {"moving away, back first", 10, 0, 0, 5.5f, {0, 0, 0, 0, 0, 0, 0}},
        {"passing beside", 0, 10, 4, 5, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor segmentShape, circleShape;
        segmentShape.Segment(Math::Point2D(-2, 0), Math::Point2D(2, 0), 1);
        circleShape.Circle(Math::Point2D(c.cx, c.cy), 1, 2);
        auto own = MakeBody(segmentShape, {{0, c.fromY}}, {{0, c.toY}});
        // Equal start and end keep the partner at rest, as the one-moving method requires.
        auto partner = MakeBody(circleShape, {{0, 0}}, {{0, 0}});
        const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
            return own->CollideLineSegmentsToCirclesOneMoving(*partner, kLayer, step, k, f);
        });
        Check(*own, *partner, first, c.e, true);
    }
}

TEST(CircleToSegmentOneMoving, GeometricCases) {
    // The own circle of radius 1 moves against a floor (-10, 0) -> (10, 0) facing up.
    struct Case {
        const char* name;
        float fromX, fromY, toX, toY, thickness;
        Expected e;
    };
    // In the first case the circle's lowest point starts at 4.5 and needs 4.5 of the 10 units to
    // reach the floor. In the second it starts 0.3 below the floor, less than the thickness of
    // 0.5, so contact counts at once and the penetration is 0.3 plus the 2 units of movement. An
    // overlap equal to the thickness no longer counts. Movement along the face has no part along
    // the normal, hence a penetration of 0 when sliding.
    const Case cases[] = {
        {"falling onto the face", 0, 5.5f, 0, -4.5f, 0, {5, 0.5f, 0, 0, 0, 1, 5.5f}},
        {"overlapping at the start within the thickness", 0, 0.7f, 0, -1.3f, 0.5f, {1, 0.0f, 0, -0.3f, 0, 1, 2.3f}},
        {"overlapping by the thickness", 0, 0.7f, 0, -1.3f, 0.3f, {0, 0, 0, 0, 0, 0, 0}},
        {"sliding along the line onto its end", -15, 1, -5, 1, 0, {5, 1.0f, -11, 0, 0, 1, 0}},
        {"rising from below", 0, -5, 0, 5, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"falling past the end", 12, 5.5f, 12, -4.5f, 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor circleShape, floorShape;
        circleShape.Circle(Math::Point2D(0, 0), 1, 1);
        floorShape.Segment(Math::Point2D(-10, 0), Math::Point2D(10, 0), 2);
        auto own = MakeBody(circleShape, {{c.fromX, c.fromY}}, {{c.toX, c.toY}}, c.thickness);
        auto partner = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
        const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
            return own->CollideCirclesToLineSegmentsOneMoving(*partner, kLayer, step, k, f);
        });
        Check(*own, *partner, first, c.e, false);
    }
}

TEST(CircleToSegmentOneMoving, ACornerOfTheSegmentMeetsTheCircle) {
    // The circle passes the floor's end: the end point (10, 0) enters it from the side.
    ShapeActor circleShape, floorShape;
    circleShape.Circle(Math::Point2D(0, 0), 1, 1);
    floorShape.Segment(Math::Point2D(-10, 0), Math::Point2D(10, 0), 2);
    auto own = MakeBody(circleShape, {{10.5f, 5.5f}}, {{10.5f, -4.5f}});
    auto partner = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
    const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
        return own->CollideCirclesToLineSegmentsOneMoving(*partner, kLayer, step, k, f);
    });
    // Without a contact there is no entry 0 to read, so the test has to stop here.
    ASSERT_NE(first.k, 0);
    const LNS_C& entry = Open(*own).lineSegments[0];
    ExpectPoint(entry.contactPoint[0], 10, 0);
    // The centre touches the corner at (10.5, 0.866): the normal points from the corner to it.
    EXPECT_NEAR(((first.k - 1) + first.fraction) * 1.0f, 5.5f - 0.866f - 0.0f, 1e-3f);
    ExpectVector(entry.normal[0], 0.5f, 0.866f, 1e-3f);
    EXPECT_FALSE(std::isnan(entry.penetrationDistance));
}

TEST(SegmentToCircleBothMoving, EachSideGetsAnEntry) {
    ShapeActor segmentShape, circleShape;
    segmentShape.Segment(Math::Point2D(-2, 0), Math::Point2D(2, 0), 1);
    circleShape.Circle(Math::Point2D(0, 0), 1, 2);
    auto own = MakeBody(segmentShape, {{0, 0}}, {{0, 10}});
    // The circle's lowest point starts at 19 and both bodies cover 10 units towards each other, so
    // they meet after 9.5 units each, at y = 9.5.
    auto partner = MakeBody(circleShape, {{0, 20}}, {{0, 10}});
    std::int32_t n = 10;
    const BothContacts hit = SweepBoth(n, [&](float k, BothContacts& found) {
        own->CollideLineSegmentsToCirclesBothMoving(*partner, kLayer, 0.1f, k, found.ownFraction, found.partnerFraction,
                                                    n, found.ownHit, found.partnerHit);
    });
    ASSERT_NE(hit.k, 0);
    // Either side may be the one that reports the hit, yet both bodies must hold an entry
    // afterwards.
    EXPECT_TRUE(hit.ownHit || hit.partnerHit);
    ASSERT_EQ(Open(*own).currentCirclesNumber, 1);
    ASSERT_EQ(Open(*partner).currentLineSegmentsNumber, 1);
    const CIR_C& mine = Open(*own).circles[0];
    const LNS_C& theirs = Open(*partner).lineSegments[0];
    // Both entries share one contact point, while their normals are opposite and each carries the
    // other body's user id.
    EXPECT_EQ(mine.contactPoint[0], theirs.contactPoint[0]);
    EXPECT_NEAR(mine.normal[0].y, -1.0f, 1e-4f);
    EXPECT_NEAR(theirs.normal[0].y, 1.0f, 1e-4f);
    EXPECT_EQ(mine.userId, 2u);
    EXPECT_EQ(theirs.userId, 1u);
}

} // namespace

} // namespace SweptSegmentCircleTestFile
