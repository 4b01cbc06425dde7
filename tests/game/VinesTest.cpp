// The vines: the top segment of each family nails itself to the world, numbers the chain,
// springs every segment to the next and hangs them all under gravity and drag; the chain
// swings and settles under the physics; a pause holds every segment and lets it go again
// from rest.
#include "tests/game/StageWorldTestSupport.h"
#include "tests/game/FirstVersionRecord.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/Game.h"
#include "framework/StateFields.h"
#include "game/world/VineChain.h"
#include "game/world/Vines.h"
#include "game/world/Vines_a.h"
#include "game/world/Vines_b.h"
#include "game/world/Vines_c.h"
#include "game/world/Vines_d.h"
#include "game/world/Vines_e.h"
#include "physics/Joint.h"
#include "physics/PhysicsEngine.h"

#include <cmath>
#include <string>
#include <vector>

namespace VinesTestFile {

using namespace StageWorldTest;

namespace {

// Builds vine chains in a bare stage world and compares the joints, forces, flags and fields found
// on their segments with the expected ones. Most tests start from Hang, which adds the segments
// top first and runs the one frame that makes the chain build itself; later steps, a pause, a copy
// or a record then act on that chain. The joints are read from the one physics engine of the
// running game, so counts cover every chain a test has hung so far. Tests that need a state before
// the first frame add their segments by hand.
constexpr float kTopY = 500.0f;
// Y grows upward, so each number is placed one spacing lower: segment 3 starts at 500 - 3 * 20 =
// 440.
constexpr float kSpacing = 20.0f;

class VinesTest : public StageWorld {
protected:
    // The segments of family T, named from `firstName` on ("vine0" or, to leave the top
    // out, another first name), hanging from (x, 500) every 20 px; started by one frame.
    template <class T>
    std::vector<T*> Hang(float x, bool withTop = true) {
        // With the top included, the position in this vector equals the segment's number, which
        // ExpectChain relies on. Without the top, element 0 is segment 1.
        std::vector<T*> segments;
        Shape shape;
        shape.animations = 1;
        // The last number is inclusive: Vines_c with last number 6 gives seven segments, from y
        // 500 down to y 380.
        for (std::int32_t i = withTop ? 0 : 1; i <= T::kLastSegment; ++i) {
            const Core::String name = VineChain::SegmentName(T::kPrefix, i);
            T* segment = Add<T>(name.c_str(), x, kTopY - kSpacing * static_cast<float>(i), shape);
            segments.push_back(segment);
        }
        // The chain is built during this frame, not when the segments are added, so joints and
        // forces can be checked only after it.
        Step();
        return segments;
    }
    static Physics2D::PhysicsEngine& Physics() { return *Kelvane::Game::GetInstance()->GetPhysicsEngine(); }
    // Counts over the whole physics world, not one vine; after a second Hang the result is the sum
    // of both chains.
    static int JointsOfType(std::int32_t type) {
        int count = 0;
        for (const auto& joint : Physics().GetJoints())
            if (joint->GetType() == type) ++count;
        return count;
    }
    static Physics2D::RigidBody* BodyOf(const Kelvane::GameObject& object) {
        return Physics().GetRigidBody(object.GetPhysicsId()).Get();
    }
    static float Speed(const Kelvane::GameObject& object) {
        Math::Vector2D velocity;
        object.GetVelocity(velocity);
        return velocity.GetLength();
    }

