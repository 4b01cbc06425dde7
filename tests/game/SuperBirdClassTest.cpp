// The golden bird in a running world with its nine companions: the swinging ellipse, the
// attack on the awake character close by (faster flapping, glows, a volley from it and
// every flying companion), the spear's hit and the meat that gives power level 4, the
// scatter of the companions, the pause, and its machine apart from the bird's.
#include "tests/game/FirstVersionRecord.h"
#include "tests/game/Stage2TestSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/StateFields.h"
#include "game/world/BirdBuddyClass.h"
#include "game/world/BirdGlowClass.h"
#include "game/world/BirdShitClass.h"
#include "game/world/SuperBirdClass.h"
#include "physics/Forces.h"

#include <cmath>
#include <limits>
#include <string>

namespace SuperBirdClassTestFile {

using namespace CritterTest;
using namespace Stage2Test;

namespace {

// Nine companions at 40 degrees fill the circle, 9 * 40 = 360.
constexpr int kCompanions = 9;

Math::Vector2D Velocity(const Kelvane::GameObject& object) {
    Math::Vector2D velocity(0.0f, 0.0f);
    object.GetVelocity(velocity);
    return velocity;
}

// Parks the glow and dropping templates far from the action, then sets the golden bird and its
// companions, named "bird0" to "bird8", on one spot. The two steps at the end of SetUp count in
// the tests' frame sums.
class SuperBirdTest : public GoldenBirdWorld {
protected:
    void SetUp() override {
        GoldenBirdWorld::SetUp();
        // Far beyond the attack's reach of 160, so no attack starts until a test brings the
        // character close.
        MakeStage2Character(-2500.0f, 0.0f);
        Shape glow;
        glow.body = false;
        Add<BirdGlowClass>("birdcharge", -2000.0f, 2000.0f, glow);
        // The template meets everything on Z 1; only the companions' copies refuse it.
        Add<BirdShitClass>("birdshit", -2000.0f, 2500.0f)->GetCollisionObject()->SetCanCollid(1, true);
        bird = Add<SuperBirdClass>("gbird", 0.0f, 200.0f);
        for (int i = 0; i < kCompanions; ++i)
            companions[i] = Add<BirdBuddyClass>(("bird" + std::to_string(i)).c_str(), 0.0f, 200.0f);
        Step(2);
    }
    std::int32_t State() const { return bird->goldenSM->GetCurrentIndex(); }
    // Flies until the attack may start: a flight of 300 frames, the character asleep.
    void FlyLongEnough() {
        // A sleeper does not set off the attack while the counter climbs to the 300 frames it
        // needs.
        stage2->asleep = true;
        Step(300);
        stage2->asleep = false;
    }

