// A moving object against a static line segment or circle: the plain test of an unmoved
// object and the swept test over its sub-steps.
#include "NarrowPhaseSupport.h"

#include "collision/CollisionId.h"
#include "collision/StaticShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace StaticShapeTestsTestFile {

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// Moves bodies made of a few own shapes against a static floor segment or post circle and checks
// the contact record that comes out. A test fills a ShapeActor, gives it a start and an end pose
// through MakeBody, calls a sweep or a plain test, and reads GetResults: first the count for that
// kind of static shape, then record 0. The fixture's floor runs from (-10, 0) to (10, 0) and stops
// what comes down onto it, with the normal (0, 1).
const std::uint8_t kLayer = 2;
// Its address alone matters: the static shapes get it as their owner, and it has to come back as
// the partner of a contact. The value is never read.
int g_Owner;

// GoogleTest makes a new fixture for each test, so a test may replace the floor's segment without
// affecting the next one. The post gets no circle here, so a test has to set one before using it.
// Its z collision is not set either, and its expected ids are encoded with 0.
struct StaticFixture : ::testing::Test {
    StaticCollisionLineSegment floor;
    StaticCollisionCircle post;
    StaticFixture() {
        floor.SetLineSegment(Math::LineSegment2D(Math::Point2D(-10, 0), Math::Point2D(10, 0)));
        floor.SetSlot(3);
        floor.SetUserId(900);
        floor.SetZCollision(4);
        floor.SetOwner(&g_Owner);
        post.SetSlot(5);
        post.SetUserId(901);
        post.SetOwner(&g_Owner);
    }
    void ExpectCompleted(const ContactResult& r, std::uint32_t id, std::uint32_t userId) {
        EXPECT_EQ(static_cast<std::uint32_t>(r.id), id);
        EXPECT_EQ(r.userId, userId);
        EXPECT_EQ(r.partner, &g_Owner);
    }
};

struct P {
    float x, y;
};

using SweepAgainstStaticSegment = StaticFixture;

