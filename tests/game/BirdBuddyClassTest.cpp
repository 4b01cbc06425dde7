// A companion of the golden bird in a running world: it flies in, fading, on Z 1; the
// spear brings it down onto the ground as meat worth 20 food to the squatting stage
// character, or into a pit; meat is given up after 900 frames; and it flies again only
// after 2400 frames and only while the golden bird still flies.
#include "tests/game/FirstVersionRecord.h"
#include "tests/game/Stage2TestSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/Sound.h"
#include "framework/StateFields.h"
#include "game/world/BirdBuddyClass.h"
#include "game/world/SuperBirdClass.h"

namespace BirdBuddyClassTestFile {

using namespace CritterTest;
using namespace Stage2Test;

namespace {

// The fixture needs the golden bird because the companion's return depends on that bird's
// animation. The stage 2 character waits at x -2500, out of reach of the companion at (0, 200),
// and the two frames at the end put the companion in flight before each test.
class BirdBuddyTest : public GoldenBirdWorld {
protected:
    void SetUp() override {
        GoldenBirdWorld::SetUp();
        MakeStage2Character(-2500.0f, 0.0f);
        dieSound = &AddSound("birdDie");
        // The golden bird is only looked at: it stays out of the world, flying or down as
        // each test sets its animation.
        Shape shape;
        shape.body = false;
        leader = AddToCast<SuperBirdClass>("gbird", 3000.0f, 3000.0f, shape);
        buddy = Add<BirdBuddyClass>("bird0", 0.0f, 200.0f);
        Step(2);
    }
    // The companion has two state machines. Its own one drives it, so the state is read there and
    // not from GetBirdSM(), which stays in its start state.
    std::int32_t State() const { return buddy->buddySM->GetCurrentIndex(); }
    // The companion shot down onto a line of `userId` below it.
    void ShootOnto(std::uint32_t userId) {
        AddLine(-1000.0f, 100.0f, 1000.0f, 100.0f, userId);
        ThrowSpearAt(buddy->GetPositionX(), buddy->GetPositionY());
        Step(2);
        // A failed ASSERT leaves this helper but not the test that called it, so the callers check
        // State() again afterwards.
        ASSERT_EQ(State(), BirdBuddyClass::kDrop);
        EXPECT_EQ(buddy->GetCurrentAnimationIndex(), 2);
        EXPECT_EQ(buddy->GetCollisionObject()->GetZCollision(), 3);
        // Once hit it no longer meets Z 2, where it meets the spear, so a second hit cannot
        // disturb the fall.
        EXPECT_FALSE(buddy->GetCollisionObject()->GetCanCollid(2));
        EXPECT_TRUE(dieSound->IsPlaying());
        ASSERT_GE(StepUntil([&] { return State() != BirdBuddyClass::kDrop; }, 300), 0);
    }

