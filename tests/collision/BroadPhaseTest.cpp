// A layer's frame: sub-step counts, grid registration of static shapes, candidate pairs,
// the rectangle test and the static pass.
#include "CollisionTestSupport.h"

#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"

#include <gtest/gtest.h>

#include <string>

namespace BroadPhaseTestFile {

namespace {

using namespace Collision2D;
using namespace CollisionTest;

class BroadPhaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine.AddLayer();
    }
    CollisionLayer& Layer() { return *engine.GetLayer(0); }

    // A 10×10 box object at `at`, colliding with Z 0, of collision type 0.
    DynamicObject& AddBox(const Math::Point2D& at, BoxActor& actor) {
        auto* object = new DynamicObject();
        object->AddCollisionData(&actor.actor, 0, 0);
        object->SetCanCollid(0, true);
        const std::uint32_t id = engine.AddObject(*object, 0, at);
        object->SetOldPosition(at);
        EXPECT_NE(id, 0u);
        return *object;
    }

    BoxActor box;
};

TEST_F(BroadPhaseTest, SubStepsFollowTheLargerOfMoveAndTurn) {
    struct Case {
        float dx, turn;
        std::int32_t maximum, n;
    };
    const Case cases[] = {{3.4f, 0, 20, 3},   {3.5f, 0, 20, 4},   {100, 0, 20, 20}, {100, 0, 100, 100},
                          {0, 0.2f, 20, 1},   {1, 7.6f, 20, 8},   {0, 0, 20, 1}};
    for (const Case& c : cases) {
        RestoreMaximumInterpolationValue(c.maximum);
        DynamicObject& object = AddBox(Math::Point2D(0, 0), box);
        object.SetPosition(Math::Point2D(c.dx, 0));
        object.SetOrientation(c.turn);
        engine.Update(0.016f);
        EXPECT_EQ(object.GetSubStepCount(), c.n) << c.dx << " " << c.turn;
        EXPECT_EQ(object.HasMoved(), c.dx != 0 || c.turn != 0);
        // The frame ends with the pose kept as the next old pose.
        EXPECT_EQ(object.GetOldPosition(), object.GetPosition());
        engine.RemoveObject(EncodeCollisionId(9535 + object.GetSlot(), 0, 0));
    }
}

TEST_F(BroadPhaseTest, StaticShapesAreListedInTheCellsTheyPass) {
    auto* small = new StaticCollisionCircle();
    small->SetCircle(Math::Circle2D(Math::Point2D(150, 150), 10));
    engine.AddObject(*small, 0, Math::Point2D());
    auto* large = new StaticCollisionCircle();
    large->SetCircle(Math::Circle2D(Math::Point2D(300, 200), 300));
    engine.AddObject(*large, 0, Math::Point2D());
    auto* segment = new StaticCollisionLineSegment();
    segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(0, 100), Math::Point2D(100, 100)));
    engine.AddObject(*segment, 0, Math::Point2D());

    const CollisionGrid& grid = Layer().GetGrid();
    int cellsWithSmall = 0;
    for (std::int32_t x = 0; x < grid.GetNx(); ++x) {
        for (std::int32_t y = 0; y < grid.GetNy(); ++y) {
            const CollisionGridCell& cell = grid.At(x, y);
            if (cell.staticCircles.Contains(1)) ++cellsWithSmall;
            EXPECT_EQ(cell.staticLineSegments.Contains(1), (x == 0 || x == 1) && y == 1) << x << "," << y;
        }
    }
    EXPECT_EQ(cellsWithSmall, 1);
    EXPECT_TRUE(grid.At(1, 1).staticCircles.Contains(1));
    // Wholly inside the large circle: not listed.
    EXPECT_FALSE(grid.At(3, 2).staticCircles.Contains(2));
    EXPECT_TRUE(grid.At(0, 2).staticCircles.Contains(2));

    // A rebuilt grid has forgotten them.
    engine.SetLayerGrid(0, Math::Point2D(), 640, 480, 100);
    EXPECT_EQ(Layer().GetGrid().At(1, 1).staticCircles.count, 0);
}