    SuperBirdClass* bird = nullptr;
    BirdBuddyClass* companions[kCompanions] = {};
};

TEST_F(SuperBirdTest, TheCompanionsCircleOnASwingingEllipseFortyDegreesApart) {
    Step(10);
    const float angle = bird->orbitAngle;
    // Two steps of SetUp and ten here make 12 frames, so 0.6 * 12 = 7.2 degrees.
    EXPECT_NEAR(angle, 0.6f * 12.0f, 1e-3f) << "0.6 degrees in every frame so far";
    // Placed from the golden bird's position of its update, before it moved on: nine
    // points evenly spread on the ellipse have its centre as their mean.
    float cx = 0.0f;
    float cy = 0.0f;
    // The cosines and sines of nine evenly spaced angles add up to zero, which leaves the centre
    // alone in the mean.
    for (BirdBuddyClass* companion : companions) {
        cx += companion->GetPositionX() / kCompanions;
        cy += companion->GetPositionY() / kCompanions;
    }
    EXPECT_NEAR(cx, bird->GetPositionX(), 12.0f * kDt * 60.0f / 4.0f + 0.1f) << "within one frame's flight";
    EXPECT_NEAR(cy, bird->GetPositionY(), 0.01f);
    for (int i = 0; i < kCompanions; ++i) {
        // The half axes are 144 across and 120 up. At a phase of 7.2 degrees companion 0 stands
        // about 142.9 to the right of the centre and 15.0 above it.
        const float a = (static_cast<float>(i * 40) + angle) * 0.017453292f;
        EXPECT_NEAR(companions[i]->GetPositionX() - cx, 144.0f * std::cos(a), 0.05f) << "companion " << i;
        EXPECT_NEAR(companions[i]->GetPositionY() - cy, 120.0f * std::sin(a), 0.05f) << "companion " << i;
        EXPECT_EQ(companions[i]->GetFlipHorizontal(), bird->GetFlipHorizontal());
    }
    // The phase turns back at 360 and at 0.
    bird->orbitAngle = 360.0f;
    Step();
    // The step changes sign before it is added, 360 - 0.6 = 359.4, so the phase swings back and
    // does not wrap round to 0.
    EXPECT_FLOAT_EQ(bird->orbitAngle, 359.4f);
    bird->orbitAngle = 0.0f;
    Step();
    EXPECT_FLOAT_EQ(bird->orbitAngle, 0.6f);
}

// Asks ReadyToAttack directly, with no frame between the cases, and sets all its inputs anew for
// each. The rows pin the edges: a distance of 159 attacks and 160 does not, 300 frames of flight
// are enough and 299 are not, x 399 lies within the patrol and -400 does not.
TEST_F(SuperBirdTest, NoAttackOnASleeperAFarCharacterAYoungFlightOrOutsideThePatrol) {
    struct Case {
        const char* what;
        bool asleep;
        float characterOffset;  // from the golden bird
        int flightFrames;       // counter
        float birdX;            // the bird's x (startX is 0)
        bool attacks;
    };
    const Case cases[] = {
        {"close and awake", false, 100.0f, 300, 0.0f, true},
        {"close, awake, left", false, -159.0f, 300, 0.0f, true},
        {"asleep", true, 100.0f, 300, 0.0f, false},
        {"160 to the right", false, 160.0f, 300, 0.0f, false},
        {"160 to the left", false, -160.0f, 300, 0.0f, false},
        {"flight of 299 frames", false, 100.0f, 299, 0.0f, false},
        {"inside the patrol's bound", false, 0.0f, 300, 399.0f, true},
        {"on the patrol's bound", false, 0.0f, 300, -400.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bird->counter = c.flightFrames;
        bird->SetPositionXY(c.birdX, 200.0f);
        stage2->asleep = c.asleep;
        // The character stands 200 below the bird in each case, more than the reach of 160, so the
        // attacking rows also show that the distance is measured along x alone.
        stage2->SetPositionXY(c.birdX + c.characterOffset, 0.0f);
        EXPECT_EQ(bird->ReadyToAttack(kDt), c.attacks);
    }
}

TEST_F(SuperBirdTest, AnAttackFlapsFasterGlowsFiveTimesAndDropsAVolleyFromEveryFlyingCompanion) {
    FlyLongEnough();
    ASSERT_GE(StepUntil(
                  [&] {
                      // The condition does work too: it keeps the character 50 px beside the bird,
                      // which flies on along its patrol until the attack begins.
                      PlaceCharacter(bird->GetPositionX() + 50.0f, 0.0f, false);
                      return State() == SuperBirdClass::kShit;
                  },
                  400),
              0);
    EXPECT_TRUE(bird->attacking);
    EXPECT_FLOAT_EQ(bird->GetAnimationSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(companions[4]->GetAnimationSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(Velocity(*bird).x, 0.0f) << "it hovers";
    // The attack's first glow may be in the world by the time the state is seen, so the count
    // starts with it.
    int glows = CountInWorld("birdchargeCopy") > 0 ? 1 : 0;
    std::size_t copies = CountInWorld("birdchargeCopy");
    // The ellipse turns six times as fast while the bird flaps fast.
    const float before = bird->orbitAngle;
    Step();
    // Six times the usual 0.6 degrees. The sign is dropped because the phase may be swinging
    // either way by now.
    EXPECT_NEAR(std::fabs(bird->orbitAngle - before), 3.6f, 1e-4f);
    // The frame that entered the attack and the step just made.
    int frames = 2;
    while (State() == SuperBirdClass::kShit && frames < 200) {
        const std::size_t now = CountInWorld("birdchargeCopy");
        // Counts the rises in the number of copies, so a glow that has gone by the next look
        // neither adds to the count nor hides a later one.
        if (now > copies) ++glows;
        copies = now;
        // The volley clears `attacking` while the state is still kShit. The counter is 0 in the
        // attack's first frame, so 120 belongs to frame 121.
        if (bird->counter == 120 && !bird->attacking) break;
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 121) << "the volley comes in the attack's 121st frame";
    EXPECT_EQ(glows, 5) << "at attack frames 0, 30, 60, 90 and 120";
    // One dropping of its own and one per flying companion; the companions' pass through
    // the companions.
    const auto* droppings = World().FindNameList(Core::String("birdshitCopy"));
    ASSERT_NE(droppings, nullptr);
    ASSERT_EQ(droppings->size(), 1u + kCompanions);
    int passThrough = 0;
    for (const auto& dropping : *droppings) {
        const Collision2D::DynamicObject* collision = dropping->GetCollisionObject();
        ASSERT_NE(collision, nullptr);
        // The bird's own dropping keeps the template's setting and meets Z 1, so 9 of the 10
        // count. SetUp switches Z 1 on in the template to make this difference visible.
        if (!collision->GetCanCollid(1)) ++passThrough;
        Math::Vector2D velocity;
        dropping->GetVelocity(velocity);
        // Speeds from 24 to 32, with 0.1 to spare for rounding at either end.
        EXPECT_GE(velocity.GetLength(), 23.9f);
        EXPECT_LE(velocity.GetLength(), 32.1f);
        EXPECT_LT(velocity.y, 0.0f) << "aimed down at the character";
    }
    EXPECT_EQ(passThrough, kCompanions);
    Step();
    EXPECT_EQ(State(), SuperBirdClass::kFly) << "flies on in the next frame";
    // The counter is shared by the states and starts over with the flight, so the wait for the
    // next attack begins again.
    EXPECT_EQ(bird->counter, 1);
    EXPECT_FLOAT_EQ(companions[4]->GetAnimationSpeed(), 1.0f);
}

// The end of the attack hangs on a companion in its flying animation. With all nine on animation 2
// the counter stands at 120, `attacking` stays set and the golden bird lets go one dropping a
// frame.
TEST_F(SuperBirdTest, WithoutAFlyingCompanionTheAttackDoesNotEndAndDropsEveryFrame) {
    for (BirdBuddyClass* companion : companions) companion->SetCurrentAnimationIndex(2, false);
    FlyLongEnough();
    ASSERT_GE(StepUntil(
                  [&] {
                      PlaceCharacter(bird->GetPositionX(), 0.0f, false);
                      return State() == SuperBirdClass::kShit;
                  },
                  400),
              0);
    // The first dropping is due when the counter reaches 120; 130 frames leave some room.
    ASSERT_GE(StepUntil([&] { return CountInWorld("birdshitCopy") > 0; }, 130), 0);
    Step(5);
    EXPECT_EQ(State(), SuperBirdClass::kShit);
    EXPECT_TRUE(bird->attacking);
    EXPECT_EQ(bird->counter, 120);
    // The one that ended the wait and one for each of the five steps after it.
    EXPECT_EQ(CountInWorld("birdshitCopy"), 6u);
}

TEST_F(SuperBirdTest, TheSpearBringsItDownForGoodItsMeatGivesFiftyFoodAndPowerFour) {
    // Something for the bird to land on: it falls from 200 and turns to meat on this line at 100.
    AddLine(-1000.0f, 100.0f, 1000.0f, 100.0f, kGround);
    ThrowSpearAt(bird->GetPositionX(), bird->GetPositionY());
    Step(2);
    ASSERT_EQ(State(), SuperBirdClass::kDrop);
    EXPECT_EQ(bird->GetCurrentAnimationIndex(), SuperBirdClass::kFalling);
    EXPECT_EQ(bird->GetCollisionObject()->GetZCollision(), 3);
    ASSERT_GE(StepUntil([&] { return State() == SuperBirdClass::kMeat; }, 300), 0);
    EXPECT_TRUE(bird->edible);
    EXPECT_EQ(bird->GetCurrentAnimationIndex(), SuperBirdClass::kLying);

    // The companions scatter upwards, pushed sideways by their index times `scatter`.
    ASSERT_NE(bird->scatter, 0);
    // Two velocities one frame apart show a push that adds up. Companion 2 gets twice `scatter`
    // sideways, so the sign of `scatter` decides the side, and a `scatter` of 0 would leave the
    // comparison of x without meaning.
    const Math::Vector2D first = Velocity(*companions[2]);
    Step();
    const Math::Vector2D second = Velocity(*companions[2]);
    EXPECT_GT(second.y, first.y);
    EXPECT_GT(first.y, 0.0f);
    EXPECT_EQ(second.x > first.x, bird->scatter > 0);
    EXPECT_FLOAT_EQ(Velocity(*companions[0]).x, 0.0f) << "companion 0 is pushed straight up";
    EXPECT_EQ(companions[2]->GetFlipHorizontal(), bird->scatter >= 0);
    // Higher than 3000 they are pushed no more.
    companions[2]->SetPositionXY(0.0f, 3100.0f);
    // The old position moves along, so the jump is not swept as a flight through everything in
    // between.
    companions[2]->SetOldPositionXY(0.0f, 3100.0f);
    Step();
    // Taken after a step above 3000. Three more steps leave the upward speed as it is, so neither
    // the push nor gravity works on the companion there.
    const Math::Vector2D high = Velocity(*companions[2]);
    Step(3);
    EXPECT_FLOAT_EQ(Velocity(*companions[2]).y, high.y);

    const float foodBefore = Game().food;
    // One below the level the meat gives, so the 4 can come from nothing but the meal.
    stage2->powerLevel = 3;
    PlaceCharacter(bird->GetPositionX(), 0.0f, false);
    // Being at the meat's x is not the whole condition: the character eats while it squats.
    SquatStage2(true);
    Step();
    EXPECT_TRUE(stage2->ate);
    EXPECT_EQ(stage2->powerLevel, 4);
    EXPECT_FLOAT_EQ(Game().food, foodBefore + 50.0f);
    EXPECT_FALSE(bird->GetVisible());
    EXPECT_FALSE(bird->edible);
    // The new level reaches the collision settings in the same frame as the meal: Z 5 is no longer
    // met, Z 3 still is.
    EXPECT_FALSE(stage2->GetCollisionObject()->GetCanCollid(5)) << "power 4 applied";
    EXPECT_TRUE(stage2->GetCollisionObject()->GetCanCollid(3));
    Step(100);
    EXPECT_EQ(State(), SuperBirdClass::kMeat) << "MEAT is final";
}

TEST_F(SuperBirdTest, APauseHoldsTheBirdItsMachineTheEllipseAndTheScatter) {
    // Gives the counter and the phase values other than their start values, so a pause that reset
    // them would show.
    Step(5);
    const std::int32_t counter = bird->counter;
    const float angle = bird->orbitAngle;
    const float x = bird->GetPositionX();
    Game().pause = true;
    Step(30);
    EXPECT_EQ(bird->counter, counter);
    EXPECT_FLOAT_EQ(bird->orbitAngle, angle);
    EXPECT_FLOAT_EQ(bird->GetPositionX(), x);
    EXPECT_FALSE(bird->IsPlaying());
    Game().pause = false;
    Step();
    // The bird was flying left at 12 before the pause. That velocity has to be kept through the 30
    // frames and be back after a single step.
    EXPECT_LT(Velocity(*bird).x, -11.9f) << "its flight comes back";
    EXPECT_TRUE(bird->IsPlaying());
}

// The golden bird carries two state machines, its own and the one of BirdClass. The test leaves
// them in different states, so a record or clone that swapped them or dropped one would be
// noticed.
TEST_F(SuperBirdTest, ItsOwnMachineRunsTheBirdsIsCarriedThroughRecordsAndClones) {
    Step(20);
    // The bird's machine never left its first state: it is never updated.
    EXPECT_EQ(bird->GetBirdSM()->GetCurrentIndex(), BirdClass::kFly);
    EXPECT_FLOAT_EQ(bird->GetBirdSM()->GetTimeInState(), 0.0f);
    // A request is carried out by the next step, so the state is checked after it.
    ASSERT_TRUE(bird->goldenSM->RequestState(SuperBirdClass::kMeat));
    Step();
    ASSERT_EQ(State(), SuperBirdClass::kMeat);
    const std::vector<std::uint8_t> record = Record(*bird);
    Core::SmartPointer<Core::Object> back = ReadBack(record);
    auto* copy = dynamic_cast<SuperBirdClass*>(back.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->goldenSM->GetCurrentIndex(), SuperBirdClass::kMeat);
    EXPECT_EQ(copy->GetBirdSM()->GetCurrentIndex(), BirdClass::kFly);

    Core::SmartPointer<Core::Object> clone(bird->Clone());
    auto* twin = dynamic_cast<SuperBirdClass*>(clone.Get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->goldenSM->GetCurrentIndex(), SuperBirdClass::kMeat);
    // Both machines of a clone must belong to the clone; one still owned by the original would
    // steer the wrong bird.
    EXPECT_EQ(twin->goldenSM->GetOwner(), twin);
    EXPECT_EQ(twin->GetBirdSM()->GetOwner(), static_cast<BirdClass*>(twin));
    EXPECT_STREQ(twin->GetClassName(), "SuperBirdClass");
}

// The rows build on each other: the first checks the bird in flight, the second brings the same
// bird down, and it stays down. RebuildAfterLoad has to find the right settings from the state of
// the machine.
TEST_F(SuperBirdTest, ALoadGivesBackTheCollisionSettingsOfItsStartOrItsFall) {
    struct Case {
        const char* what;
        bool down;
        std::uint8_t z;  // 0: as the level gave it
        bool meetsSpear;
    };
    const Case cases[] = {
        {"flying", false, 0, true},
        {"brought down", true, 3, false},
    };
    Step(20);
    Collision2D::DynamicObject* collision = bird->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.down) {
            ASSERT_TRUE(bird->goldenSM->RequestState(SuperBirdClass::kDrop));
            Step();
        }
        // Lost, as a load that kept the machine and the fields but not these would.
        collision->SetZCollision(0);
        // Z 1 and Z 2 are set to the opposite of what is expected, so a rebuild that left them
        // alone would fail. Z 2 is where the spear flies.
        collision->SetCanCollid(1, true);
        collision->SetCanCollid(2, !c.meetsSpear);
        bird->RebuildAfterLoad();
        EXPECT_EQ(collision->GetZCollision(), c.z);
        EXPECT_FALSE(collision->GetCanCollid(1)) << "the companions pass through it";
        EXPECT_EQ(collision->GetCanCollid(2), c.meetsSpear);
    }
}

TEST_F(SuperBirdTest, ARecordTakenMidFlightKeepsTheBirdsAndItsOwnFields) {
    Step(20);
    // Not their start values: the record must carry them.
    bird->scatter = -4;
    bird->attacking = true;
    // The bird was placed at a height of 200, so 90 can come from nothing but the record.
    bird->startY = 90;
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*bird));
    auto* loaded = dynamic_cast<SuperBirdClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->goldenSM->GetCurrentIndex(), SuperBirdClass::kFly);
    EXPECT_EQ(loaded->startY, 90);
    EXPECT_EQ(loaded->reach, 30);
    EXPECT_EQ(loaded->counter, bird->counter);
    // SetUp's two frames and the 20 here have all passed in flight, well over 10.
    EXPECT_GT(loaded->counter, 10) << "frames in FLY";
    EXPECT_FLOAT_EQ(loaded->orbitAngle, bird->orbitAngle);
    EXPECT_GT(loaded->orbitAngle, 0.0f);
    EXPECT_FLOAT_EQ(loaded->orbitStep, 0.6f);
    EXPECT_EQ(loaded->scatter, -4);
    EXPECT_TRUE(loaded->attacking);
}