    BirdBuddyClass* buddy = nullptr;
    SuperBirdClass* leader = nullptr;
    Kelvane::Sound* dieSound = nullptr;
};

TEST_F(BirdBuddyTest, ItFliesInFromItsStartFadingOnZOneWithNoMotionOfItsOwn) {
    EXPECT_EQ(State(), BirdBuddyClass::kFly);
    EXPECT_EQ(buddy->startX, 0);
    EXPECT_EQ(buddy->startY, 200);
    const Collision2D::DynamicObject* collision = buddy->GetCollisionObject();
    EXPECT_EQ(collision->GetZCollision(), 1);
    EXPECT_FALSE(collision->GetCanCollid(1)) << "companions pass through each other";
    EXPECT_TRUE(collision->GetCanCollid(2));
    EXPECT_LE(buddy->GetCurrentFrameIndex(), 4);
    Math::Vector2D velocity;
    buddy->GetVelocity(velocity);
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
    EXPECT_NEAR(buddy->GetOpacity(), 0.02f, 1e-5f);
    Step(100);
    EXPECT_GE(buddy->GetOpacity(), 1.0f);
}

TEST_F(BirdBuddyTest, ShotDownOntoTheGroundItIsMeatForTwentyFoodThenGone) {
    ShootOnto(kGround);
    ASSERT_EQ(State(), BirdBuddyClass::kMeat);
    EXPECT_EQ(buddy->GetCurrentFrameIndex(), 2);
    EXPECT_TRUE(buddy->edible);

    // Standing is not enough; the squat eats it.
    PlaceCharacter(buddy->GetPositionX(), 0.0f, false);
    Step(3);
    EXPECT_TRUE(buddy->edible);
    const float food = Game().food;
    // The height is kept because eating moves the companion: from its place on the line at 100 it
    // goes up by 1000, far beyond reach, as well as being hidden.
    const float y = buddy->GetPositionY();
    SquatStage2(true);
    Step();
    EXPECT_TRUE(stage2->ate);
    EXPECT_FLOAT_EQ(Game().food, food + 20.0f);
    EXPECT_FALSE(buddy->GetVisible());
    EXPECT_FLOAT_EQ(buddy->GetPositionX(), 0.0f);
    EXPECT_NEAR(buddy->GetPositionY(), y + 1000.0f, 1.0f);
    EXPECT_EQ(stage2->powerLevel, 3) << "only the golden bird gives power";
    Step();
    EXPECT_EQ(State(), BirdBuddyClass::kRespawn);
}

TEST_F(BirdBuddyTest, MeatNotEatenIsGivenUpAfterNineHundredFramesStillEdible) {
    ShootOnto(kGround);
    ASSERT_EQ(State(), BirdBuddyClass::kMeat);
    const int frames = StepUntil([&] { return State() != BirdBuddyClass::kMeat; }, 1000);
    EXPECT_NEAR(frames, 900, 1);
    EXPECT_EQ(State(), BirdBuddyClass::kRespawn);
    EXPECT_TRUE(buddy->GetVisible());
    EXPECT_TRUE(buddy->edible) << "it can still be eaten where it lies";
}

TEST_F(BirdBuddyTest, ItReturnsAfterTwentyFourHundredFramesOnlyWhileTheGoldenBirdFlies) {
    struct Case {
        const char* what;
        std::int32_t leaderAnimation;
        bool returns;
    };
    // Flying and turning both count as the golden bird being in the air; falling and lying block
    // the return even when the wait is over.
    const Case cases[] = {
        {"golden bird flying", SuperBirdClass::kFlying, true},
        {"golden bird turning", SuperBirdClass::kTurning, true},
        {"golden bird falling", SuperBirdClass::kFalling, false},
        {"golden bird lying as meat", SuperBirdClass::kLying, false},
    };
    ShootOnto(kPit);
    ASSERT_EQ(State(), BirdBuddyClass::kRespawn) << "a pit takes it at once";
    EXPECT_FALSE(buddy->GetVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leader->SetCurrentAnimationIndex(c.leaderAnimation, false);
        // The count is set anew before each call, so nothing carries over from the call or the
        // case before. 2398 is refused whatever the golden bird does, and at 2400 its animation
        // alone decides.
        buddy->counter = 2398;
        EXPECT_FALSE(buddy->MayReturn(kDt));
        buddy->counter = 2400;
        EXPECT_EQ(buddy->MayReturn(kDt), c.returns);
    }
    buddy->counter = 0;
    // In the running world: more than 2400 frames (40 s) pass before it flies again.
    leader->SetCurrentAnimationIndex(SuperBirdClass::kFlying, false);
    // The last case left the golden bird lying, which would hold the companion back, hence the new
    // animation before this wait. The bounds leave room on both sides of 2400, from 2300 to 2600
    // frames.
    const int frames = StepUntil([&] { return State() == BirdBuddyClass::kFly; }, 2600);
    EXPECT_GE(frames, 2300);
    EXPECT_TRUE(buddy->GetVisible());
    EXPECT_NEAR(buddy->GetPositionX(), 0.0f, 0.5f);
    EXPECT_NEAR(buddy->GetPositionY(), 200.0f, 0.5f);
    EXPECT_EQ(buddy->GetCollisionObject()->GetZCollision(), 1);
}

TEST_F(BirdBuddyTest, APauseHoldsAFallingCompanionAndGivesItsVelocityBack) {
    // The ground lies 2200 below the start so that the companion is still falling when the test
    // ends; on a near line it would land and lose the velocity that is compared.
    AddLine(-1000.0f, -2000.0f, 1000.0f, -2000.0f, kGround);
    ThrowSpearAt(buddy->GetPositionX(), buddy->GetPositionY());
    Step(10);
    ASSERT_EQ(State(), BirdBuddyClass::kDrop);
    Math::Vector2D before;
    buddy->GetVelocity(before);
    ASSERT_LT(before.y, 0.0f);
    const float y = buddy->GetPositionY();
    Game().pause = true;
    Step(20);
    EXPECT_FLOAT_EQ(buddy->GetPositionY(), y);
    EXPECT_FALSE(buddy->IsPlaying());
    Game().pause = false;
    Step();
    Math::Vector2D after;
    buddy->GetVelocity(after);
    // Both speeds are negative: with -6 before the pause, anything below -3 passes. A fall begun
    // again from rest would have gained just one frame of gravity and would fail.
    EXPECT_LT(after.y, before.y * 0.5f) << "it falls on from where it was";
}

TEST_F(BirdBuddyTest, ItsOwnMachineRunsTheBirdsIsCarriedThroughRecordsAndClones) {
    ShootOnto(kGround);
    ASSERT_EQ(State(), BirdBuddyClass::kMeat);
    EXPECT_EQ(buddy->GetBirdSM()->GetCurrentIndex(), BirdClass::kFly) << "never updated";
    EXPECT_FLOAT_EQ(buddy->GetBirdSM()->GetTimeInState(), 0.0f);
    const std::vector<std::uint8_t> record = Record(*buddy);
    Core::SmartPointer<Core::Object> back = ReadBack(record);
    auto* copy = dynamic_cast<BirdBuddyClass*>(back.Get());
    ASSERT_NE(copy, nullptr);
    // The two machines stand in different states, MEAT and FLY, so a record that mixed them up or
    // kept just one would show here.
    EXPECT_EQ(copy->buddySM->GetCurrentIndex(), BirdBuddyClass::kMeat);
    EXPECT_EQ(copy->GetBirdSM()->GetCurrentIndex(), BirdClass::kFly);
    // A record cut short loads nothing.
    std::vector<std::uint8_t> cut(record.begin(), record.end() - 3);
    EXPECT_FALSE(ReadBack(cut));

    Core::SmartPointer<Core::Object> clone(buddy->Clone());
    auto* twin = dynamic_cast<BirdBuddyClass*>(clone.Get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->buddySM->GetCurrentIndex(), BirdBuddyClass::kMeat);
    // The copied machine must point at the twin; with the old owner it would go on driving the
    // original.
    EXPECT_EQ(twin->buddySM->GetOwner(), twin);
    EXPECT_STREQ(twin->GetClassName(), "BirdBuddyClass");
}

TEST_F(BirdBuddyTest, ALoadGivesBackTheCollisionSettingsOfItsStartAndItsLastEntry) {
    struct Case {
        const char* what;
        bool shotDown;
        std::int32_t state;
        std::uint8_t z;
        bool meetsSpear;
    };
    // The order matters: flight has to come first, because ShootOnto starts from a flying
    // companion and leaves it as meat.
    const Case cases[] = {
        {"flying", false, BirdBuddyClass::kFly, 1, true},
        {"lying as meat", true, BirdBuddyClass::kMeat, 3, false},
    };
    Collision2D::DynamicObject* collision = buddy->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shotDown) ShootOnto(kGround);
        ASSERT_EQ(State(), c.state);
        // Lost, as a load that kept the machine and the fields but not these would.
        collision->SetZCollision(0);
        collision->SetCanCollid(1, true);
        // The settings are turned away from what is expected, so the checks pass only if
        // RebuildAfterLoad writes them. The state decides: Z 1 and meeting Z 2 in flight, Z 3 and
        // not meeting it as meat.
        collision->SetCanCollid(2, !c.meetsSpear);
        buddy->RebuildAfterLoad();
        EXPECT_EQ(collision->GetZCollision(), c.z);
        EXPECT_FALSE(collision->GetCanCollid(1)) << "companions pass through each other";
        EXPECT_EQ(collision->GetCanCollid(2), c.meetsSpear);
    }
}