// Penetration is how deep the contact point ends up, not how far the body travels after contact. A
// face starting at -0.3 with thickness 0.5 moves down by 2 yet gets 2.3, because its depth at the
// start counts too. With thickness 0.2 the same start is already too deep, and there is no
// contact.
TEST_F(SweepAgainstStaticSegment, GeometricCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<P, P>> segments;  // own segments, local
        float circleRadius;                     // own circle at the origin when not 0
        P from, to;
        float thickness;
        bool contact;
        std::vector<P> points;
        P normal;
        float penetration;
        P contactPosition;
    };
    const Case cases[] = {
        {"flat face lands with both ends", {{{2, 0}, {-2, 0}}}, 0, {0, 5.5f}, {0, -4.5f}, 0, true,
         {{2, 0}, {-2, 0}}, {0, 1}, 4.5f, {0, 0}},
        {"tilted: the lower end alone", {{{2, 1}, {-2, -1}}}, 0, {0, 5.5f}, {0, -4.5f}, 0, true, {{-2, 0}}, {0, 1},
         5.5f, {0, 1}},
        {"moving away", {{{2, 0}, {-2, 0}}}, 0, {0, 1}, {0, 3}, 0, false, {}, {0, 0}, 0, {0, 0}},
        {"from behind", {{{2, 0}, {-2, 0}}}, 0, {0, -3}, {0, 3}, 0, false, {}, {0, 0}, 0, {0, 0}},
        {"resting within the thickness", {{{2, 0}, {-2, 0}}}, 0, {0, -0.3f}, {0, -2.3f}, 0.5f, true,
         {{2, 0}, {-2, 0}}, {0, 1}, 2.3f, {0, -0.3f}},
        {"behind by more than the thickness", {{{2, 0}, {-2, 0}}}, 0, {0, -0.3f}, {0, -2.3f}, 0.2f, false, {},
         {0, 0}, 0, {0, 0}},
        {"fast segment within the sub-step cap", {{{2, 0}, {-2, 0}}}, 0, {0, 52}, {0, -48}, 0, true,
         {{2, 0}, {-2, 0}}, {0, 1}, 48, {0, 0}},
        {"falling circle", {}, 1, {0, 5.5f}, {0, -4.5f}, 0, true, {{0, 0}}, {0, 1}, 5.5f, {0, 1}},
        {"circle resting within the thickness", {}, 1, {0, 0.7f}, {0, -1.3f}, 0.5f, true, {{0, -0.3f}}, {0, 1}, 2.3f,
         {0, 0.7f}},
        {"circle sliding onto the end", {}, 1, {-15, 1}, {-5, 1}, 0, true, {{-11, 0}}, {0, 1}, 0, {-10, 1}},
        {"four points at most: the newest pair takes the last slots",
         {{{2, 0}, {-2, 0}}, {{6, 0}, {4, 0}}, {{-4, 0}, {-6, 0}}}, 0, {0, 5.5f}, {0, -4.5f}, 0, true,
         {{2, 0}, {-2, 0}, {-4, 0}, {-6, 0}}, {0, 1}, 4.5f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor shape;
        std::uint32_t id = 1;
        // Own segments are numbered from 1 and an own circle is 50, so the user ids in a result
        // tell which shape was met.
        for (const auto& s : c.segments) shape.Segment(Math::Point2D(s.first.x, s.first.y), Math::Point2D(s.second.x, s.second.y), id++);
        if (c.circleRadius > 0) shape.Circle(Math::Point2D(0, 0), c.circleRadius, 50);
        auto own = MakeBody(shape, {{c.from.x, c.from.y}}, {{c.to.x, c.to.y}}, c.thickness);
        own->SweepAgainstStaticLineSegment(floor, kLayer);
        const CollisionResults& results = own->GetResults();
        ASSERT_EQ(results.current[CollisionResults::LineSegments], c.contact ? 1 : 0);
        if (!c.contact) continue;
        const LNS_C& r = results.lineSegments[0];
        ASSERT_EQ(r.numberOfIntersectedPoints, static_cast<std::int32_t>(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            ExpectPoint(r.contactPoint[i], c.points[i].x, c.points[i].y);
            ExpectVector(r.normal[i], c.normal.x, c.normal.y);
        }
        if (c.circleRadius > 0) {
            EXPECT_EQ(r.myCircleUserId[0], 50u);
            EXPECT_EQ(r.myLineSegmentUserId[0], kEmptyUserId);
        } else {
            EXPECT_EQ(r.myCircleUserId[0], kEmptyUserId);
        }
        // Three faces reach the floor together and offer six points for four slots. The first pair
        // stays and the third replaces the second, so segment 3 holds slots 2 and 3 and segment 2
        // is gone.
        if (c.segments.size() == 3) {
            EXPECT_EQ(r.myLineSegmentUserId[2], 3u);
            EXPECT_EQ(r.myLineSegmentUserId[3], 3u);
        }
        EXPECT_NEAR(r.penetrationDistance, c.penetration, 1e-3f);
        ExpectPoint(r.contactPosition, c.contactPosition.x, c.contactPosition.y, 1e-3f);
        // The id is made from the fixture's slot 3 plus 3535, the layer and the z collision 4. The
        // circle tests add 535 to the slot instead.
        ExpectCompleted(r, EncodeCollisionId(3 + 3535, kLayer, 4), 900);
    }
}

TEST_F(SweepAgainstStaticSegment, EndPointsOfTheStaticSegmentMeetTheOwnFace) {
    // A wide own face (front down) descends onto a short static segment: the static end
    // points cross the own segment at the same distance.
    floor.SetLineSegment(Math::LineSegment2D(Math::Point2D(-1, 0), Math::Point2D(1, 0)));
    ShapeActor shape;
    // With the body at x = 0.3 this face spans -4.7 to 5.3, so its own ends pass beside the short
    // floor. The points therefore come from the floor's ends, while the contact position is the
    // body's own, at x = 0.3.
    shape.Segment(Math::Point2D(5, 0), Math::Point2D(-5, 0), 1);
    auto own = MakeBody(shape, {{0.3f, 5.5f}}, {{0.3f, -4.5f}});
    own->SweepAgainstStaticLineSegment(floor, kLayer);
    ASSERT_EQ(own->GetResults().current[CollisionResults::LineSegments], 1);
    const LNS_C& r = own->GetResults().lineSegments[0];
    ASSERT_EQ(r.numberOfIntersectedPoints, 2);
    ExpectPoint(r.contactPoint[0], -1, 0);
    ExpectPoint(r.contactPoint[1], 1, 0);
    ExpectPoint(r.contactPosition, 0.3f, 0);
}

TEST_F(SweepAgainstStaticSegment, ABoxFaceOnTheFloorKeepsBothCorners) {
    // A closed box outline, walked clockwise so that its sides face outwards. Its bottom
    // corners are met by the bottom side and by the two upright sides, whose crossing
    // fractions differ only by rounding when the box starts on the floor.
    struct Case {
        const char* name;
        float from, to;
    };
    const Case cases[] = {{"landing from above", 1.5f, 0.5f}, {"lying on the floor, pressed down", 1.0f, 0.99f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor box;
        box.Segment({1, -1}, {-1, -1}, 1).Segment({-1, -1}, {-1, 1}, 2).Segment({-1, 1}, {1, 1}, 3).Segment({1, 1}, {1, -1}, 4);
        auto own = MakeBody(box, {{0.2f, c.from}}, {{0.2f, c.to}});
        own->SweepAgainstStaticLineSegment(floor, kLayer);
        ASSERT_EQ(own->GetResults().current[CollisionResults::LineSegments], 1);
        const LNS_C& r = own->GetResults().lineSegments[0];
        // The corners are looked for by position, because this test leaves the number and order of
        // the points open. With the body at x = 0.2 they lie at 0.2 - 1 = -0.8 and 0.2 + 1 = 1.2.
        bool left = false, right = false;
        for (std::int32_t i = 0; i < r.numberOfIntersectedPoints; ++i) {
            EXPECT_NEAR(r.contactPoint[i].y, 0.0f, 1e-4f);
            ExpectVector(r.normal[i], 0, 1);
            left = left || std::fabs(r.contactPoint[i].x + 0.8f) < 1e-4f;
            right = right || std::fabs(r.contactPoint[i].x - 1.2f) < 1e-4f;
        }
        EXPECT_TRUE(left && right) << "both corners of the face, of " << r.numberOfIntersectedPoints << " points";
        // The bottom side lies 1 below the body's position, so a body ending at 0.5 is 0.5 deep
        // and one ending at 0.99 is 0.01 deep.
        EXPECT_NEAR(r.penetrationDistance, 1.0f - c.to, 1e-4f);
    }
}

TEST_F(SweepAgainstStaticSegment, PlainTestOfAnUnmovedObject) {
    ShapeActor shape;
    // These shapes give four points and so fill the record: one for the segment, one for the
    // tangent circle and two for the crossing circle, at x = -4.866 and -3.134 (0.866 is the root
    // of 1 - 0.25). The segment's point comes before those of the circles, which the slots checked
    // below rely on.
    shape.Segment(Math::Point2D(0, 1), Math::Point2D(0, -1), 1)
        .Circle(Math::Point2D(4, 1), 1, 2)      // tangent to the floor
        .Circle(Math::Point2D(-4, 0.5f), 1, 3);  // crossing it twice
    auto own = MakeBody(shape, {{0, 0}}, {{0, 0}});
    own->TestAgainstStaticLineSegment(floor, kLayer);
    ASSERT_EQ(own->GetResults().current[CollisionResults::LineSegments], 1);
    const LNS_C& r = own->GetResults().lineSegments[0];
    ASSERT_EQ(r.numberOfIntersectedPoints, 4);
    ExpectPoint(r.contactPoint[0], 0, 0);
    ExpectPoint(r.contactPoint[1], 4, 0);
    EXPECT_EQ(r.myLineSegmentUserId[0], 1u);
    EXPECT_EQ(r.myCircleUserId[1], 2u);
    EXPECT_EQ(r.myCircleUserId[2], 3u);
    EXPECT_EQ(r.myCircleUserId[3], 3u);
    for (int i = 0; i < 4; ++i) ExpectVector(r.normal[i], 0, 1);
    // The plain test reports no depth, even though the third shape reaches 0.5 below the floor.
    EXPECT_EQ(r.penetrationDistance, 0.0f);
    ExpectCompleted(r, EncodeCollisionId(3 + 3535, kLayer, 4), 900);

    // A segment lying along the floor: the two ends of the overlap.
    ShapeActor plank;
    plank.Segment(Math::Point2D(2, 0), Math::Point2D(6, 0), 4);
    auto lying = MakeBody(plank, {{0, 0}}, {{0, 0}});
    lying->TestAgainstStaticLineSegment(floor, kLayer);
    ASSERT_EQ(lying->GetResults().current[CollisionResults::LineSegments], 1);
    const LNS_C& overlap = lying->GetResults().lineSegments[0];
    ASSERT_EQ(overlap.numberOfIntersectedPoints, 2);
    // The ends of the overlap are at 2 and 6, in either order, so their sum 8 is compared.
    EXPECT_NEAR(overlap.contactPoint[0].x + overlap.contactPoint[1].x, 8.0f, 1e-4f);
    ExpectVector(overlap.normal[1], 0, 1);
    EXPECT_EQ(overlap.penetrationDistance, 0.0f);

    // Nothing touching: no record.
    auto apart = MakeBody(shape, {{0, 20}}, {{0, 20}});
    apart->TestAgainstStaticLineSegment(floor, kLayer);
    EXPECT_EQ(apart->GetResults().current[CollisionResults::LineSegments], 0);
}

TEST_F(SweepAgainstStaticSegment, APointThatDoesNotTravelGivesARestingContactNotNaN) {
    // The object turns about its end point (0, 0), which lies on the floor: that point has
    // no path in any sub-step, so only the resting probe meets the floor.
    ShapeActor shape;
    shape.Segment(Math::Point2D(0, 0), Math::Point2D(-4, 0), 1);
    // Turned by 180, the segment lies along the floor from (0, 0) to (4, 0). The far end swings
    // away, while the end at the origin has a path of length 0; a fraction along such a path would
    // be 0 / 0, which is NaN.
    auto own = MakeBody(shape, {{0, 0}, 180}, {{0, 0}, 150});
    own->SweepAgainstStaticLineSegment(floor, kLayer);
    ASSERT_EQ(own->GetResults().current[CollisionResults::LineSegments], 1);
    const LNS_C& r = own->GetResults().lineSegments[0];
    ASSERT_GE(r.numberOfIntersectedPoints, 1);
    ExpectPoint(r.contactPoint[0], 0, 0);
    EXPECT_FALSE(std::isnan(r.penetrationDistance));
    // A contact at the start of the first sub-step: the pose of the frame's start.
    EXPECT_EQ(r.contactOrientation, 180.0f);
}

using SweepAgainstStaticCircle = StaticFixture;

TEST_F(SweepAgainstStaticCircle, GeometricCases) {
    struct Case {
        const char* name;
        bool segment;  // own segment (-2, 0) -> (2, 0) facing up, else an own circle of radius 1
        P from, to;
        P centre;      // the static circle, radius 1
        float thickness;
        bool contact;
        P point, normal;
        float penetration;
    };
    const Case cases[] = {
        {"circle touches circle", false, {-10, 0}, {0, 0}, {-2.5f, 0}, 0, true, {-3.5f, 0}, {-1, 0}, 4.5f},
        {"circle moving away", false, {0, 0}, {-5, 0}, {1, 0}, 0.5f, false, {}, {}, 0},
        {"circles overlapping within the thickness", false, {-1.5f, 0}, {0.5f, 0}, {0, 0}, 0.6f, true, {-1, 0},
         {-1, 0}, 0.5f},
        {"segment face reaches into the circle", true, {0, 0}, {0, 10}, {0, 5.5f}, 0, true, {0, 4.5f}, {0, -1}, 5.5f},
        {"segment end point enters beside the face", true, {0, 0}, {0, 10}, {2.5f, 5}, 0, true, {2, 4.134f},
         {-0.5f, -0.866f}, 5.080f},
        {"segment moving back first", true, {0, 10}, {0, 0}, {0, 5.5f}, 0, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeActor shape;
        if (c.segment) {
            shape.Segment(Math::Point2D(-2, 0), Math::Point2D(2, 0), 1);
        } else {
            shape.Circle(Math::Point2D(0, 0), 1, 1);
        }
        post.SetCircle(Math::Circle2D(Math::Point2D(c.centre.x, c.centre.y), 1));
        auto own = MakeBody(shape, {{c.from.x, c.from.y}}, {{c.to.x, c.to.y}}, c.thickness);
        own->SweepAgainstStaticCircle(post, kLayer);
        ASSERT_EQ(own->GetResults().current[CollisionResults::Circles], c.contact ? 1 : 0);
        if (!c.contact) continue;
        const CIR_C& r = own->GetResults().circles[0];
        ASSERT_EQ(r.numberOfIntersectedPoints, 1);
        ExpectPoint(r.contactPoint[0], c.point.x, c.point.y, 1e-3f);
        ExpectVector(r.normal[0], c.normal.x, c.normal.y, 1e-3f);
        EXPECT_NEAR(r.penetrationDistance, c.penetration, 1e-3f);
        ExpectCompleted(r, EncodeCollisionId(5 + 535, kLayer, 0), 901);
    }
}

TEST_F(SweepAgainstStaticCircle, PlainTestOfAnUnmovedObject) {
    post.SetCircle(Math::Circle2D(Math::Point2D(0, 1), 2));
    ShapeActor shape;
    // The segment cuts the static circle at x = -1.732 and 1.732 (the root of 4 - 1). The own
    // circle touches it from above, since the centres are 3 apart and the radii add up to 2 + 1.
    // That makes three points, the segment's first.
    shape.Segment(Math::Point2D(-5, 0), Math::Point2D(5, 0), 1).Circle(Math::Point2D(0, 4), 1, 2);
    auto own = MakeBody(shape, {{0, 0}}, {{0, 0}});
    own->TestAgainstStaticCircle(post, kLayer);
    ASSERT_EQ(own->GetResults().current[CollisionResults::Circles], 1);
    const CIR_C& r = own->GetResults().circles[0];
    ASSERT_EQ(r.numberOfIntersectedPoints, 3);
    // The segment's right normal, then from the static centre to the own circle's.
    ExpectVector(r.normal[0], 0, -1);
    ExpectVector(r.normal[1], 0, -1);
    ExpectVector(r.normal[2], 0, 1);
    ExpectPoint(r.contactPoint[2], 0, 3);
    EXPECT_EQ(r.myLineSegmentUserId[1], 1u);
    EXPECT_EQ(r.myCircleUserId[2], 2u);
    ExpectPoint(r.contactPosition, 0, 0);
}

} // namespace

} // namespace StaticShapeTestsTestFile