    // The chain of family T, whose lowest segment is number `last`: numbers, the last
    // number on every segment, the top's nail, a spring from each segment to the next,
    // and gravity and drag on each.
    template <class T>
    void ExpectChain(const std::vector<T*>& segments, std::int32_t last) {
        SCOPED_TRACE(T::kPrefix);
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next
        // family. Here it also keeps the indexing below in step with the numbers.
        ASSERT_EQ(static_cast<std::int32_t>(segments.size()), last + 1);
        ASSERT_NE(segments.front()->nail, nullptr);
        EXPECT_EQ(segments.front()->nail->GetBody1(), BodyOf(*segments.front()));
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const T& segment = *segments[i];
            EXPECT_EQ(segment.index, static_cast<std::int32_t>(i));
            EXPECT_EQ(segment.lastIndex, last);
            EXPECT_EQ(CritterTest::ForceKinds(segment).size(), 2u) << "gravity and drag on segment " << i;
            // The lowest segment has no next one; leaving the round here also keeps segments[i +
            // 1] within the vector.
            if (i + 1 == segments.size()) {
                EXPECT_EQ(segment.spring, nullptr) << "the lowest has no spring";
                continue;
            }
            ASSERT_NE(segment.spring, nullptr);
            // The order of the bodies matters: the upper segment is body 1 and owns the spring,
            // the one below is body 2.
            EXPECT_EQ(segment.spring->GetBody1(), BodyOf(segment));
            EXPECT_EQ(segment.spring->GetBody2(), BodyOf(*segments[i + 1]));
        }
    }
};

// Every segment meets collision Z 1 before the chain is built.
template <class T>
void MeetZ1(const std::vector<T*>& segments) {
    // Setting the flag on every segment first means that a false found later can only come from
    // the vine's own code.
    for (T* segment : segments) segment->GetCollisionObject()->SetCanCollid(1, true);
}

} // namespace

TEST_F(VinesTest, EveryFamilyBuildsItsOwnChainOfItsOwnLength) {
    ExpectChain(Hang<Vines>(-2500.0f), 15);
    ExpectChain(Hang<Vines_a>(-1500.0f), 15);
    ExpectChain(Hang<Vines_b>(-500.0f), 16);
    ExpectChain(Hang<Vines_c>(500.0f), 6);
    ExpectChain(Hang<Vines_d>(1500.0f), 7);
    ExpectChain(Hang<Vines_e>(2500.0f), 12);
    EXPECT_EQ(JointsOfType(Physics2D::Joint::TypeNail), 6);
    // A chain whose last number is n has n springs and one nail, so the six families together give
    // 71 springs and 6 nails.
    EXPECT_EQ(JointsOfType(Physics2D::Joint::TypeSpring), 15 + 15 + 16 + 6 + 7 + 12);
}

TEST_F(VinesTest, TheSmallerFamiliesChainTheirOwnSegments) {
    const auto c = Hang<Vines_c>(-1000.0f);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(JointsOfType(Physics2D::Joint::TypeSpring), 6);
    EXPECT_EQ(c.back()->index, 6);
    EXPECT_EQ(c.front()->lastIndex, 6);
    // One number per segment, the same seen through the family's base.
    EXPECT_EQ(static_cast<Vines*>(c.back())->index, 6);
    // Asked through the base type, the answer must still be 6, the length of Vines_c, and not the
    // 15 of Vines itself.
    EXPECT_EQ(static_cast<Vines*>(c.back())->LastSegment(), 6);
    const auto e = Hang<Vines_e>(1000.0f);
    EXPECT_EQ(e.front()->lastIndex, 12);
    EXPECT_EQ(e.back()->index, 12);
    // The first chain is still in the world, so its 6 springs are counted along with the 12 new
    // ones.
    EXPECT_EQ(JointsOfType(Physics2D::Joint::TypeSpring), 6 + 12);
    EXPECT_EQ(JointsOfType(Physics2D::Joint::TypeNail), 2);
}

TEST_F(VinesTest, WithoutItsTopSegmentNothingIsBuilt) {
    // Segments 1 to 7 are added without number 0, the one that would build the chain.
    const auto segments = Hang<Vines_d>(0.0f, false);
    EXPECT_TRUE(Physics().GetJoints().empty());
    for (const Vines_d* segment : segments) {
        // Each segment knows its family's last number even when no top is there to hand it out.
        EXPECT_EQ(segment->lastIndex, 7);
        EXPECT_EQ(segment->spring, nullptr);
        EXPECT_TRUE(CritterTest::ForceKinds(*segment).empty());
    }
}

