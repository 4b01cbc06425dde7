// The hole bunny in a running world: asleep until the character has come to x = 1060,
// then rising and sinking in the holes, a new hole drawn at the bottom; caught, it pops up
// to die, and eaten it gives 40 food and spear power level 1; its record.
#include "tests/game/BunnyTestSupport.h"

#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "game/world/GBunnyClass.h"
#include "game/world/WorldObject.h"

#include <string>

namespace GBunnyClassTestFile {

using namespace CritterTest;

namespace {

// The tests expect the bunny 10 to the right of its hole: hole 2, at 1300, puts it at 1310.
constexpr float kHoleX[4] = {1100.0f, 1200.0f, 1300.0f, 1400.0f};

class GBunnyTest : public BunnyWorld<GBunnyClass> {
protected:
    GBunnyTest() : BunnyWorld("gbunny") {}
    // The holes must be in the cast before Make, because a bunny that wakes at once is already
    // placed at one of them when Make returns.
    void SetUp() override {
        CritterWorld::SetUp();
        MakeCharacter(0.0f, 0.0f);
        MakeSpear(2500.0f, 2500.0f);
        for (int i = 0; i < 4; ++i) {
            Shape shape;
            shape.body = false;
            AddToCast<Kelvane::Sprite>(("hole" + std::to_string(i)).c_str(), kHoleX[i], -340.0f, shape);
        }
    }
    // The state checked is that of the hole machine; the bunny's own machine is still entering
    // after the moves of the first test.
    std::int32_t State() const override { return bunny->GetHoleAnimationSM()->GetCurrentIndex(); }
};

} // namespace

TEST_F(GBunnyTest, ItWaitsForTheCharacterToReachTheHolesAndThenKeepsGoing) {
    Make(1030.0f, -324.0f);
    // One short of 1060, and held for 200 steps, so neither coming close nor waiting long wakes
    // the bunny.
    PlaceCharacter(1059.0f, 0.0f, false);
    Step(200);
    EXPECT_TRUE(bunny->GetHoleAnimationSM()->IsEntering()) << "its machine has not run";
    EXPECT_FALSE(bunny->active);
    EXPECT_FLOAT_EQ(bunny->GetPositionX(), 1030.0f);

    // The catch runs all the same: a strike from within the flipped window.
    PlaceCharacter(1059.0f, 0.0f, true);
    // The character is 29 to the right of the bunny here, which is why he was turned round before
    // the strike.
    character->striking = true;
    Step();
    EXPECT_TRUE(bunny->dead);
    EXPECT_TRUE(bunny->GetHoleAnimationSM()->IsEntering());
    character->striking = false;
    // The strike is over and the catch undone by hand, so that the next part starts from a live
    // bunny that still sleeps.
    bunny->dead = false;

    // The limit itself counts as reached, and a single step both wakes the bunny and enters the
    // standing state.
    PlaceCharacter(1060.0f, 0.0f, false);
    Step();
    EXPECT_TRUE(bunny->active);
    EXPECT_FALSE(bunny->GetHoleAnimationSM()->IsEntering());
    EXPECT_EQ(State(), GBunnyClass::kStand);
    PlaceCharacter(0.0f, 0.0f, false);
    EXPECT_GT(StepUntilState(GBunnyClass::kMove, 100), 0) << "it goes on when the character goes back";
    EXPECT_TRUE(bunny->GetBunnyAnimationSM()->IsEntering()) << "the bunny's own machine never runs in it";
}

TEST_F(GBunnyTest, ItRisesWaitsSinksAndMovesToARandomHoleAtTheBottom) {
    constexpr std::uint32_t kSeed = 4242;
    Kelvane::SetRandomSeed(kSeed);
    // These draws foretell the bunny's own, since Make gets the same seed. Their order must match
    // the order in which the bunny draws: wait and hole at the bottom, wait alone at the top, then
    // wait and hole again.
    const std::int32_t waitBelow = Kelvane::RandomInteger(1) + 1;
    const std::int32_t hole = Kelvane::RandomInteger(3);
    const std::int32_t waitAbove = Kelvane::RandomInteger(1) + 1;
    const std::int32_t nextWait = Kelvane::RandomInteger(1) + 1;
    const std::int32_t nextHole = Kelvane::RandomInteger(3);

    // Placed past 1060 before Make, so the bunny is awake and has made its first draws by the time
    // Make returns.
    PlaceCharacter(1100.0f, 0.0f, false);
    Make(1150.0f, -324.0f, kSeed);
    ASSERT_EQ(State(), GBunnyClass::kStand);
    EXPECT_TRUE(bunny->goUp);
    EXPECT_EQ(bunny->duration, waitBelow);
    EXPECT_FLOAT_EQ(bunny->GetPositionX(), kHoleX[hole] + 10.0f);
    EXPECT_FLOAT_EQ(bunny->GetPositionY(), -324.0f);

    // Each unit of duration lasts 32 steps, so a wait of 2 ends after 64.
    EXPECT_EQ(StepUntilState(GBunnyClass::kMove, 200), waitBelow * 32);
    EXPECT_FLOAT_EQ(Velocity().y, 6.0f);
    EXPECT_GT(StepUntilState(GBunnyClass::kStand, 1000), 0);
    // The rise may overshoot -290 by less than 3, hence a range; the bottom is checked as exactly
    // -324 below.
    EXPECT_GE(bunny->GetPositionY(), -290.0f);
    EXPECT_LT(bunny->GetPositionY(), -287.0f);
    EXPECT_FALSE(bunny->goUp);
    EXPECT_EQ(bunny->duration, waitAbove);
    EXPECT_FLOAT_EQ(bunny->GetPositionX(), kHoleX[hole] + 10.0f) << "no hole drawn at the top";
    EXPECT_FLOAT_EQ(Velocity().y, 0.0f);

    EXPECT_EQ(StepUntilState(GBunnyClass::kMove, 200), waitAbove * 32);
    EXPECT_FLOAT_EQ(Velocity().y, -6.0f);
    EXPECT_GT(StepUntilState(GBunnyClass::kStand, 1000), 0);
    EXPECT_TRUE(bunny->goUp);
    EXPECT_EQ(bunny->duration, nextWait);
    EXPECT_FLOAT_EQ(bunny->GetPositionX(), kHoleX[nextHole] + 10.0f);
    EXPECT_FLOAT_EQ(bunny->GetPositionY(), -324.0f);
}

TEST_F(GBunnyTest, CaughtItPopsUpToDieAndEatenDeadItGivesFortyAndPowerOne) {
    PlaceCharacter(1100.0f, 0.0f, false);
    Make(1150.0f, -324.0f);  // awake, standing at the bottom of a hole
    // The hole is random, so the character is placed from the bunny's position after Make: 30 to
    // its left, unturned and level with it.
    PlaceCharacter(bunny->GetPositionX() - 30.0f, -324.0f, false);
    character->striking = true;
    Step();
    EXPECT_TRUE(bunny->dead);
    // The striking step only marks the bunny dead; its machine goes to the dying state in the next
    // one.
    character->striking = false;
    Step();
    ASSERT_EQ(State(), GBunnyClass::kDying);
    EXPECT_FLOAT_EQ(bunny->GetPositionY(), -290.0f) << "up to die in view";
    EXPECT_EQ(bunny->GetCurrentAnimationIndex(), GBunnyClass::kDyingAnimation);

    // Not before it shows the dead animation.
    Squat(true);
    // Squatting eats the bunny only once the dead animation shows, so this early try must give
    // nothing. He then stands up until it does.
    Step();
    EXPECT_FALSE(character->ate);
    Squat(false);
    EXPECT_GT(StepUntil([&] { return bunny->GetCurrentAnimationIndex() == GBunnyClass::kDead; }, 100), 0);

    Game().food = 100.0f;
    Squat(true);
    Step();
    EXPECT_TRUE(character->ate);
    EXPECT_EQ(character->powerLevel, 1);
    EXPECT_EQ(character->jumpForce, 2900);
    EXPECT_FLOAT_EQ(Game().food, 140.0f);
    EXPECT_FALSE(bunny->GetVisible());
    EXPECT_FALSE(bunny->dead);
    EXPECT_EQ(bunny->GetCurrentAnimationIndex(), GBunnyClass::kShown);
    // Eating hides the bunny and clears its dead mark at once, while the respawn state follows a
    // step later.
    Step();
    ASSERT_EQ(State(), GBunnyClass::kRespawn);

    Squat(false);
    // The bound of 3100 leaves room to see a late return, but the count must be exactly 3000 from
    // the respawn state.
    EXPECT_EQ(StepUntilState(GBunnyClass::kStand, 3100), 3000);
    EXPECT_TRUE(bunny->GetVisible());
    EXPECT_FLOAT_EQ(bunny->GetPositionY(), -324.0f);
    EXPECT_FLOAT_EQ(bunny->GetOpacity(), 0.01f) << "fading in";
}

TEST_F(GBunnyTest, ARecordCarriesTheBunnysFieldsAndItsOwnAndAStartResetsBoth) {
    PlaceCharacter(1100.0f, 0.0f, false);
    Make(1150.0f, -324.0f);
    // Recorded in the middle of a move, so the state read back differs from the standing one a
    // fresh bunny enters first.
    ASSERT_GT(StepUntilState(GBunnyClass::kMove, 200), 0);
    Step(5);
    ASSERT_TRUE(bunny->active);
    // Not the start values: the record must carry them.
    bunny->goUp = false;
    bunny->reach = 12;
    bunny->counter = 33;
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*bunny));
    auto* loaded = dynamic_cast<GBunnyClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->active) << "it stays awake, wherever the character is";
    EXPECT_FALSE(loaded->goUp);
    EXPECT_EQ(loaded->reach, 12) << "the bunny's fields are the hole bunny's";
    EXPECT_EQ(loaded->counter, 33);
    // The start is the place given to Make, not the hole the bunny has since been moved to.
    EXPECT_EQ(loaded->startX, 1150);
    EXPECT_EQ(loaded->startY, -324);
    // Comparing the bytes also covers the bunny's fields that are not checked by name above.
    EXPECT_EQ(FieldBytes<BunnyFields>(*loaded), FieldBytes<BunnyFields>(*bunny));
    EXPECT_EQ(loaded->GetHoleAnimationSM()->GetCurrentIndex(), GBunnyClass::kMove);

    // A start sets both its own fields and the bunny's.
    loaded->OnStart();
    EXPECT_FALSE(loaded->active);
    EXPECT_TRUE(loaded->goUp);
    EXPECT_EQ(loaded->reach, WorldObject::kReach);
    EXPECT_EQ(loaded->counter, 0);

    // The bunny's part of the record is checked inside the hole bunny's too.
    bunny->duration = -1;
    // A negative duration makes the read fail as a whole: no object comes back, not one with the
    // value mended.
    EXPECT_FALSE(ReadBack(Record(*bunny)));
}

} // namespace GBunnyClassTestFile