TEST_F(SuperBirdTest, ARecordOfAnEarlierBuildReadsAndOneWithAWildScatterIsRefused) {
    // A golden bird in no layer, so that its record holds no other object.
    Core::SmartPointer<SuperBirdClass> lone(new SuperBirdClass());
    lone->orbitAngle = 30.0f;
    lone->startX = 500;
    // Recorded with the phase at 30 and startX at 500, values that must be gone once the fields
    // are cut out.
    const std::vector<std::uint8_t> record = Record(*lone, 1);
    // An earlier build wrote the sprite and the two machines only: no BirdFields before
    // the golden bird's machine, no SuperBirdFields after it.
    Core::MemoryFile birdFields;
    // Saved separately for their length: the cuts below are measured by these sizes, so `lone`
    // must not change between its record and these saves.
    Kelvane::SaveFields(birdFields, static_cast<BirdFields&>(*lone));
    Core::MemoryFile ownFields;
    Kelvane::SaveFields(ownFields, static_cast<SuperBirdFields&>(*lone));
    Core::MemoryFile machine;
    lone->goldenSM->Save(machine);
    // A record ends with BirdFields, the golden bird's machine and SuperBirdFields, in that order.
    // This drops the last of them.
    std::vector<std::uint8_t> old(record.begin(), record.end() - static_cast<std::ptrdiff_t>(ownFields.GetSize()));
    // Counted back from the new end. If the record had 100 bytes and the parts 30, 20 and 10, the
    // first cut would leave 90, the fields would start at 90 - 20 - 30 = 40, and erasing 40 to 70
    // would leave 60.
    const std::size_t fieldsAt = old.size() - machine.GetSize() - birdFields.GetSize();
    old.erase(old.begin() + static_cast<std::ptrdiff_t>(fieldsAt),
              old.begin() + static_cast<std::ptrdiff_t>(fieldsAt + birdFields.GetSize()));
    bool wholeRecord = false;
    Core::SmartPointer<Core::Object> earlier = FirstVersion::Read(old, 0, &wholeRecord);
    EXPECT_TRUE(wholeRecord);
    auto* read = dynamic_cast<SuperBirdClass*>(earlier.Get());
    ASSERT_NE(read, nullptr);
    // What the old record lacks keeps its value from the constructor: 30 for the reach, 0 for
    // startX and the phase.
    EXPECT_EQ(read->reach, 30) << "the golden bird's reach from its construction on";
    EXPECT_EQ(read->startX, 0);
    EXPECT_FLOAT_EQ(read->orbitAngle, 0.0f);

    // The scatter multiplies the companions' push: only what its draw gives is read.
    struct Case {
        std::int32_t scatter;
        float angle;
        bool reads;
    };
    // From -6 to 6 a scatter is accepted, with both ends included, and 7 either way is refused.
    // The last row has a lawful scatter of 0, so its refusal comes from the angle that is not a
    // number.
    const Case cases[] = {{-6, 10.0f, true},  {6, 10.0f, true},  {-7, 10.0f, false},
                          {7, 10.0f, false}, {2147483647, 10.0f, false},
                          {0, std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scatter);
        lone->scatter = c.scatter;
        lone->orbitAngle = c.angle;
        // A refused record gives a null object, not one with corrected values.
        EXPECT_EQ(ReadBack(Record(*lone)).Get() != nullptr, c.reads);
    }
}

} // namespace

} // namespace SuperBirdClassTestFile