TEST_F(VinesTest, OnlyTheTopLeavesCollisionZ1) {
    Shape shape;
    shape.animations = 1;
    std::vector<Vines_c*> segments;
    for (std::int32_t i = 0; i <= Vines_c::kLastSegment; ++i) {
        segments.push_back(Add<Vines_c>(VineChain::SegmentName(Vines_c::kPrefix, i).c_str(), 0.0f,
                                        kTopY - kSpacing * static_cast<float>(i), shape));
    }
    // This has to come before the first Step, which is why the segments are not made by Hang: Hang
    // would already have run that frame.
    MeetZ1(segments);
    Step();
    for (std::size_t i = 0; i < segments.size(); ++i)
        EXPECT_EQ(segments[i]->GetCollisionObject()->GetCanCollid(1), i != 0) << i;
}

TEST_F(VinesTest, ItSwingsFromItsNailAndSettles) {
    const auto vine = Hang<Vines>(0.0f);
    Vines& top = *vine.front();
    Vines& bottom = *vine.back();
    // Only the lowest segment is pushed; the rest move because the springs pass the motion up.
    bottom.SetVelocity(Math::Vector2D(5.0f, 0.0f));
    double farthest = 0.0;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        // The vine hangs at x 0, so the absolute x is the distance swung to either side. The
        // maximum is kept because the end may be back near the middle when the loop stops.
        farthest = std::max(farthest, std::fabs(static_cast<double>(bottom.GetPositionX())));
        EXPECT_FLOAT_EQ(top.GetRotationAngle(), 0.0f);
    }
    EXPECT_GT(farthest, 5.0) << "the push swings the lower end";
    EXPECT_NEAR(top.GetPositionX(), 0.0, 2.0) << "the nail holds the top";
    EXPECT_NEAR(top.GetPositionY(), kTopY, 2.0);
    EXPECT_LT(bottom.GetPositionY(), top.GetPositionY()) << "the chain hangs below its top";
    Step(60 * 30);
    EXPECT_LT(Speed(bottom), 1.0f) << "damping and drag take most of the push of 5";
    EXPECT_NEAR(top.GetPositionX(), 0.0, 2.0);
    // The springs are stiff across their axis: the chain keeps its spacing top to bottom.
    for (std::size_t i = 1; i < vine.size(); ++i)
        EXPECT_NEAR(vine[i - 1]->GetPositionY() - vine[i]->GetPositionY(), kSpacing, 0.5) << i;
}

TEST_F(VinesTest, APauseHoldsEverySegmentAndTheyStartAgainFromRest) {
    const auto vine = Hang<Vines_c>(0.0f);
    vine.back()->SetVelocity(Math::Vector2D(5.0f, 0.0f));
    // Ten frames let the push spread, so that the pause catches a chain in motion.
    Step(10);
    Game().pause = true;
    // The segments notice the pause during a frame, so their positions are noted only after this
    // one.
    Step();
    std::vector<double> held;
    for (const Vines_c* segment : vine) held.push_back(segment->GetPositionX());
    for (int frame = 0; frame < 5; ++frame) {
        // The spin and the tilt are given anew before each paused frame, so the top has to be set
        // upright every time and not just once when the pause begins.
        vine.back()->SetAngularVelocity(45.0f);
        vine.front()->SetRotationAngle(30.0f);
        Step();
        EXPECT_FLOAT_EQ(vine.front()->GetRotationAngle(), 0.0f) << "upright while paused too";
        for (const Vines_c* segment : vine) {
            EXPECT_TRUE(segment->paused);
            EXPECT_TRUE(CritterTest::ForceKinds(*segment).empty());
        }
    }
    for (std::size_t i = 0; i < vine.size(); ++i) EXPECT_NEAR(vine[i]->GetPositionX(), held[i], 1.0) << i;
    Game().pause = false;
    Step();
    for (const Vines_c* segment : vine) {
        EXPECT_FALSE(segment->paused);
        EXPECT_EQ(CritterTest::ForceKinds(*segment).size(), 2u) << "fresh gravity and drag, once";
    }
}