TEST_F(BroadPhaseTest, PairsAreRegisteredOnceByTheMovingOrLowerSlot) {
    DynamicObject& resting = AddBox(Math::Point2D(95, 95), box);   // slot 1, spans four cells
    DynamicObject& moving = AddBox(Math::Point2D(97, 97), box);    // slot 2
    moving.SetPosition(Math::Point2D(96, 96));
    engine.Update(0.016f);
    EXPECT_EQ(resting.GetCandidateCount(), 0);
    ASSERT_EQ(moving.GetCandidateCount(), 1);
    EXPECT_EQ(moving.GetCandidate(0), 1);
    EXPECT_EQ(Layer().GetCandidatePairCount(), 1);

    // Neither moves nor updates on idle: no pair.
    engine.Update(0.016f);
    EXPECT_EQ(Layer().GetCandidatePairCount(), 0);
}

TEST_F(BroadPhaseTest, OnlyTheLowerSlotsCanCollideTableDecides) {
    struct Case {
        bool lowerAccepts, upperAccepts;
        std::int64_t pairs;
    };
    for (const Case c : {Case{true, false, 1}, Case{false, true, 0}}) {
        engine.Clear();
        engine.AddLayer();
        DynamicObject& lower = AddBox(Math::Point2D(0, 0), box);
        DynamicObject& upper = AddBox(Math::Point2D(5, 0), box);
        lower.SetZCollision(1);
        upper.SetZCollision(2);
        lower.SetCanCollid(2, c.lowerAccepts);
        upper.SetCanCollid(1, c.upperAccepts);
        upper.SetPosition(Math::Point2D(6, 0));
        engine.Update(0.016f);
        EXPECT_EQ(Layer().GetCandidatePairCount(), c.pairs);
    }
}

TEST_F(BroadPhaseTest, RectangleContactIsRecordedAtItsFirstSubStep) {
    // A moves 16 units toward B (n = 16, one unit per sub-step); the rectangles first
    // overlap by a whole unit at k = 11.
    int ownerA = 1, ownerB = 2;
    DynamicObject& a = AddBox(Math::Point2D(0, 0), box);
    DynamicObject& b = AddBox(Math::Point2D(20, 0), box);
    a.SetOwner(&ownerA);
    b.SetOwner(&ownerB);
    a.SetPosition(Math::Point2D(16, 0));
    engine.Update(0.016f);
    ASSERT_EQ(a.GetResults().current[CollisionResults::Rectangles], 1);
    ASSERT_EQ(b.GetResults().current[CollisionResults::Rectangles], 1);
    const BRECT_C& own = a.GetResults().rectangles[0];
    const BRECT_C& other = b.GetResults().rectangles[0];
    EXPECT_EQ(own.id, static_cast<std::int32_t>(EncodeCollisionId(9537, 0, 0)));
    EXPECT_EQ(other.id, static_cast<std::int32_t>(EncodeCollisionId(9536, 0, 0)));
    EXPECT_EQ(own.owner, &ownerB);
    EXPECT_EQ(other.owner, &ownerA);
    EXPECT_EQ(own.contactPosition, Math::Point2D(11, 0));
    EXPECT_EQ(own.rectangleIntersection, KelRect(10, 20, 21, 0));
    EXPECT_EQ(other.contactPosition, Math::Point2D(20, 0));
    EXPECT_TRUE(engine.ObjectInCollision(EncodeCollisionId(9536, 0, 0)));
}

