// The reach of a frame's sweeps: no static segment it leaves out could have given a
// contact, and a layer that leaves segments out still ends the frame with the placements
// a full sweep leaves.
#include "CollisionTestSupport.h"

#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"
#include "collision/SweepReach.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <limits>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

struct ReachLcg {
    std::uint32_t state = 2024u;
    // Uniform in [low, high).
    float Next(float low, float high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * (static_cast<float>(state >> 8) / 16777216.0f);
    }
};

// A 20-unit box outline (front faces outwards) with a circle inside it.
struct OutlineActor {
    CollisionActor actor;
    CollisionAnimation animation;
    CollisionFrame frame;
    OutlineActor() {
        frame.SetBoundingRectangle(KelRect(10, -10, 10, -10), true);
        const Math::Point2D corners[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        for (std::uint32_t i = 0; i < 4; ++i) frame.AddLineSegment(corners[i], corners[(i + 1) % 4], 1 + i, true);
        frame.AddCircle(Math::Point2D(3, -2), 6, 9, true);
        animation.AddFrame(&frame);
        actor.AddAnimation(&animation);
    }
};

class SweepReachTest : public EngineTest {};

// Random moves, turns, centre offsets and thicknesses against random segments around
// the path, swept directly: a segment the reach leaves out never gives a result. The
// segments reach well past the bound, so both outcomes occur often; long segments
// passing the path at about the margin probe the test beside the segment's line.
TEST_F(SweepReachTest, ASegmentLeftOutNeverGivesAContact) {
    struct Motion {
        std::int32_t maximumSubSteps;
        float move, turn, offset, thickness;
    };
    const Motion motions[] = {
        {20, 6, 0, 0, 0},     // a plain move
        {20, 6, 30, 0, 2},    // a slow turn and a thickness
        {20, 2, 40, 4, 5},    // a turn about a centre offset
        {2, 3, 50, 0, 1},     // few sub-steps: a large turn in each
        {20, 30, 10, 2, 0.5f}, // a fast move
    };
    ReachLcg random;
    const std::uint8_t layer = 0;
    int excluded = 0;
    int besideLineOnly = 0;
    int contacts = 0;
    for (const Motion& motion : motions) {
        RestoreMaximumInterpolationValue(motion.maximumSubSteps);
        OutlineActor outline;
        for (int trial = 0; trial < 30; ++trial) {
            DynamicObject object;
            object.AddCollisionData(&outline.actor, 0, 0);
            object.SetCollisionType(1);
            object.SetCenter(Math::Point2D(motion.offset, -motion.offset));
            object.SetCollisionThickness(motion.thickness);
            const Math::Point2D from(random.Next(-5, 5), random.Next(-5, 5));
            object.SetOldPosition(from);
            object.SetPosition(Math::Point2D(from.x + random.Next(-motion.move, motion.move),
                                             from.y + random.Next(-motion.move, motion.move)));
            const float heading = random.Next(-180, 180);
            object.SetOldOrientation(heading);
            object.SetOrientation(heading + random.Next(-motion.turn, motion.turn));
            object.PrepareFrame();
            const SweepReach reach = FindSweepReach(object);
            ASSERT_TRUE(reach.bounded);
            for (int s = 0; s < 90; ++s) {
                StaticCollisionLineSegment segment;
                Math::Point2D a(random.Next(-80, 80), random.Next(-80, 80));
                Math::Point2D b(a.x + random.Next(-40, 40), a.y + random.Next(-40, 40));
                if (s >= 60) {
                    // Long segments whose lines pass the path's middle at up to twice the
                    // margin, where the test beside the line decides.
                    const float angle = random.Next(0, 6.2831853f);
                    const float distance = random.Next(0, 2.0f * static_cast<float>(reach.margin));
                    const float mx = static_cast<float>(reach.fromX + reach.toX) / 2;
                    const float my = static_cast<float>(reach.fromY + reach.toY) / 2;
                    const Math::Point2D foot(mx + distance * std::cos(angle), my + distance * std::sin(angle));
                    const float along = random.Next(-150, 150);
                    a = Math::Point2D(foot.x - std::sin(angle) * (along - 150), foot.y + std::cos(angle) * (along - 150));
                    b = Math::Point2D(foot.x - std::sin(angle) * (along + 150), foot.y + std::cos(angle) * (along + 150));
                }
                segment.SetLineSegment(Math::LineSegment2D(a, b));
                const std::int32_t before = object.GetResults().current[CollisionResults::LineSegments];
                object.SweepAgainstStaticLineSegment(segment, layer);
                const bool contact = object.GetResults().current[CollisionResults::LineSegments] != before;
                const bool left = reach.Excludes(*segment.GetLineSegment());
                EXPECT_FALSE(contact && left) << "segment (" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y
                                              << ") trial " << trial;
                excluded += left ? 1 : 0;
                besideLineOnly += reach.BesideLine(a, b) && !reach.OutsideBox(a, b) ? 1 : 0;
                contacts += contact ? 1 : 0;
            }
        }
    }
    EXPECT_GT(excluded, 1000);
    EXPECT_GT(besideLineOnly, 100);
    EXPECT_GT(contacts, 200);

}

TEST_F(SweepReachTest, NoBoundForFastTurnsOrValuesThatAreNotFinite) {
    OutlineActor outline;
    struct Case {
        float turn;
        float x;
        bool bounded;
    };
    const Case cases[] = {{10, 0, true}, {600, 0, false}, {10, std::numeric_limits<float>::quiet_NaN(), false},
                          {10, std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases) {
        DynamicObject object;
        object.AddCollisionData(&outline.actor, 0, 0);
        object.SetCollisionType(1);
        object.SetOldPosition(Math::Point2D(0, 0));
        object.SetPosition(Math::Point2D(c.x, 1));
        object.SetOrientation(c.turn);
        object.PrepareFrame();
        const SweepReach reach = FindSweepReach(object);
        EXPECT_EQ(reach.bounded, c.bounded) << c.turn << " " << c.x;
        StaticCollisionLineSegment far;
        far.SetLineSegment(Math::LineSegment2D(Math::Point2D(1e6f, 1e6f), Math::Point2D(1e6f + 1, 1e6f)));
        EXPECT_EQ(reach.Excludes(*far.GetLineSegment()), c.bounded);
    }
}

// The segment met first stops its sweep early; the one after it lies out of reach. The
// object still ends the frame with its shapes and origin placed at the frame's end, as
// the full sweep of the second segment would have left them.
TEST_F(SweepReachTest, ASegmentLeftOutAfterAContactStillLeavesTheFrameEndPlacement) {
    engine.AddLayer();
    auto* floor = new StaticCollisionLineSegment();
    floor->SetLineSegment(Math::LineSegment2D(Math::Point2D(0, 40), Math::Point2D(100, 40)));
    engine.AddObject(*floor, 0, Math::Point2D());
    auto* far = new StaticCollisionLineSegment();
    far->SetLineSegment(Math::LineSegment2D(Math::Point2D(90, 90), Math::Point2D(95, 95)));
    engine.AddObject(*far, 0, Math::Point2D());
    OutlineActor outline;
    auto* object = new DynamicObject();
    object->AddCollisionData(&outline.actor, 0, 0);
    object->SetCollisionType(1);
    object->SetCanCollid(0, true);
    engine.AddObject(*object, 0, Math::Point2D(20, 51));
    object->SetOldPosition(Math::Point2D(20, 51));
    object->SetPosition(Math::Point2D(20, 47));  // four sub-steps; the floor is met in the first
    engine.Update(0.016f);
    ASSERT_EQ(object->GetResults().current[CollisionResults::LineSegments], 1);
    EXPECT_EQ(object->GetSubStepCount(), 4);
    EXPECT_EQ(object->GetPositionAtT(), Math::Point2D(20, 47));
    EXPECT_EQ(object->GetLineSegmentsAtT()[0].GetPointA(), Math::Point2D(10, 37));
    EXPECT_EQ(object->GetCirclesAtT()[0].GetCenter(), Math::Point2D(23, 45));
}

} // namespace
