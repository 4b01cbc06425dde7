// Rectangles, the dynamic and static shapes, frames, animations and actors: their rules
// and their records, pinned by bytes written out by hand.
#include "CollisionTestSupport.h"

#include "collision/CollisionActor.h"
#include "collision/StaticShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// Checks rectangle geometry, the records that shapes write, and how frames, animations and actors
// are copied, read and freed. The record tests save a shape into a memory file and compare it with
// bytes put together by hand, so a changed field order or width fails even where saving and
// loading would still agree with each other. The actor tests build trees of raw pointers, take
// them through Save and Load, and leave the freeing to DeleteCollisionAssets. Static circle ids
// come from a static counter, so the test that pins an id resets it first.
TEST(KelRectTest, OverlapIntersectionAndUnion) {
    struct Case {
        KelRect a, b;
        bool overlap, intersect;
    };
    // (top, left, right, bottom)
    const Case cases[] = {
        {{10, 0, 10, 0}, {20, 10, 20, 10}, true, false},    // corners touch
        {{10, 0, 10, 0}, {10, 10, 20, 0}, true, false},     // edges touch
        {{10, 0, 10, 0}, {10, 9.5f, 20, 8}, true, false},   // 0.5 wide
        {{10, 0, 10, 0}, {10, 9, 20, 9}, true, true},       // exactly 1 by 1
        {{10, 0, 10, 0}, {5, 2, 3, 4}, true, true},         // inside, wider than 1
        {{10, 0, 10, 0}, {30, 11, 20, 20}, false, false},   // apart
        {{10, 2, 3, 0}, {4.5f, 0, 10, 4}, true, false},     // a's x range inside b's
    };
    // Touching borders count as overlap, while an intersection has to be at least 1 wide and 1
    // high. The last case is 1 wide (2 to 3) but 0.5 high (4 to 4.5), so it overlaps without
    // intersecting.
    for (const Case& c : cases) {
        KelRect out(-1, -1, -1, -1);
        EXPECT_EQ(RectanglesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(IntersectRectangles(c.a, c.b, out), c.intersect);
        EXPECT_EQ(out.left, std::max(c.a.left, c.b.left));  // written whatever the result
    }
    KelRect united;
    UniteRectangles(cases[0].a, cases[0].a, united);
    EXPECT_EQ(united, cases[0].a);
    UniteRectangles(KelRect(10, 0, 10, 0), KelRect(30, 11, 20, 20), united);
    EXPECT_EQ(united, KelRect(30, 0, 20, 0));
}

TEST(KelRectTest, TransformRotatesAboutTheOriginThenMoves) {
    KelRect out;
    TransformRectangle(KelRect(1, 0, 2, 0), out, 5.0f, 6.0f, 360.0f);
    EXPECT_EQ(out, KelRect(7, 5, 7, 6));
    // A quarter turn takes (x, y) to (-y, x), so the corner (2, 1) lands on (-1, 2). The result is
    // the upright box around the turned corners, whose sides have to be found anew: the old right
    // side 2 becomes the top.
    TransformRectangle(KelRect(1, 0, 2, 0), out, 0.0f, 0.0f, 90.0f);
    EXPECT_NEAR(out.top, 2.0f, 1e-5f);
    EXPECT_NEAR(out.left, -1.0f, 1e-5f);
    EXPECT_NEAR(out.right, 0.0f, 1e-5f);
    EXPECT_NEAR(out.bottom, 0.0f, 1e-5f);
}

TEST(ShapeRecordTest, RecordsMatchTheirBytes) {
    Core::MemoryFile file;
    KelRect(1, 2, 3, 4).Save(file);
    Bytes expected;
    PutFloats(expected, {1, 2, 3, 4});
    EXPECT_EQ(Written(file), expected);

    CollisionFrame frame;
    frame.AddCircle(Math::Point2D(1, 2), 5, 9, true);
    frame.AddLineSegment(Math::Point2D(0, 0), Math::Point2D(2, 1), 7, true);
    frame.AddHotSpot(Math::Point2D(3, 4), true);

    Core::MemoryFile circle;
    frame.GetCircle(0)->Save(circle);
    expected.clear();
    // Four variants of centre and radius follow one another: as given, mirrored both ways,
    // mirrored in x, mirrored in y. The user id comes once after them, which makes 12 * 4 + 4 = 52
    // bytes.
    PutFloats(expected, {1, 2, 5, -1, -2, 5, -1, 2, 5, 1, -2, 5});
    PutU32(expected, 9);
    EXPECT_EQ(Written(circle), expected);
    EXPECT_EQ(expected.size(), DynamicCollisionCircle::kRecordSize);

    Core::MemoryFile segment;
    frame.GetLineSegment(0)->Save(segment);
    // A mirrored variant also swaps its ends: the segment from (0, 0) to (2, 1), mirrored in x,
    // runs from (-2, 1) to (0, 0). The bytes tell -0 from 0, which a comparison of floats would
    // not, so the signs of the zeros matter here.
    expected.clear();
    // Mirroring negates, so a mirrored 0 is -0.
    PutFloats(expected, {0, 0, 2, 1, -2, -1, -0.0f, -0.0f, -2, 1, -0.0f, 0, 2, -1, 0, -0.0f});
    PutU32(expected, 7);
    EXPECT_EQ(Written(segment), expected);
    EXPECT_EQ(expected.size(), DynamicCollisionLineSegment::kRecordSize);

    Core::MemoryFile hotSpot;
    frame.GetHotSpot(0)->Save(hotSpot);
    expected.clear();
    PutFloats(expected, {3, 4, -3, -4, -3, 4, 3, -4});
    EXPECT_EQ(Written(hotSpot), expected);
}

TEST(ShapeRecordTest, StaticShapesRecordTheirCounterAndRestoreIt) {
    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionCircle circle;  // id 1, counter now 2
    circle.SetCircle(Math::Circle2D(Math::Point2D(1, 2), 3));
    circle.SetUserId(static_cast<std::uint32_t>(-1));
    // 300 does not fit in a byte and wraps to 300 - 256 = 44, the value expected in the record.
    circle.SetZCollision(static_cast<std::uint8_t>(300));
    Core::MemoryFile file;
    circle.Save(file);
    Bytes expected;
    PutI32(expected, 2);
    PutFloats(expected, {1, 2, 3});
    PutU32(expected, 2);
    PutU32(expected, 1);
    PutU32(expected, 4294967295u);
    PutByte(expected, 44);
    PutByte(expected, 0);
    EXPECT_EQ(Written(file), expected);
    EXPECT_EQ(expected.size(), StaticCollisionCircle::kRecordSize);

    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionCircle read;
    // The owner is a pointer and not part of the record. Setting one first shows that Load clears
    // it instead of leaving the old one in place.
    read.SetOwner(&read);
    Core::MemoryFile input(expected.data(), expected.size());
    ASSERT_TRUE(read.Load(input));
    EXPECT_EQ(read.GetOwner(), nullptr);
    EXPECT_EQ(read.GetId(), 1u);
    EXPECT_EQ(read.GetUserId(), 4294967295u);
    EXPECT_EQ(StaticCollisionCircle::GetIdCounter(), 2u);
    Core::MemoryFile again;
    read.Save(again);
    EXPECT_EQ(Written(again), expected);

    StaticCollisionLineSegment segment;
    segment.SetLineSegment(Math::LineSegment2D(Math::Point2D(1, 2), Math::Point2D(3, 4)));
    Core::MemoryFile segmentFile;
    segment.Save(segmentFile);
    EXPECT_EQ(segmentFile.GetSize(), StaticCollisionLineSegment::kRecordSize);

    // A short record changes nothing.
    Core::MemoryFile truncated(expected.data(), expected.size() - 1);
    // With one byte missing at the end, the geometry itself could still be read. GetCircle gives
    // null on a shape that was never given a circle and must still do so here, so Load may not
    // assign anything before the record is known to be complete.
    StaticCollisionCircle untouched;
    EXPECT_FALSE(untouched.Load(truncated));
    EXPECT_EQ(untouched.GetCircle(), nullptr);
}

TEST(StaticShapeTest, SetCircleCopiesAndClonesOwnTheirGeometry) {
    Math::Circle2D mine(Math::Point2D(1, 1), 2);
    StaticCollisionCircle circle;
    circle.SetCircle(mine);
    mine.SetRadius(50);
    EXPECT_EQ(circle.GetCircle()->GetRadius(), 2.0f);

    // The caller owns the clone, which takes an id of its own and a separate circle: setting the
    // source's radius to 7 leaves the clone at 2.
    std::unique_ptr<StaticCollisionCircle> clone(circle.Clone());
    EXPECT_NE(clone->GetId(), circle.GetId());
    circle.GetCircle()->SetRadius(7);
    EXPECT_EQ(clone->GetCircle()->GetRadius(), 2.0f);
}

TEST(CollisionFrameTest, MirroredAndCopiedVariants) {
    CollisionFrame frame;
    frame.SetBoundingRectangle(KelRect(10, -5, 15, 0), true);
    // Mirroring swaps opposite sides as well as negating them, or top would fall below bottom. In
    // x, left -5 and right 15 become left -15 and right 5; in y, top 10 and bottom 0 become top 0
    // and bottom -10.
    EXPECT_EQ(frame.GetBoundingRectangle(HVFlip), KelRect(0, -15, 5, -10));
    EXPECT_EQ(frame.GetBoundingRectangle(HFlip), KelRect(10, -15, 5, 0));
    EXPECT_EQ(frame.GetBoundingRectangle(VFlip), KelRect(0, -5, 15, -10));
    frame.SetBoundingRectangle(KelRect(10, -5, 15, 0), false);
    for (int v = 0; v < kFlipVariantCount; ++v) {
        EXPECT_EQ(frame.GetBoundingRectangle(static_cast<FlipVariant>(v)), KelRect(10, -5, 15, 0));
    }
    // With mirroring off the ends keep their order too, so VFlip gives the segment just as it was
    // added.
    frame.AddLineSegment(Math::Point2D(0, 0), Math::Point2D(2, 1), 7, false);
    const Math::LineSegment2D* copied = frame.GetLineSegment(0)->GetLineSegment(VFlip);
    EXPECT_EQ(copied->GetPointA(), Math::Point2D(0, 0));
    EXPECT_EQ(copied->GetPointB(), Math::Point2D(2, 1));
}

// Builds one animation of three frames and one of a single frame. Top side, segment start and user
// id (40 + f) depend on the frame, and a hot spot exists only in frame 1 of the first animation,
// so frames read back in the wrong order show up. The same actor is returned in a unique_ptr and
// listed in assets: the caller must release the pointer before freeing the list.
std::unique_ptr<CollisionActor> ActorOfTwoAnimations(std::vector<CollisionActor*>& assets) {
    std::unique_ptr<CollisionActor> actor(new CollisionActor());
    for (int frames : {3, 1}) {
        auto* animation = new CollisionAnimation();
        for (int f = 0; f < frames; ++f) {
            auto* frame = new CollisionFrame();
            frame->SetBoundingRectangle(KelRect(float(f + 10), -1, 5, 0), true);
            frame->AddLineSegment(Math::Point2D(float(f), 0), Math::Point2D(2, 1), 40u + f, true);
            frame->AddCircle(Math::Point2D(1, 2), 5, 9, f == 0);
            if (f == 1) frame->AddHotSpot(Math::Point2D(3, 4), true);
            animation->AddFrame(frame);
        }
        actor->AddAnimation(animation);
    }
    assets.push_back(actor.get());
    return actor;
}

TEST(CollisionActorTest, RoundTripsByteExactly) {
    std::vector<CollisionActor*> assets;
    std::unique_ptr<CollisionActor> actor = ActorOfTwoAnimations(assets);
    Core::MemoryFile file;
    actor->Save(file);

    std::vector<CollisionActor*> readAssets{new CollisionActor()};
    Core::MemoryFile input(file.GetData(), file.GetSize());
    ASSERT_TRUE(readAssets[0]->Load(input));
    EXPECT_EQ(input.GetBytesLeft(), 0u);
    ASSERT_EQ(readAssets[0]->GetAnimationCount(), 2u);
    EXPECT_EQ(readAssets[0]->GetAnimation(0)->GetFrameCount(), 3u);
    // The arguments are the animation and the frame, both counted from 0. Frame 2 of the first
    // animation has the user id 40 + 2 = 42, and the second animation has no frame 1, so the
    // lookup gives null.
    EXPECT_EQ(readAssets[0]->FindFrame(0, 1)->GetHotSpotCount(), 1u);
    EXPECT_EQ(readAssets[0]->FindFrame(0, 2)->GetLineSegment(0)->GetUserId(), 42u);
    EXPECT_EQ(readAssets[0]->FindFrame(1, 1), nullptr);
    Core::MemoryFile again;
    readAssets[0]->Save(again);
    EXPECT_EQ(Written(again), Written(file));

    // DeleteCollisionAssets frees the actor through the list, so the unique_ptr has to let go
    // first, or the actor would be deleted twice.
    actor.release();
    DeleteCollisionAssets(assets);
    DeleteCollisionAssets(readAssets);
}

TEST(CollisionActorTest, SharedFramesAndAnimationsAreFreedOnce) {
    // Two actors list the same animation, which lists one frame twice; under the address
    // sanitizer a second free of any of them fails the test.
    auto* frame = new CollisionFrame();
    auto* shared = new CollisionAnimation();
    shared->AddFrame(frame);
    shared->AddFrame(frame);
    auto* own = new CollisionAnimation();
    own->AddFrame(frame);
    std::vector<CollisionActor*> assets{new CollisionActor(), new CollisionActor()};
    assets[0]->AddAnimation(shared);
    assets[1]->AddAnimation(shared);
    assets[1]->AddAnimation(own);
    assets.push_back(assets[0]);
    DeleteCollisionAssets(assets);
    EXPECT_TRUE(assets.empty());
}

// Load must return false, mark the input as failed and keep no animation, not even one that was
// read in full before the fault. The last case checks that: its first animation is complete and
// its second stops after the frame count.
TEST(CollisionActorTest, HostileCountsFailTheReadAndLeaveTheActorEmpty) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* refusal = nullptr;  // what the refusal says, when it names a value
    };
    std::vector<Case> cases;
    // One animation of one frame: its four rectangles, then `shapes` as the counts and
    // records of its segments, circles and hot spots.
    auto oneFrame = [](float firstSide, const std::function<void(Bytes&)>& shapes) {
        Bytes b;
        PutI32(b, 1);
        PutI32(b, 1);
        PutF32(b, firstSide);
        for (int i = 1; i < 16; ++i) PutF32(b, 0);
        shapes(b);
        return b;
    };
    auto noShapes = [](Bytes& b) {
        for (int list = 0; list < 3; ++list) PutI32(b, 0);
    };
    // A shape record: `floats` values, the first `first`, then a user id when it has one.
    auto shape = [](Bytes& b, int floats, float first, bool userId) {
        PutF32(b, first);
        for (int i = 1; i < floats; ++i) PutF32(b, 1);
        if (userId) PutU32(b, 7);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    cases.push_back({"a rectangle side that is no number", oneFrame(nan, noShapes),
                     "a collision rectangle's value 1 of 4 is not a number"});
    cases.push_back({"a segment's end at infinity", oneFrame(0, [&](Bytes& b) {
                         PutI32(b, 1);
                         shape(b, 16, inf, true);
                         PutI32(b, 0);
                         PutI32(b, 0);
                     }),
                     "a collision segment's value 1 of 16 is infinity"});
    cases.push_back({"a circle's centre that is no number", oneFrame(0, [&](Bytes& b) {
                         PutI32(b, 0);
                         PutI32(b, 1);
                         shape(b, 12, nan, true);
                         PutI32(b, 0);
                     }),
                     "a collision circle's value 1 of 12 is not a number"});
    // 3e38 fits a float, whose largest value is about 3.4e38, but its square overflows to
    // infinity, so being finite is not enough for a coordinate.
    cases.push_back({"a hot spot too far to square", oneFrame(0, [&](Bytes& b) {
                         PutI32(b, 0);
                         PutI32(b, 0);
                         PutI32(b, 1);
                         shape(b, 8, 3e38f, false);
                     }),
                     "a collision hot spot's value 1 of 8 is 3e+38"});
    {
        Bytes b;
        PutI32(b, 0x7FFFFFFF);  // animations that cannot be there
        PutI32(b, 0);
        cases.push_back({"animation count", b});
    }
    {
        Bytes b;
        PutI32(b, 1);
        PutI32(b, 1000000);  // frames
        cases.push_back({"frame count", b});
    }
    {
        Bytes b;
        PutI32(b, 1);
        PutI32(b, 1);
        for (int i = 0; i < 16; ++i) PutF32(b, 0);
        // 50000 * 68 = 3400000 bytes are announced and 8 are left.
        PutI32(b, 50000);  // line segments of 68 bytes each
        PutI32(b, 0);
        PutI32(b, 0);
        cases.push_back({"segment count", b});
    }
    {
        Bytes b;
        PutI32(b, 2);
        PutI32(b, 1);
        for (int i = 0; i < 16; ++i) PutF32(b, 0);
        PutI32(b, 0);
        PutI32(b, 0);
        PutI32(b, 0);
        PutI32(b, 1);  // the second animation's frame is cut short
        cases.push_back({"truncated second animation", b});
    }
    for (const Case& c : cases) {
        CollisionActor actor;
        Core::MemoryFile input(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(actor.Load(input)) << c.name;
        EXPECT_TRUE(input.HasFailed()) << c.name;
        if (c.refusal != nullptr) {
            EXPECT_EQ(input.GetRefusal().find(c.refusal), 0u) << input.GetRefusal();
        }
        EXPECT_EQ(actor.GetAnimationCount(), 0u) << c.name;
    }
}

} // namespace
