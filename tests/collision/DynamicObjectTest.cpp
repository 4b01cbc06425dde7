// Binding a moving object to its actor, the flip variant it takes each frame, and which
// pair test the layer runs for it.
#include "CollisionTestSupport.h"

#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"

#include <gtest/gtest.h>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// Two animations: frame (0,0) with 1 segment and 2 circles, frame (1,0) with 3 segments.
struct TwoFrameActor {
    // Animations and actor hold these members by address, so a TwoFrameActor must stay in place,
    // uncopied, while an object is bound to it.
    CollisionFrame small, large;
    CollisionAnimation first, second;
    CollisionActor actor;
    TwoFrameActor() {
        small.SetBoundingRectangle(KelRect(4, 1, 3, 2), true);
        small.AddLineSegment(Math::Point2D(1, 0), Math::Point2D(2, 0), 1, true);
        small.AddCircle(Math::Point2D(1, 1), 1, 2, true);
        small.AddCircle(Math::Point2D(2, 2), 1, 3, true);
        // The large frame has the most segments but no circles, so the largest count of each kind
        // comes from a different frame.
        for (int i = 0; i < 3; ++i) large.AddLineSegment(Math::Point2D(0, 0), Math::Point2D(float(i), 1), 4, true);
        large.SetBoundingRectangle(KelRect(1, 0, 1, 0), true);
        first.AddFrame(&small);
        second.AddFrame(&large);
        actor.AddAnimation(&first);
        actor.AddAnimation(&second);
    }
};

TEST(DynamicObjectTest, PlacedListsAreSizedByTheLargestFrames) {
    TwoFrameActor two;
    DynamicObject object;
    EXPECT_TRUE(object.GetBoundingRectangleCheckingTileMap());
    EXPECT_FALSE(object.GetCanCollid(0));
    EXPECT_EQ(object.GetSubStepCount(), 10);
    object.AddCollisionData(&two.actor, 0, 0);
    // The current frame (0, 0) has one segment, but room is made for the three of frame (1, 0), so
    // a later frame change needs no resizing. Maxima are taken per kind: the two circles come from
    // the small frame.
    EXPECT_EQ(object.GetCurrentLineSegments().size(), 3u);
    EXPECT_EQ(object.GetCurrentCircles().size(), 2u);
    EXPECT_EQ(object.GetCurrentHotSpots().size(), 0u);
    EXPECT_EQ(object.GetCurrentBoundingRectangle(), KelRect(4, 1, 3, 2));
    object.AddCollisionData(&two.actor, 0, 0);
    // A second AddCollisionData appends to the old-pose list, 3 + 3 = 6, whereas SetCollisionActor
    // below starts it afresh at 3.
    EXPECT_EQ(object.GetOldLineSegments().size(), 6u);
    object.SetCollisionActor(&two.actor, 1, 0);
    EXPECT_EQ(object.GetOldLineSegments().size(), 3u);
    EXPECT_EQ(object.GetCurrentFrame(), &two.large);
    object.AddCollisionData(&two.actor, 5, 0);  // no such animation: no current frame
    EXPECT_EQ(object.GetCurrentFrame(), nullptr);
}

TEST(DynamicObjectTest, PreparationTakesTheFlipVariantOfTheFrame) {
    TwoFrameActor two;
    struct Case {
        bool h, v;
        FlipVariant variant;
    };
    for (const Case c : {Case{false, false, NoFlip}, Case{true, true, HVFlip}, Case{true, false, HFlip},
                         Case{false, true, VFlip}}) {
        DynamicObject object;
        object.AddCollisionData(&two.actor, 0, 0);
        object.SetCurrentCollisionFrame(0, 0, c.h, c.v);
        // The flips only take effect here: PrepareFrame picks the variant and fills the local and
        // placed lists, so it must follow SetCurrentCollisionFrame.
        object.PrepareFrame();
        EXPECT_EQ(object.GetFrameRectangle(), two.small.GetBoundingRectangle(c.variant));
        EXPECT_EQ(object.GetLocalLineSegments()[0], two.small.GetLineSegment(0)->GetLineSegment(c.variant));
        // A placed circle can be compared with the actor's own only because this object stands
        // unturned at the origin.
        EXPECT_EQ(object.GetCurrentCircles()[1].GetCenter(),
                  two.small.GetCircle(1)->GetCircle(c.variant)->GetCenter());
    }
}

