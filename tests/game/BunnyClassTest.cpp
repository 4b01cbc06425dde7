// The bunny in a running world: its pacing with durations drawn from the game's random
// numbers, the catch by a strike or the flying spear, the dying, the eating, the wait and
// the fade back in at its start, the pits that put it back at once, and its record.
#include "tests/game/BunnyTestSupport.h"

#include "framework/GameRandom.h"
#include "game/world/BunnyClass.h"
#include "game/world/WorldObject.h"

#include <limits>

namespace BunnyClassTestFile {

using namespace CritterTest;

namespace {

// Gives the shared bunny fixture the name of the object and, through State(), the machine to
// watch. The bunny itself is not made in SetUp: a test calls Make once its own lines are laid, and
// can pass a seed and a place.
class BunnyTest : public BunnyWorld<BunnyClass> {
protected:
    BunnyTest() : BunnyWorld("bunny") {}
    void SetUp() override {
        CritterWorld::SetUp();
        MakeCharacter(-2500.0f, 0.0f);
        MakeSpear(2500.0f, 2500.0f);
        // The ground lies at y = -20 and a bunny resting on it has its centre near -12, so one
        // made at y = 0 first drops about 12 px.
        AddLine(-1000.0f, -20.0f, 1000.0f, -20.0f, kGround);
    }
    std::int32_t State() const override { return bunny->GetBunnyAnimationSM()->GetCurrentIndex(); }
};

} // namespace

TEST_F(BunnyTest, ItPacesRightAndBackForADurationDrawnBeforeEachMoveRight) {
    constexpr std::uint32_t kSeed = 20261214;
    Kelvane::SetRandomSeed(kSeed);
    // Draws the two durations ahead of time, in the order the bunny will draw them. Make gets the
    // same seed, so the bunny's own draws repeat these numbers.
    const std::int32_t first = Kelvane::RandomInteger(5) + 1;
    const std::int32_t second = Kelvane::RandomInteger(5) + 1;

    Make(0.0f, 0.0f, kSeed);
    ASSERT_EQ(State(), BunnyClass::kStand);
    EXPECT_EQ(bunny->duration, first);
    EXPECT_EQ(bunny->GetCurrentAnimationIndex(), BunnyClass::kStanding);
    Step(20);
    EXPECT_NEAR(bunny->GetPositionY(), -12.0f, 0.5f) << "it came down onto the ground";
    EXPECT_TRUE(ForceKinds(*bunny).empty()) << "the ground takes its forces";

    // A duration unit is 32 frames, and 20 frames of this stand have already passed. A first draw
    // of 3 gives 3 * 32 - 20 = 76 frames still to wait.
    EXPECT_EQ(StepUntilState(BunnyClass::kMove, 400), first * 32 - 20);
    EXPECT_FLOAT_EQ(Velocity().x, 5.0f);
    EXPECT_TRUE(bunny->GetFlipHorizontal());
    EXPECT_EQ(bunny->GetCurrentAnimationIndex(), BunnyClass::kMoving);
    const float start = 0.0f;
    EXPECT_EQ(StepUntilState(BunnyClass::kStand, 400), first * 32);
    EXPECT_GT(bunny->GetPositionX(), start + 5.0f);
    // One draw serves a whole round: the stand, the move right, the stand there and the move back.
    // That equal length is what brings the bunny back to its start.
    EXPECT_EQ(bunny->duration, first) << "no draw after the move right";
    EXPECT_FLOAT_EQ(Velocity().x, 0.0f);

    EXPECT_EQ(StepUntilState(BunnyClass::kMove, 400), first * 32);
    EXPECT_FLOAT_EQ(Velocity().x, -5.0f);
    EXPECT_FALSE(bunny->GetFlipHorizontal());
    EXPECT_EQ(StepUntilState(BunnyClass::kStand, 400), first * 32);
    EXPECT_NEAR(bunny->GetPositionX(), start, 0.5f) << "as long back as there";
    // The second draw is made on arriving back at the start, ahead of the next move right.
    EXPECT_EQ(bunny->duration, second);
}

TEST_F(BunnyTest, AStrikeWithinTheWindowKillsItAndTheSquattingCharacterEatsIt) {
    Make(0.0f, 0.0f);
    Step(20);
    character->powerLevel = 1;
    // A stand lasts at least 32 frames and the strike comes in the 24th, so the bunny is still at
    // x = 0, 30 px to the right of the character.
    PlaceCharacter(-30.0f, -12.0f, false);
    Step(3);
    EXPECT_FALSE(bunny->dead) << "standing by does not catch";
    character->striking = true;
    Step();
    EXPECT_TRUE(bunny->dead);
    EXPECT_FLOAT_EQ(Velocity().x, 0.0f);
    // The strike sets dead in one update and the machine enters kDying in the next, so the flag is
    // no longer needed for the change of state.
    character->striking = false;
    Step();
    ASSERT_EQ(State(), BunnyClass::kDying);
    EXPECT_EQ(bunny->GetCurrentAnimationIndex(), BunnyClass::kDyingAnimation);
    // Only the animation moves on to kDead; the state stays kDying until the bunny is eaten.
    EXPECT_GT(StepUntil([&] { return bunny->GetCurrentAnimationIndex() == BunnyClass::kDead; }, 100), 0);
    Step(300);
    EXPECT_EQ(State(), BunnyClass::kDying) << "never eaten, it lies there";
    EXPECT_TRUE(bunny->dead);

    // A known amount makes the gain readable: 100 + 20 = 120.
    Game().food = 100.0f;
    Squat(true);
    Step();
    EXPECT_TRUE(character->ate);
    // Eating clears dead and hides the bunny at once, while the machine reaches kRespawn one step
    // later.
    EXPECT_FALSE(bunny->dead);
    EXPECT_FALSE(bunny->GetVisible());
    EXPECT_FLOAT_EQ(Game().food, 120.0f);
    EXPECT_EQ(character->powerLevel, 1) << "the level stays";
    EXPECT_EQ(character->jumpForce, 2900) << "and is applied";
    Step();
    ASSERT_EQ(State(), BunnyClass::kRespawn);
    // The character is still squatting on the spot, so a second helping would show here as 140.
    EXPECT_FLOAT_EQ(Game().food, 120.0f) << "eaten once";

    EXPECT_EQ(StepUntilState(BunnyClass::kStand, 2100), 2000);
    EXPECT_TRUE(bunny->GetVisible());
    EXPECT_EQ(bunny->GetCurrentAnimationIndex(), BunnyClass::kStanding);
    EXPECT_FLOAT_EQ(bunny->GetPositionX(), 0.0f);
    // It has only just been put back at y = 0; after falling to the ground it would be near -12.
    EXPECT_GT(bunny->GetPositionY(), -2.0f) << "back at its start";
    EXPECT_FLOAT_EQ(bunny->GetOpacity(), 0.01f) << "fading in";
    // Opacity grows by 0.01 a frame, so 99 more steps take it from 0.01 to 1.
    Step(99);
    EXPECT_NEAR(bunny->GetOpacity(), 1.0f, 1e-4f);
}

TEST_F(BunnyTest, OnlyTheSpearInFlightCatchesItFromAfar) {
    Make(0.0f, 0.0f);
    Step(20);
    ThrowSpearAt(bunny->GetPositionX(), bunny->GetPositionY());
    spear->flying = false;  // lying there, not thrown
    Step(2);
    EXPECT_FALSE(bunny->dead);
    // Takes the spear out of contact for a step, so that the throw below makes a new contact
    // instead of continuing the one that did not count.
    spear->SetPositionXY(2500.0f, 2500.0f);
    spear->SetOldPositionXY(2500.0f, 2500.0f);
    Step();
    ThrowSpearAt(bunny->GetPositionX(), bunny->GetPositionY());
    Step(2);  // the collision step of the first finds it, the update of the second reads it
    EXPECT_TRUE(bunny->dead);
    Step();
    EXPECT_EQ(State(), BunnyClass::kDying);
}

TEST_F(BunnyTest, APitPutsItBackAtItsStartInTheSameFrameAndState) {
    // The pit line lies above the ground line at -20, so a bunny dropped at x = 400 meets the pit
    // first.
    AddLine(300.0f, 40.0f, 500.0f, 40.0f, kPit);
    Make(400.0f, 100.0f);
    const std::int32_t state = State();
    bool fell = false;
    const int frames = StepUntil(
        [&] {
            // The bunny starts at y = 100, so its height alone would satisfy the condition at
            // once. It must have been seen below 60 before a height of 99 counts as being put
            // back.
            fell = fell || bunny->GetPositionY() < 60.0f;
            return fell && bunny->GetPositionY() >= 99.0f;
        },
        200);
    ASSERT_GT(frames, 0);
    EXPECT_FLOAT_EQ(bunny->GetPositionX(), 400.0f);
    EXPECT_TRUE(bunny->GetVisible());
    EXPECT_EQ(bunny->GetCurrentAnimationIndex(), BunnyClass::kStanding);
    EXPECT_EQ(State(), state);
    EXPECT_FLOAT_EQ(bunny->GetOpacity(), 1.0f) << "no fade";
}

TEST_F(BunnyTest, ARecordTakenMidMoveCarriesItsFieldsAndRefusesOnesItCouldNotPlayOn) {
    Make(150.0f, 40.0f);
    ASSERT_GT(StepUntilState(BunnyClass::kMove, 400), 0);
    // Goes some frames into the move so that the counter is above zero and a lost counter would
    // show.
    Step(7);
    // Not the start values: the record must carry them.
    bunny->reach = 25;
    bunny->opacity = 0.5f;
    bunny->savedVelocity = Math::Vector2D(3.0f, -2.0f);
    const std::vector<std::uint8_t> record = Record(*bunny);
    const Core::SmartPointer<Core::Object> back = ReadBack(record);
    auto* loaded = dynamic_cast<BunnyClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->reach, 25);
    EXPECT_EQ(loaded->startX, 150);
    EXPECT_EQ(loaded->startY, 40);
    ASSERT_GT(bunny->counter, 0);
    EXPECT_EQ(loaded->counter, bunny->counter);
    EXPECT_GE(loaded->duration, 1);
    EXPECT_EQ(loaded->biasLeft, -20) << "the character faces right";
    EXPECT_FLOAT_EQ(loaded->opacity, 0.5f);
    EXPECT_EQ(loaded->savedVelocity, Math::Vector2D(3.0f, -2.0f));
    // Compares the whole block of fields, which also covers those not checked one by one above.
    EXPECT_EQ(FieldBytes<BunnyFields>(*loaded), FieldBytes<BunnyFields>(*bunny));
    EXPECT_EQ(loaded->GetBunnyAnimationSM()->GetCurrentIndex(), BunnyClass::kMove);