TEST_F(VinesTest, ACopyOrARecordHasNoJointsAndKeepsItsFamily) {
    const auto vine = Hang<Vines_b>(0.0f);
    // The top is the segment to copy, since it holds both a nail and a spring; null in the copy
    // therefore shows that neither was taken over.
    const Core::SmartPointer<Core::Object> copy(vine.front()->Clone());
    auto* clone = dynamic_cast<Vines_b*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->nail, nullptr);
    EXPECT_EQ(clone->spring, nullptr);
    // Segment 3 lies inside the chain and has a spring of its own, so the null read back is not
    // simply the state of a lowest segment.
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*vine[3]));
    ASSERT_NE(dynamic_cast<Vines_b*>(back.Get()), nullptr);
    EXPECT_EQ(static_cast<Vines_b*>(back.Get())->spring, nullptr);
}

TEST_F(VinesTest, ALoadGivesTheTopBackItsRefusalOfTheClimberOnly) {
    const auto vine = Hang<Vines_e>(0.0f);
    // Hang's frame has already made the top refuse Z 1. The flag is turned on again here, and with
    // no Step in between only RebuildAfterLoad can take it off.
    MeetZ1(vine);
    for (Vines_e* segment : vine) segment->RebuildAfterLoad();
    for (std::size_t i = 0; i < vine.size(); ++i)
        EXPECT_EQ(vine[i]->GetCollisionObject()->GetCanCollid(1), i != 0) << i;
}

TEST_F(VinesTest, ARecordKeepsASegmentsNumbersAndPause) {
    const auto vine = Hang<Vines_e>(0.0f);
    Game().pause = true;
    // The frame sets paused on the segments, so the record carries true.
    Step();
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*vine[7]));
    auto* loaded = dynamic_cast<Vines_e*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->index, 7);
    EXPECT_EQ(loaded->lastIndex, 12);
    EXPECT_TRUE(loaded->paused);
    EXPECT_EQ(loaded->spring, nullptr) << "the physics record keeps the joints";
}

TEST_F(VinesTest, ARecordOfAnEarlierBuildReadsAndOneNumberingBeyondTheFamilyIsRefused) {
    // Segments in no layer, so that their records hold no other object.
    Core::SmartPointer<Vines_c> c(new Vines_c());
    Core::SmartPointer<Vines_b> b(new Vines_b());
    // Both numbers differ from the constructor's 0, so the zeros read below show that nothing was
    // taken from these fields.
    c->lastIndex = 6;
    c->index = 3;
    const std::vector<std::uint8_t> record = Record(*c, 1);
    // An earlier build wrote the sprite only: the numbers stay at the constructor's.
    bool wholeRecord = false;
    const Core::SmartPointer<Core::Object> earlier =
        FirstVersion::Read(record, FirstVersion::FieldsSize(static_cast<VinesFields&>(*c)), &wholeRecord);
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(wholeRecord);
    auto* read = dynamic_cast<Vines_c*>(earlier.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->lastIndex, 0);
    EXPECT_EQ(read->index, 0);

    // The climber loops over the numbers up to `lastIndex`: each family's own length
    // bounds them.
    struct Case {
        // Borrowed from c and b, which outlive the table. Rows share these objects, so the loop
        // sets both numbers before each record.
        Vines* segment;
        std::int32_t lastIndex, index;
        bool reads;
    };
    // Both ends of the range are tried: for Vines_c 6 reads while 7 and -1 are refused, in either
    // field. Vines_b reads at 16, so the limit is the family's own, and the largest 32-bit value
    // is refused as well.
    const Case cases[] = {
        {c.Get(), 6, 6, true},      {c.Get(), 7, 3, false},  {c.Get(), 6, 7, false},
        {c.Get(), -1, 3, false},    {c.Get(), 6, -1, false}, {b.Get(), 16, 16, true},
        {b.Get(), 2147483647, 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.segment->Prefix()) + " " + std::to_string(k.lastIndex) + " " +
                     std::to_string(k.index));
        k.segment->lastIndex = k.lastIndex;
        k.segment->index = k.index;
        // A refused record comes back as a null pointer, so the comparison covers rows that read
        // and rows that do not.
        EXPECT_EQ(ReadBack(Record(*k.segment)).Get() != nullptr, k.reads);
    }
}

} // namespace VinesTestFile