TEST(DynamicObjectTest, ResetOldPoseStopsTheSweepFromAnEarlierPlace) {
    BoxActor box;
    DynamicObject object;
    object.AddCollisionData(&box.actor, 0, 0);
    object.SetPosition(Math::Point2D(300, 40));
    object.SetOrientation(30);
    // Copies the current pose over the old one. Without it the object would count as having moved
    // from the origin to (300, 40) and be swept across everything between; with it, one sub-step
    // is enough.
    object.ResetOldPose();
    EXPECT_EQ(object.GetOldPosition(), Math::Point2D(300, 40));
    EXPECT_EQ(object.GetOldOrientation(), 30.0f);
    object.PrepareFrame();
    EXPECT_FALSE(object.HasMoved());
    EXPECT_EQ(object.GetSubStepCount(), 1);
}

TEST(DynamicObjectTest, GetPointAtTimeTurnsAboutTheStoredPosition) {
    DynamicObject object;
    object.SetOldPosition(Math::Point2D(10, 0));
    object.SetPosition(Math::Point2D(20, 0));
    object.SetOrientation(90);
    BoxActor box;
    object.AddCollisionData(&box.actor, 0, 0);
    object.PrepareFrame();
    // Halfway, the position is (15, 0) and the turn is 45 degrees, which takes (1, 0) to (0.7071,
    // 0.7071) before the position is added.
    const Math::Point2D half = object.GetPointAtTime(Math::Point2D(1, 0), 0.5f);
    EXPECT_NEAR(half.x, 15.0f + 0.70710678f, 1e-5f);
    EXPECT_NEAR(half.y, 0.70710678f, 1e-5f);
    // Forward over the whole frame: turned by 90 degrees, then moved by (10, 0).
    const Math::Vector2D forward = object.CarryForward(Math::Vector2D(3, 4), 1.0f);
    EXPECT_NEAR(forward.x, -4.0f + 10.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 3.0f, 1e-5f);
    // The turn back comes first, (3, 4) to (4, -3), and then the move is taken off, giving (-6,
    // -3). Taking the move off first would give (4, 7), so this does not undo CarryForward.
    const Math::Vector2D back = object.CarryBack(Math::Vector2D(3, 4), 1.0f);
    EXPECT_NEAR(back.x, 4.0f - 10.0f, 1e-5f);
    EXPECT_NEAR(back.y, -3.0f, 1e-5f);
}

class PairDispatchTest : public EngineTest {
protected:
    // Layer 0 must exist before this is called, since the id from AddObject is not checked.
    DynamicObject& Add(const Math::Point2D& from, const Math::Point2D& to, std::uint8_t type) {
        auto* object = new DynamicObject();
        object->AddCollisionData(&box.actor, 0, 0);
        object->SetCanCollid(0, true);
        object->SetCollisionType(type);
        engine.AddObject(*object, 0, to);
        // Adding sets only the current position, so the start of the sweep is given separately;
        // left alone it would be the origin.
        object->SetOldPosition(from);
        return *object;
    }
    // Both objects point to this one actor. As a fixture member it is still alive when TearDown
    // clears the engine.
    BoxActor box;
};

TEST_F(PairDispatchTest, ShapeObjectsMeetRectangleObjectsByRectangles) {
    engine.AddLayer();
    DynamicObject& shapes = Add(Math::Point2D(0, 0), Math::Point2D(5, 0), 1);
    DynamicObject& rectangles = Add(Math::Point2D(8, 0), Math::Point2D(8, 0), 0);
    engine.Update(0.016f);
    // The boxes are 10 wide, so the mover spans 0 to 10 at the start and 5 to 15 at the end,
    // against 8 to 18. One object of type 0 is enough to bring the pair down to rectangles, and
    // both sides record the hit.
    EXPECT_EQ(shapes.GetResults().current[CollisionResults::Rectangles], 1);
    EXPECT_EQ(rectangles.GetResults().current[CollisionResults::Rectangles], 1);
    EXPECT_EQ(shapes.GetResults().current[CollisionResults::Geometry], 0);
}

TEST_F(PairDispatchTest, TwoShapeObjectsGoToTheShapeTests) {
    // The shape tests themselves come later; until then such a pair records nothing, and
    // in particular no rectangle result.
    engine.AddLayer();
    DynamicObject& a = Add(Math::Point2D(0, 0), Math::Point2D(5, 0), 1);
    DynamicObject& b = Add(Math::Point2D(8, 0), Math::Point2D(8, 0), 1);
    engine.Update(0.016f);
    // Shows that the pair did reach the dispatch, so the empty results below are not due to the
    // two objects never being matched.
    EXPECT_EQ(engine.GetLayer(0)->GetCandidatePairCount(), 1);
    EXPECT_FALSE(a.GetResults().HasAny());
    EXPECT_FALSE(b.GetResults().HasAny());
}

} // namespace