    // A record of a build before the state was kept: the fields keep their start values.
    const Core::SmartPointer<Core::Object> old = ReadBackAsVersion1(Record(*bunny, 1), FieldBytes<BunnyFields>(*bunny).size());
    auto* oldBunny = dynamic_cast<BunnyClass*>(old.Get());
    ASSERT_NE(oldBunny, nullptr);
    EXPECT_EQ(oldBunny->reach, WorldObject::kReach);
    EXPECT_EQ(oldBunny->counter, 0);
    // The state machine is read from the old record too; only the bunny's own fields fall back to
    // their start values.
    EXPECT_EQ(oldBunny->GetBunnyAnimationSM()->GetCurrentIndex(), BunnyClass::kMove);

    // Each row spoils a single field, so a refusal can be put down to that field. The count
    // 0x7fffffff is the largest 32-bit signed value, and adding one more frame to it would
    // overflow.
    const struct {
        const char* what;
        void (*spoil)(BunnyFields&);
    } spoilt[] = {
        {"negative count", [](BunnyFields& f) { f.counter = -1; }},
        {"count with no room left", [](BunnyFields& f) { f.counter = 0x7fffffff; }},
        {"duration past the longest", [](BunnyFields& f) { f.duration = BunnyClass::kLongestDuration + 1; }},
        {"negative duration", [](BunnyFields& f) { f.duration = -1; }},
        {"fade no number", [](BunnyFields& f) { f.opacity = std::numeric_limits<float>::quiet_NaN(); }},
        {"velocity no number", [](BunnyFields& f) { f.savedVelocity.y = std::numeric_limits<float>::infinity(); }},
    };
    // Copies only the BunnyFields part of the bunny. Assigning it back through the cast after each
    // case undoes the damage without touching the rest of the object.
    const BunnyFields sound = *bunny;
    for (const auto& s : spoilt) {
        SCOPED_TRACE(s.what);
        s.spoil(*bunny);
        EXPECT_FALSE(ReadBack(Record(*bunny)));
        static_cast<BunnyFields&>(*bunny) = sound;
    }
    // With the fields restored the same bunny reads back, which shows that the refusals came from
    // the spoilt values and not from the record as such.
    EXPECT_TRUE(ReadBack(Record(*bunny)));
}

TEST_F(BunnyTest, OnStartMakesItsPlaceItsHomeAndKeepsTheLastVelocity) {
    Make(150.0f, 40.0f);
    bunny->SetPositionXY(-70.0f, 90.0f);
    bunny->dead = true;
    bunny->counter = 12;
    bunny->reach = 3;
    bunny->opacity = 0.25f;
    bunny->paused = true;
    bunny->savedVelocity = Math::Vector2D(1.0f, 2.0f);
    // Called by hand on a bunny whose fields were all moved off their start values, so that a
    // field OnStart does not reset shows up. Of those set here, savedVelocity is the one it leaves
    // alone.
    bunny->OnStart();
    EXPECT_FALSE(bunny->dead);
    EXPECT_EQ(bunny->counter, 0);
    EXPECT_EQ(bunny->reach, WorldObject::kReach);
    EXPECT_FLOAT_EQ(bunny->opacity, 1.0f);
    EXPECT_FALSE(bunny->paused);
    EXPECT_EQ(bunny->startX, -70);
    EXPECT_EQ(bunny->startY, 90);
    EXPECT_EQ(bunny->savedVelocity, Math::Vector2D(1.0f, 2.0f));
}

} // namespace BunnyClassTestFile