TEST_F(BroadPhaseTest, ObjectWithFewerSubStepsIsNotSweptPastItsPose) {
    // A moves 20 units up (n = 20); B moves 5.5 units toward A (n = 6) and ends half a
    // unit into A's column, too thin for a contact. Stepping B by its own per-sub-step
    // move over the pair's 20 sub-steps would carry it 18 units, into A (a phantom).
    DynamicObject& a = AddBox(Math::Point2D(0, 0), box);
    DynamicObject& b = AddBox(Math::Point2D(15, 0), box);
    a.SetPosition(Math::Point2D(0, 20));
    b.SetPosition(Math::Point2D(9.5f, 0));
    engine.Update(0.016f);
    EXPECT_EQ(a.GetSubStepCount(), 20);
    EXPECT_EQ(b.GetSubStepCount(), 6);
    EXPECT_EQ(Layer().GetCandidatePairCount(), 1);
    EXPECT_EQ(a.GetResults().current[CollisionResults::Rectangles], 0);
    EXPECT_EQ(b.GetResults().current[CollisionResults::Rectangles], 0);
}

TEST_F(BroadPhaseTest, StaticPassMarksShapesOnceEvenForRectangleObjects) {
    auto* circle = new StaticCollisionCircle();
    circle->SetCircle(Math::Circle2D(Math::Point2D(100, 100), 30));  // listed in four cells
    engine.AddObject(*circle, 0, Math::Point2D());
    DynamicObject& object = AddBox(Math::Point2D(90, 90), box);
    object.SetPosition(Math::Point2D(91, 91));
    EXPECT_EQ(circle->GetMark(), 0);
    engine.Update(0.016f);
    EXPECT_EQ(circle->GetMark(), 1);
    EXPECT_EQ(object.GetResults().current[CollisionResults::Circles], 0);
}

TEST_F(BroadPhaseTest, ObjectWithoutFrameTakesNoPart) {
    DynamicObject& object = AddBox(Math::Point2D(0, 0), box);
    object.SetCurrentCollisionFrame(3, 0, false, false);
    object.SetPosition(Math::Point2D(50, 0));
    engine.Update(0.016f);
    EXPECT_EQ(object.GetCurrentFrame(), nullptr);
    EXPECT_EQ(object.GetOldPosition(), Math::Point2D(0, 0));
}

TEST_F(BroadPhaseTest, ShapesArePlacedAboutTheCentreOffset) {
    CollisionFrame frame;
    frame.SetBoundingRectangle(KelRect(1, 0, 1, 0), true);
    frame.AddLineSegment(Math::Point2D(0, 0), Math::Point2D(10, 0), 1, true);
    frame.AddHotSpot(Math::Point2D(10, 0), true);
    CollisionAnimation animation;
    animation.AddFrame(&frame);
    CollisionActor actor;
    actor.AddAnimation(&animation);
    auto* object = new DynamicObject();
    object->AddCollisionData(&actor, 0, 0);
    object->SetCenter(Math::Point2D(5, 0));
    engine.AddObject(*object, 0, Math::Point2D(5, 0));
    object->SetOldPosition(Math::Point2D(5, 0));
    object->SetOrientation(90);
    engine.Update(0.016f);
    const Math::LineSegment2D& placed = object->GetCurrentLineSegments()[0];
    EXPECT_NEAR(placed.GetPointA().x, 5.0f, 1e-4f);
    EXPECT_NEAR(placed.GetPointA().y, -5.0f, 1e-4f);
    EXPECT_NEAR(placed.GetPointB().y, 5.0f, 1e-4f);
    EXPECT_NEAR(object->GetCurrentHotSpots()[0].y, 5.0f, 1e-4f);
    EXPECT_EQ(object->GetOldLineSegments()[0].GetPointB(), Math::Point2D(10, 0));
}

TEST_F(BroadPhaseTest, UpdateWithoutLayersDoesNothing) {
    engine.Clear();
    engine.Update(0.016f);
    EXPECT_EQ(engine.GetLayerCount(), 0u);
}

} // namespace

