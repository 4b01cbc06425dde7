// A whole layer frame with shape tests: the broad phase hands pairs of moving objects and
// objects near static shapes to the shape tests, whose results land in each object's
// container.
#include "CollisionTestSupport.h"
#include "NarrowPhaseSupport.h"

#include "collision/CollisionId.h"
#include "collision/CollisionLayer.h"
#include "collision/StaticShapes.h"

#include <gtest/gtest.h>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

class NarrowPhaseEndToEnd : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine.AddLayer();
    }
    DynamicObject& Add(ShapeActor& shapes, Math::Point2D from, Math::Point2D to) {
        auto* object = new DynamicObject();
        object->AddCollisionData(&shapes.actor, 0, 0);
        object->SetCanCollid(0, true);
        object->SetCollisionType(1);
        EXPECT_NE(engine.AddObject(*object, 0, from), 0u);
        object->SetOldPosition(from);
        object->SetPosition(to);
        return *object;
    }
};

TEST_F(NarrowPhaseEndToEnd, MovingPairsAndAMoverAgainstAWallProduceTheirRecords) {
    ShapeActor lid, ball;
    lid.Segment(Math::Point2D(2, 0), Math::Point2D(-2, 0), 1);
    ball.Circle(Math::Point2D(0, 0), 1, 2);
    auto* wall = new StaticCollisionLineSegment();
    wall->SetLineSegment(Math::LineSegment2D(Math::Point2D(-10, 0), Math::Point2D(10, 0)));
    wall->SetUserId(700);
    const std::uint32_t wallId = engine.AddObject(*wall, 0, Math::Point2D());
    ASSERT_NE(wallId, 0u);

    DynamicObject& falling = Add(lid, {0, 5.5f}, {0, -4.5f});
    DynamicObject& left = Add(ball, {-10, 300}, {0, 300});
    DynamicObject& right = Add(ball, {10, 300}, {0, 300});
    engine.Update(0.016f);

    // The lid lands on the wall half way through its sixth of ten sub-steps.
    const CollisionResults& lidResults = falling.GetResults();
    ASSERT_EQ(lidResults.current[CollisionResults::LineSegments], 1);
    const LNS_C& landing = lidResults.lineSegments[0];
    EXPECT_EQ(static_cast<std::uint32_t>(landing.id), wallId);
    EXPECT_EQ(landing.userId, 700u);
    EXPECT_EQ(landing.numberOfIntersectedPoints, 2);
    ExpectPoint(landing.contactPosition, 0, 0);
    EXPECT_EQ(lidResults.current[CollisionResults::Geometry], 0);

    // The two balls meet: each has one geometry result naming the other, with one circle
    // entry seen from its own side, at the time of the first contact.
    const CollisionResults& l = left.GetResults();
    const CollisionResults& r = right.GetResults();
    ASSERT_EQ(l.current[CollisionResults::Geometry], 1);
    ASSERT_EQ(r.current[CollisionResults::Geometry], 1);
    const DGEO_C& lg = l.geometry[0];
    const DGEO_C& rg = r.geometry[0];
    EXPECT_EQ(static_cast<std::uint32_t>(lg.id), EncodeCollisionId(9535 + right.GetSlot(), 0, 0));
    EXPECT_EQ(static_cast<std::uint32_t>(rg.id), EncodeCollisionId(9535 + left.GetSlot(), 0, 0));
    ASSERT_EQ(lg.currentCirclesNumber, 1);
    ASSERT_EQ(rg.currentCirclesNumber, 1);
    ExpectPoint(lg.circles[0].contactPoint[0], 0, 300);
    ExpectPoint(rg.circles[0].contactPoint[0], 0, 300);
    ExpectVector(lg.circles[0].normal[0], -1, 0);
    ExpectVector(rg.circles[0].normal[0], 1, 0);
    ExpectPoint(lg.contactPosition, -1, 300);
    ExpectPoint(rg.contactPosition, 1, 300);
    EXPECT_EQ(lg.circles[0].userId, 2u);
}

} // namespace