TEST_F(BirdBuddyTest, ARecordTakenAsMeatKeepsTheBirdsFields) {
    ShootOnto(kGround);
    // Ten frames as meat bring the counter above its start value, so that a lost counter would be
    // noticed.
    Step(10);
    ASSERT_EQ(State(), BirdBuddyClass::kMeat);
    buddy->reach = 25;  // not the start value: the record must carry it
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*buddy));
    auto* loaded = dynamic_cast<BirdBuddyClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->buddySM->GetCurrentIndex(), BirdBuddyClass::kMeat);
    EXPECT_EQ(loaded->startY, 200);
    EXPECT_EQ(loaded->reach, 25);
    EXPECT_TRUE(loaded->edible);
    EXPECT_EQ(loaded->counter, buddy->counter);
    EXPECT_GE(loaded->counter, 10) << "frames as meat";
}

TEST_F(BirdBuddyTest, ARecordOfAnEarlierBuildReadsWithTheCompanionsConstructorValues) {
    // A companion in no layer, so that its record holds no other object. An earlier build
    // wrote no BirdFields between the bird's machine and the companion's.
    Core::SmartPointer<BirdBuddyClass> lone(new BirdBuddyClass());
    // This start and the reach below differ from the constructor's 0 and 30, so either would give
    // itself away if it came through the old record.
    lone->startY = 200;
    lone->reach = 25;
    const std::vector<std::uint8_t> record = Record(*lone, 1);
    Core::MemoryFile fields;
    Kelvane::SaveFields(fields, static_cast<BirdFields&>(*lone));
    Core::MemoryFile machine;
    lone->buddySM->Save(machine);
    std::vector<std::uint8_t> old(record);
    // The record ends with the bird's machine, the BirdFields and the companion's machine, so the
    // fields are found by measuring from the end. With a record of 200 bytes, a machine of 30 and
    // fields of 40 they would start at 130; bytes 130 to 169 go and 160 bytes remain.
    const std::size_t fieldsAt = old.size() - machine.GetSize() - fields.GetSize();
    old.erase(old.begin() + static_cast<std::ptrdiff_t>(fieldsAt),
              old.begin() + static_cast<std::ptrdiff_t>(fieldsAt + fields.GetSize()));
    bool wholeRecord = false;
    // The 0 says that nothing is to be taken off the end, since the fields have already been cut
    // out of the middle.
    Core::SmartPointer<Core::Object> earlier = FirstVersion::Read(old, 0, &wholeRecord);
    EXPECT_TRUE(wholeRecord);
    auto* read = dynamic_cast<BirdBuddyClass*>(earlier.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->reach, 30) << "a companion's reach from its construction on";
    EXPECT_EQ(read->startY, 0);
}

} // namespace

} // namespace BirdBuddyClassTestFile