// A 10-unit horizontal segment as the object's only shape.
struct HorizontalSegmentActor {
    CollisionActor actor;
    CollisionAnimation animation;
    CollisionFrame frame;
    HorizontalSegmentActor() {
        frame.SetBoundingRectangle(KelRect(5, -5, 5, -5), true);
        frame.AddLineSegment(Math::Point2D(-5, 0), Math::Point2D(5, 0), 1, true);
        animation.AddFrame(&frame);
        actor.AddAnimation(&animation);
    }
};

class StaticPassTest : public BroadPhaseTest {
protected:
    DynamicObject& AddCrossingObject(HorizontalSegmentActor& actor) {
        auto* object = new DynamicObject();
        object->AddCollisionData(&actor.actor, 0, 0);
        object->SetCollisionType(1);
        object->SetCanCollid(0, true);
        object->SetCanCollid(1, false);
        engine.AddObject(*object, 0, Math::Point2D(40, 150));
        return *object;
    }
    // One frame from x = 40 to x = 60 at y = 150; true when a static segment was met.
    // Static segments are met from their front only: every frame crosses the same way.
    bool CrossOnce(DynamicObject& object) {
        object.SetOldPosition(Math::Point2D(40, 150));
        object.SetPosition(Math::Point2D(60, 150));
        engine.Update(0.016f);
        return object.GetResults().current[CollisionResults::LineSegments] > 0;
    }
};

// The static pass reads each static segment afresh every frame: a script may move its
// ends, change its Z or give it a new segment between frames without the layer knowing.
TEST_F(StaticPassTest, StaticSegmentChangedBetweenFramesIsMetAsItNowIs) {
    HorizontalSegmentActor actor;
    DynamicObject& object = AddCrossingObject(actor);
    // Listed in cell (0, 1) only, wherever it is moved to inside that cell.
    const Math::LineSegment2D across(Math::Point2D(50, 120), Math::Point2D(50, 180));
    const Math::LineSegment2D aside(Math::Point2D(95, 120), Math::Point2D(95, 180));
    auto* segment = new StaticCollisionLineSegment();
    segment->SetLineSegment(aside);
    engine.AddObject(*segment, 0, Math::Point2D());

    struct Step {
        const char* change;
        bool met;
    };
    const Step steps[] = {{"as registered", false},     {"ends moved across", true}, {"new segment aside", false},
                          {"new segment across", true}, {"ends moved aside", false}, {"ends moved across", true},
                          {"Z 1", false},               {"Z 0", true}};
    for (const Step& step : steps) {
        const std::string change = step.change;
        if (change == "ends moved aside") {
            segment->GetLineSegment()->SetPointA(aside.GetPointA());
            segment->GetLineSegment()->SetPointB(aside.GetPointB());
        } else if (change == "ends moved across") {
            segment->GetLineSegment()->SetPointA(across.GetPointA());
            segment->GetLineSegment()->SetPointB(across.GetPointB());
        } else if (change == "Z 1") {
            segment->SetZCollision(1);
        } else if (change == "Z 0") {
            segment->SetZCollision(0);
        } else if (change == "new segment aside") {
            segment->SetLineSegment(aside);
        } else if (change == "new segment across") {
            segment->SetLineSegment(across);
        }
        EXPECT_EQ(CrossOnce(object), step.met) << change;
    }
}

// Segments entered into the grid after a frame are met the next frame; a rebuilt grid
// has forgotten them.
TEST_F(StaticPassTest, SegmentsEnteredOrForgottenByTheGridBetweenFrames) {
    HorizontalSegmentActor actor;
    DynamicObject& object = AddCrossingObject(actor);
    EXPECT_FALSE(CrossOnce(object));
    auto* segment = new StaticCollisionLineSegment();
    segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(50, 120), Math::Point2D(50, 180)));
    engine.AddObject(*segment, 0, Math::Point2D());
    EXPECT_TRUE(CrossOnce(object));
    engine.SetLayerGrid(0, Math::Point2D(), 640, 480, 100);
    EXPECT_FALSE(CrossOnce(object));
}

} // namespace BroadPhaseTestFile
