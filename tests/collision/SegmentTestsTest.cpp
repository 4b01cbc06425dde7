// Segments against segments: two resting objects, one moving against a resting floor,
// and two moving towards each other.
#include "NarrowPhaseSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SegmentTestsTestFile {

namespace {

using namespace Collision2D;
using namespace CollisionTest;

const std::uint8_t kLayer = 0;

// A floor from (-10, 0) to (10, 0): its front faces up.
struct FloorFixture : ::testing::Test {
    // Bodies are built from the address of this actor, and its animation and frame are linked by
    // address too. It therefore lives in the fixture, outlasting the bodies of a test, and must
    // not be copied.
    ShapeActor floorShape;
    FloorFixture() { floorShape.Segment(Math::Point2D(-10, 0), Math::Point2D(10, 0), 77); }
};

using SegmentsAtRest = FloorFixture;

// Two resting objects are compared once, without sub-steps or fractions. The post stands at x = 3
// and passes through y = 0, so the single point is (3, 0).
TEST_F(SegmentsAtRest, CrossingGivesOnePointAndTheMirrorToThePartner) {
    ShapeActor post;
    post.Segment(Math::Point2D(0, 1), Math::Point2D(0, -1), 5);
    auto floor = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
    auto own = MakeBody(post, {{3, 0}}, {{3, 0}});
    ASSERT_TRUE(own->CollideLineSegmentsAtRest(*floor, kLayer));
    // Open returns the record that MakeBody opened, and returns the same one again on each call,
    // because nothing here calls AddGeometryResult. The tests can therefore read both sides
    // through it after the collision call.
    ASSERT_EQ(Open(*own).currentLineSegmentsNumber, 1);
    ASSERT_EQ(Open(*floor).currentLineSegmentsNumber, 1);
    const LNS_C& mine = Open(*own).lineSegments[0];
    const LNS_C& theirs = Open(*floor).lineSegments[0];
    EXPECT_EQ(mine.numberOfIntersectedPoints, 1);
    ExpectPoint(mine.contactPoint[0], 3, 0);
    // The own normal is the front of the partner's segment, here the floor's. The partner receives
    // that vector reversed, not the front of the post, which would point sideways.
    ExpectVector(mine.normal[0], 0, 1);
    ExpectVector(theirs.normal[0], 0, -1);
    ExpectPoint(theirs.contactPoint[0], 3, 0);
    // Each side stores the other's segment id in userId and its own in myLineSegmentUserId, so the
    // two entries hold the same pair of ids swapped.
    EXPECT_EQ(mine.userId, 77u);
    EXPECT_EQ(mine.myLineSegmentUserId[0], 5u);
    EXPECT_EQ(theirs.userId, 5u);
    EXPECT_EQ(theirs.myLineSegmentUserId[0], 77u);
    EXPECT_EQ(mine.penetrationDistance, 0.0f);
    EXPECT_EQ(theirs.penetrationDistance, 0.0f);
}

TEST_F(SegmentsAtRest, CollinearOverlapGivesItsTwoEndsAndTurnedPartnersTurnTheNormal) {
    ShapeActor plank;
    plank.Segment(Math::Point2D(2, 0), Math::Point2D(6, 0), 6);
    auto floor = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
    auto own = MakeBody(plank, {{0, 0}}, {{0, 0}});
    ASSERT_TRUE(own->CollideLineSegmentsAtRest(*floor, kLayer));
    const LNS_C& mine = Open(*own).lineSegments[0];
    ASSERT_EQ(mine.numberOfIntersectedPoints, 2);
    // The plank from 2 to 6 lies wholly on the floor, so the overlap ends at 2 and 6. Sum 8 and
    // distance 4 prove both ends without fixing which comes first.
    EXPECT_NEAR(mine.contactPoint[0].x + mine.contactPoint[1].x, 8.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(mine.contactPoint[0].x - mine.contactPoint[1].x), 4.0f, 1e-4f);
    ExpectVector(mine.normal[0], 0, 1);
    ExpectVector(mine.normal[1], 0, 1);
    ExpectVector(Open(*floor).lineSegments[0].normal[1], 0, -1);

    // The floor turned by 90 degrees stands upright: its front now faces -x.
    ShapeActor post;
    post.Segment(Math::Point2D(-5, 3), Math::Point2D(5, 3), 8);
    // The orientation is given in degrees and turns the floor's points before the test: it now
    // runs from (0, -10) to (0, 10), and the post at y = 3 crosses it at (0, 3).
    auto wall = MakeBody(floorShape, {{0, 0}, 90}, {{0, 0}, 90});
    auto crossing = MakeBody(post, {{0, 0}}, {{0, 0}});
    ASSERT_TRUE(crossing->CollideLineSegmentsAtRest(*wall, kLayer));
    ExpectVector(Open(*crossing).lineSegments[0].normal[0], -1, 0);
    ExpectPoint(Open(*crossing).lineSegments[0].contactPoint[0], 0, 3);
}

// A circle placed right on the floor still gives nothing here, since this call compares segments
// only. Neither side may be left with an entry.
TEST_F(SegmentsAtRest, ObjectsWithoutSegmentsRecordNothing) {
    ShapeActor ball;
    ball.Circle(Math::Point2D(0, 0), 3, 1);
    auto floor = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
    auto own = MakeBody(ball, {{0, 0}}, {{0, 0}});
    EXPECT_FALSE(own->CollideLineSegmentsAtRest(*floor, kLayer));
    EXPECT_EQ(Open(*own).currentLineSegmentsNumber, 0);
    EXPECT_EQ(Open(*floor).currentLineSegmentsNumber, 0);
}

using SegmentOneMoving = FloorFixture;

// The own segment moves from `from` to `to` over the floor; every case states the first
// sub-step with a contact and what the own entries hold.
TEST_F(SegmentOneMoving, GeometricCases) {
    struct Point {
        float x, y;
    };
    struct Case {
        const char* name;
        Point a, b;           // own segment, local
        Point from, to;       // own positions
        float thickness;
        // Sub-steps count from 1, which leaves 0 free to mean that the whole sweep found nothing.
        std::int32_t k;       // 0: no contact
        float fraction;
        std::int32_t entries;  // own entries
        std::vector<Point> points;  // of the last own entry
        Point normal;
        float penetration;
    };
    // In the first case 10 units are split into 10 sub-steps. After five the face is at 0.5, so it
    // lands in the sixth at fraction 0.5, and the penetration is the 4.5 still to go. Two ends
    // that land almost together form one entry with two points and the later fraction, 0.5004. The
    // thickness forgives a start behind the floor: 0.3 behind is a contact at fraction 0 with 0.5,
    // and none with 0.2. The sliding end covers 2 units in 2 sub-steps, so the first one ends at x
    // = -4.
    const Case cases[] = {
        {"flat face lands with both ends", {2, 0}, {-2, 0}, {0, 5.5f}, {0, -4.5f}, 0, 6, 0.5f, 1,
         {{2, 0}, {-2, 0}}, {0, 1}, 4.5f},
        {"tilted: the lower end alone", {2, 1}, {-2, -1}, {0, 5.5f}, {0, -4.5f}, 0, 5, 0.5f, 1, {{-2, 0}}, {0, 1},
         5.5f},
        {"ends 0.0004 apart are a pair", {2, 0.0004f}, {-2, 0}, {0, 5.5f}, {0, -4.5f}, 0, 6, 0.5004f, 1,
         {{2, 0}, {-2, 0}}, {0, 1}, 4.5004f},
        {"ends 0.0006 apart: the nearer alone", {2, 0.0006f}, {-2, 0}, {0, 5.5f}, {0, -4.5f}, 0, 6, 0.5f, 1,
         {{-2, 0}}, {0, 1}, 4.5f},
        {"moving away", {2, 0}, {-2, 0}, {0, 1}, {0, 3}, 0, 0, 0, 0, {}, {0, 0}, 0},
        {"from behind", {2, 0}, {-2, 0}, {0, -3}, {0, 3}, 0, 0, 0, 0, {}, {0, 0}, 0},
        {"resting within the thickness", {2, 0}, {-2, 0}, {0, -0.3f}, {0, -2.3f}, 0.5f, 1, 0.0f, 2, {{-2, 0}},
         {0, 1}, 2.3f},
        {"behind by the thickness or more", {2, 0}, {-2, 0}, {0, -0.3f}, {0, -2.3f}, 0.2f, 0, 0, 0, {}, {0, 0}, 0},
        {"end point sliding along the floor", {0, 0}, {0, -2}, {-5, 0}, {-3, 0}, 0, 1, 1.0f, 1, {{-4, 0}}, {0, 1},
         0},
        {"fast end point across a thin floor", {0, 0}, {0, 1}, {0, 30.5f}, {0, -69.5f}, 0, 7, 0.1f, 1, {{0, 0}}, {0, 1},
         69.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor shape;
        shape.Segment(Math::Point2D(c.a.x, c.a.y), Math::Point2D(c.b.x, c.b.y), 3);
        auto floor = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
        auto own = MakeBody(shape, {{c.from.x, c.from.y}}, {{c.to.x, c.to.y}}, c.thickness);
        // Sweep stops at the first sub-step that reports a contact, so the entries checked below
        // come from that one call and are not mixed with later ones.
        const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
            return own->CollideLineSegmentsOneMoving(*floor, kLayer, step, k, f);
        });
        EXPECT_EQ(first.k, c.k);
        // A case without contact has to leave both records empty, the partner's as well, after all
        // sub-steps have run.
        if (c.k == 0) {
            EXPECT_EQ(Open(*own).currentLineSegmentsNumber, 0);
            EXPECT_EQ(Open(*floor).currentLineSegmentsNumber, 0);
            continue;
        }
        EXPECT_NEAR(first.fraction, c.fraction, 1e-4f);
        // The counts are asserted, not just expected, because the entries are indexed with them
        // next.
        ASSERT_EQ(Open(*own).currentLineSegmentsNumber, c.entries);
        // The partner receives one mirrored entry per call: of the last own entry.
        ASSERT_EQ(Open(*floor).currentLineSegmentsNumber, 1);
        const LNS_C& last = Open(*own).lineSegments[static_cast<std::size_t>(c.entries - 1)];
        const LNS_C& mirror = Open(*floor).lineSegments[0];
        ASSERT_EQ(last.numberOfIntersectedPoints, static_cast<std::int32_t>(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            ExpectPoint(last.contactPoint[i], c.points[i].x, c.points[i].y);
            // Every point carries its own normal, and the mirror repeats the points in the same
            // order with each normal reversed.
            ExpectVector(last.normal[i], c.normal.x, c.normal.y);
            ExpectPoint(mirror.contactPoint[i], c.points[i].x, c.points[i].y);
            ExpectVector(mirror.normal[i], -c.normal.x, -c.normal.y);
        }
        EXPECT_NEAR(last.penetrationDistance, c.penetration, 1e-3f);
        // Compared without a tolerance: the mirror has to carry the very same depth, not one
        // worked out again from the partner's side.
        EXPECT_EQ(mirror.penetrationDistance, last.penetrationDistance);
        EXPECT_EQ(last.userId, 77u);
        EXPECT_EQ(last.myLineSegmentUserId[0], 3u);
        EXPECT_EQ(mirror.userId, 3u);
        EXPECT_EQ(mirror.myLineSegmentUserId[0], 77u);
    }
}

TEST_F(SegmentOneMoving, AFastEndPointIsCaughtWithinTheSubStepCap) {
    // 100 units in one frame against a floor: the sub-step cap of 20 gives steps of 5.
    ShapeActor shape;
    shape.Segment(Math::Point2D(2, 0), Math::Point2D(-2, 0), 3);
    auto floor = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
    // Ten steps of 5 bring the segment from 52 to 2. The eleventh runs from 2 to -3 and crosses
    // the floor after 2 of its 5 units, at fraction 0.4.
    auto own = MakeBody(shape, {{0, 52}}, {{0, -48}});
    ASSERT_EQ(own->GetSubStepCount(), 20);
    const FirstContact first = Sweep(*own, [&](float step, float k, float& f) {
        return own->CollideLineSegmentsOneMoving(*floor, kLayer, step, k, f);
    });
    EXPECT_EQ(first.k, 11);
    EXPECT_NEAR(first.fraction, 0.4f, 1e-4f);
    // The segments at time t hold the end of the sub-step that stopped the sweep.
    ExpectPoint(own->GetLineSegmentsAtT()[0].GetPointA(), 2, -3);
    // The position at time t is not pulled back to the place of contact, which would be y = 0.
    // Code that needs that place has to work it out from the fraction.
    ExpectPoint(own->GetPositionAtT(), 0, -3);
}

TEST_F(SegmentOneMoving, AnEarlierContactDropsTheEntriesOfLaterOnes) {
    // Two own segments: the second reaches the floor earlier in the sub-step and so
    // replaces the entry of the first.
    ShapeActor shape;
    shape.Segment(Math::Point2D(2, 0), Math::Point2D(-2, 0), 1).Segment(Math::Point2D(6, -0.5f), Math::Point2D(4, -0.5f), 2);
    auto floor = MakeBody(floorShape, {{0, 0}}, {{0, 0}});
    auto own = MakeBody(shape, {{0, 1.2f}}, {{0, 0.2f}});
    float f = 2.0f;
    // Step 1 and k 1 treat the whole move as a single sub-step, so the fraction covers the full
    // distance. The second segment starts at 1.2 - 0.5 = 0.7 above the floor and falls by 1, which
    // gives 0.7.
    EXPECT_TRUE(own->CollideLineSegmentsOneMoving(*floor, kLayer, 1.0f, 1.0f, f));
    EXPECT_NEAR(f, 0.7f, 1e-4f);
    ASSERT_EQ(Open(*own).currentLineSegmentsNumber, 1);
    EXPECT_EQ(Open(*own).lineSegments[0].myLineSegmentUserId[0], 2u);
}

// The lid's front faces down and the floor's faces up, so the two fronts meet. Both objects travel
// 10 units, one down and one up.
TEST(SegmentBothMoving, HeadOnObjectsBothReceiveEntries) {
    ShapeActor lid, floorShape;
    lid.Segment(Math::Point2D(2, 0), Math::Point2D(-2, 0), 1);
    floorShape.Segment(Math::Point2D(-10, 0), Math::Point2D(10, 0), 2);
    auto own = MakeBody(lid, {{0, 5.5f}}, {{0, -4.5f}});
    auto partner = MakeBody(floorShape, {{0, -5.5f}}, {{0, 4.5f}});
    // This is a variable because the collision call receives it as an argument while SweepBoth
    // holds its loop bound by reference, so both work with the same count. The step below has to
    // be 1 / n.
    std::int32_t n = 10;
    const float step = 0.1f;
    const BothContacts hit = SweepBoth(n, [&](float k, BothContacts& found) {
        // The call reports each side on its own. The fractions start at 2, above any real one, so
        // a value of 1 afterwards shows that it was written.
        own->CollideLineSegmentsBothMoving(*partner, kLayer, step, k, found.ownFraction, found.partnerFraction, n,
                                           found.ownHit, found.partnerHit);
    });
    // Each pass moves one object against the other held still: in sub-step 6 the own
    // segment reaches the partner's start place at the end of the sub-step. The partner
    // never approached in its own pass, so it takes the mirror at fraction 1.
    EXPECT_EQ(hit.k, 6);
    EXPECT_TRUE(hit.ownHit);
    EXPECT_TRUE(hit.partnerHit);
    EXPECT_EQ(hit.ownFraction, 1.0f);
    EXPECT_EQ(hit.partnerFraction, 1.0f);
    ASSERT_EQ(Open(*own).currentLineSegmentsNumber, 1);
    ASSERT_EQ(Open(*partner).currentLineSegmentsNumber, 1);
    const LNS_C& mine = Open(*own).lineSegments[0];
    const LNS_C& mirror = Open(*partner).lineSegments[0];
    ASSERT_EQ(mine.numberOfIntersectedPoints, 2);
    // When sub-step 6 begins the lid is at 0.5 and the partner at -5.5 + 5 = -0.5. The lid moves
    // down by 1 and reaches -0.5 just at the end, hence the contact height and the own fraction of
    // 1.
    ExpectPoint(mine.contactPoint[0], 2, -0.5f);
    ExpectPoint(mine.contactPoint[1], -2, -0.5f);
    ExpectVector(mine.normal[0], 0, 1);
    // The second normal is checked on the mirror, since both points of the pair must be handed
    // over, not just the first.
    ExpectVector(mirror.normal[1], 0, -1);
    EXPECT_EQ(mirror.userId, 1u);
    EXPECT_EQ(mirror.myLineSegmentUserId[0], 2u);
}

} // namespace

} // namespace SegmentTestsTestFile
