// The monkey: hidden until the character passes x = 450, it drops onto its branch, fades
// in, throws one projectile per attack (named by the game's logo counter), is stunned by a
// charge into its tree, falls and dies at the second knock, and is eaten for 50 food and
// power level 3; left of x = 400 it hides and forgets.
#include "tests/game/StageWorldTestSupport.h"
#include "tests/game/FirstVersionRecord.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/GameRandom.h"
#include "framework/StateFields.h"
#include "game/world/MonkeyClass.h"
#include "game/world/MonkeyProjectile.h"
#include "game/world/WorldObject.h"

#include <limits>
#include <string>

namespace MonkeyClassTestFile {

using namespace StageWorldTest;

namespace {

// Drives one monkey through its state machine in a small staged world and checks what each state
// does to its opacity, height, collisions, knocks and throws. SetUp leaves the character at x = 0,
// so a test starts from the idle state; Appear, Charge and Retreat then move the character, and
// the monkey answers as the world is stepped. The character's place and walkForce are the inputs,
// while the monkey's counts and the game's logoPhase show the result. The closing tests pass the
// monkey through records and copies, and check which field values make a record unreadable.
constexpr float kMonkeyX = 1000.0f;
// The monkey is added at y = 115 and comes to rest about 8 above this line, near 68, so its drop
// is some 47 long.
constexpr float kBranchY = 60.0f;

class MonkeyTest : public StageWorld {
protected:
    // The character must be left of 450 before the closing Step, or the monkey would leave IDLE
    // during the set-up. The spear and the projectile template are parked in far corners so that
    // they touch nothing.
    void SetUp() override {
        StageWorld::SetUp();
        MakeStageCharacter(0.0f, -100.0f);
        MakeStageSpear(2500.0f, 2500.0f);
        Shape shape;
        // The tests wait for frames 5 and 6, and STUN answers a knock at frame 9, so the
        // animations need at least ten frames.
        shape.frames = 12;
        Add<MonkeyProjectile>("rfruit", -2800.0f, 2800.0f, shape);
        monkey = Add<MonkeyClass>("monkey0", kMonkeyX, 115.0f, shape);
        // The branch holds what collides with collision Z 1; the ground everything.
        World().AddStaticSegment(Math::Point2D(kMonkeyX - 100.0f, kBranchY), Math::Point2D(kMonkeyX + 100.0f, kBranchY),
                                 MonkeyClass::kCharacterZ, MonkeyClass::kGroundLine);
        // Catches the knocked-down monkey 310 below its branch; the knock test's check for a
        // height under -200 relies on it.
        AddLine(kMonkeyX - 400.0f, -250.0f, kMonkeyX + 400.0f, -250.0f, 0);
        Step();
    }
    std::int32_t State() const { return monkey->atkSM->GetCurrentIndex(); }
    // The character passes x = 450 and the monkey waits on its branch, fully faded in.
    void Appear() {
        PlaceCharacter(500.0f, -100.0f, false);
        // A failed ASSERT leaves only this helper, not the test that called it. The limit of 200
        // leaves room for the fade, which is complete at the 101st START update.
        ASSERT_GT(StepUntil([&] { return monkey->GetOpacity() >= 1.0f; }, 200), 0);
    }
    // A charge (or a walk) against the tree: the trunk, a line of user id 4, stands at
    // x = 700; Retreat steps back from it.
    void Charge(std::int32_t walkForce) {
        // The trunk is added once and stays for the rest of the test; without the flag a second
        // Charge would lay another line over it.
        if (!treePlaced) AddLine(670.0f, -100.0f, 730.0f, -100.0f, MonkeyClass::kTreeLine);
        treePlaced = true;
        // Set before the move, so that the first contact is already made at this force: 480 counts
        // as a knock, 240 does not.
        stageCharacter->walkForce = walkForce;
        StepInto(700.0f, -100.0f);
    }
    void Retreat() {
        stageCharacter->walkForce = 240;
        // 500 is clear of the trunk, which starts at 670, yet still right of 400, so the monkey
        // neither hides nor forgets its knocks.
        StepInto(500.0f, -100.0f);
    }
    bool treePlaced = false;
    MonkeyClass* monkey = nullptr;
};

} // namespace

// Walks the character over the threshold in half-pixel terms, then counts frames through START, so
// a change in the fade or in the length of START shows up as a failure on an exact step.
TEST_F(MonkeyTest, HiddenAtTheStartUntilTheCharacterIsPast450ThenDropsOntoItsBranch) {
    EXPECT_EQ(State(), MonkeyClass::kIdle);
    EXPECT_DOUBLE_EQ(monkey->GetPositionY(), 115.0);
    EXPECT_FLOAT_EQ(monkey->GetOpacity(), 0.0f);
    EXPECT_EQ(monkey->GetCurrentAnimationIndex(), MonkeyClass::kThrowAnimation);
    EXPECT_EQ(monkey->GetCurrentFrameIndex(), 0);
    PlaceCharacter(450.0f, -100.0f, false);
    Step(3);
    EXPECT_EQ(State(), MonkeyClass::kIdle) << "450 exactly is not past";
    PlaceCharacter(450.5f, -100.0f, false);
    Step();
    EXPECT_EQ(State(), MonkeyClass::kStart);
    // The opacity reaches 1.0 at the 101st START update; ATK begins in START's 182nd frame.
    Step(99);
    EXPECT_LT(monkey->GetOpacity(), 1.0f);
    Step();
    EXPECT_GE(monkey->GetOpacity(), 1.0f);
    // The step that entered START is its first frame: 1 + 99 + 1 + 80 = 181 frames, all in START,
    // and the next one is the 182nd, where ATK begins.
    Step(80);
    EXPECT_EQ(State(), MonkeyClass::kStart);
    Step();
    EXPECT_EQ(State(), MonkeyClass::kAttack);
    EXPECT_NEAR(monkey->GetPositionY(), kBranchY + 8.0, 2.0) << "resting on its branch";
    Math::Vector2D velocity;
    monkey->GetVelocity(velocity);
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
}

TEST_F(MonkeyTest, EveryAttackThrowsOneProjectileNamedByTheLogoCounterWhichIdleResets) {
    Appear();
    const int first = StepUntil([&] { return !Numbered(MonkeyClass::kProjectilePrefix).empty(); }, 400);
    ASSERT_GT(first, 0);
    auto thrown = Numbered(MonkeyClass::kProjectilePrefix);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0]->GetName(), Core::String("rfruitCopy0"));
    // logoPhase holds the number of the next throw: the copy took 0 for its name and the count
    // then went up to 1.
    EXPECT_EQ(Game().logoPhase, 1);
    EXPECT_EQ(monkey->GetCurrentFrameIndex(), 6);
    EXPECT_LE(thrown[0]->GetLifeTime(), 10.0f);
    EXPECT_FALSE(thrown[0]->GetCollisionObject()->GetCanCollid(MonkeyClass::kCharacterZ));
    EXPECT_FALSE(thrown[0]->GetCollisionObject()->GetCanCollid(MonkeyClass::kSpearZ));
    // Frame 6 shows for several frames; still one projectile.
    Step(5);
    EXPECT_EQ(Numbered(MonkeyClass::kProjectilePrefix).size(), 1u);
    // Attacks come 81 to 141 frames apart, so 200 steps cover even the longest wait for the second
    // throw.
    ASSERT_GT(StepUntil([&] { return Numbered(MonkeyClass::kProjectilePrefix).size() == 2; }, 200), 0);
    EXPECT_EQ(Numbered(MonkeyClass::kProjectilePrefix).back()->GetName(), Core::String("rfruitCopy1"));

    PlaceCharacter(399.5f, -100.0f, false);
    Step();
    EXPECT_EQ(State(), MonkeyClass::kIdle);
    // With the count back at 0, the next volley starts from the name rfruitCopy0 again.
    EXPECT_EQ(Game().logoPhase, 0);
    EXPECT_FLOAT_EQ(monkey->GetOpacity(), 0.0f);
}

// Rehearses the random draws by hand, sets the same seed again and lets Throw repeat them. The
// order is the rule being checked: a draw added, dropped or moved shifts each value after it.
TEST_F(MonkeyTest, AThrowDrawsKindFrameRotationScalesSpinAimAndSpeedInThatOrder) {
    PlaceCharacter(1300.0f, -100.0f, false);
    // Puts the monkey at (1000, 60) with the character at (1300, -100), which gives the aim vector
    // (300, -160) used below and the projectile height 60 - 50 = 10.
    monkey->SetPositionXY(kMonkeyX, 60.0f);
    // Copying the template draws for its scene node first, as the throw's copy does.
    Kelvane::SetRandomSeed(5);
    // The name "scratch" keeps this rehearsal copy out of the projectiles counted below.
    ASSERT_NE(WorldObject::CloneTemplate("rfruit", "scratch", nullptr), nullptr);
    const int kind = Kelvane::RandomInteger(1);
    const int frame = Kelvane::RandomInteger(3);
    const int rotation = Kelvane::RandomInteger(360);
    const int scaleY = Kelvane::RandomInteger(30);
    const int scaleX = Kelvane::RandomInteger(30);
    const int spin = Kelvane::RandomInteger(720) - 360;
    const int aim = Kelvane::RandomInteger(64) - 32;
    const int speed = Kelvane::RandomInteger(12) + 20;
    Kelvane::SetRandomSeed(5);
    // Called directly and followed by no step, so the values are read before the world can move or
    // turn the projectile.
    monkey->Throw();
    const auto thrown = Numbered(MonkeyClass::kProjectilePrefix);
    ASSERT_EQ(thrown.size(), 1u);
    auto& projectile = static_cast<MonkeyProjectile&>(*thrown[0]);
    EXPECT_EQ(projectile.GetCurrentAnimationIndex(), kind);
    EXPECT_EQ(projectile.GetCurrentFrameIndex(), frame);
    EXPECT_FLOAT_EQ(projectile.GetRotationAngle(), static_cast<float>(rotation));
    // Each scale is 0.7 plus hundredths: a draw of 15 gives 0.85.
    EXPECT_FLOAT_EQ(projectile.GetScaleY(), 0.7f + static_cast<float>(scaleY) / 100.0f);
    EXPECT_FLOAT_EQ(projectile.GetScaleX(), 0.7f + static_cast<float>(scaleX) / 100.0f);
    float angular = 0.0f;
    projectile.GetAngularVelocity(angular);
    EXPECT_NEAR(angular, static_cast<float>(spin), 1e-2f);
    EXPECT_DOUBLE_EQ(projectile.GetPositionY(), 10.0) << "50 below the monkey";
    Math::Vector2D velocity;
    projectile.GetVelocity(velocity);
    EXPECT_NEAR(velocity.GetLength(), static_cast<float>(speed), 1e-3f);
    // The aim draw shifts only the horizontal part. With a draw of 0 the vector (300, -160) is 340
    // long, and the direction is about (0.882, -0.471).
    Math::Vector2D direction(300.0f + static_cast<float>(aim), -160.0f);
    direction.Normalize();
    EXPECT_NEAR(velocity.x / velocity.GetLength(), direction.x, 1e-4f);
    EXPECT_NEAR(velocity.y / velocity.GetLength(), direction.y, 1e-4f);
}

// Takes one monkey through its whole downfall: a charge too early, a walk, a first knock, a second
// knock, the fall and the meal. Each part relies on the state the one before it left, so they
// cannot be reordered.
TEST_F(MonkeyTest, KnocksCountOnlyWhenChargingAndFullyThereTheSecondBringsItDown) {
    PlaceCharacter(500.0f, -100.0f, false);
    // 20 frames are far short of the 101 that the fade takes, so the charge meets a monkey that is
    // only partly visible.
    Step(20);
    Charge(480);
    Step(3);
    EXPECT_EQ(monkey->hits, 0) << "still fading in";
    Retreat();
    Appear();
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kDelay; }, 400), 0);
    Charge(240);
    Step(3);
    EXPECT_EQ(monkey->hits, 0) << "a walk is no knock";

    // The character already stands at the trunk from the walk, so raising the force alone turns
    // the contact into a knock.
    stageCharacter->walkForce = 480;
    // Switched off by hand so that the check at frame 5 can see STUN switch it on again.
    stageCharacter->controlsEnabled = false;
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kStun; }, 5), 0);
    EXPECT_EQ(monkey->hits, 1);
    Step();
    EXPECT_EQ(monkey->hits, 1) << "STUN answers it at frame 9 only";
    EXPECT_EQ(monkey->GetCurrentAnimationIndex(), MonkeyClass::kKnockAnimation);
    // Back to a walk before frame 9 answers the first knock; a charge still pressing on the trunk
    // then would be counted as the second.
    stageCharacter->walkForce = 240;
    ASSERT_GT(StepUntil([&] { return monkey->GetCurrentFrameIndex() == 5; }, 100), 0);
    Step();
    EXPECT_TRUE(stageCharacter->controlsEnabled) << "given back at frame 5";
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kAttack; }, 100), 0);
    EXPECT_EQ(monkey->hitsHandled, 1);
    EXPECT_EQ(monkey->GetPositionY() > 0.0, true) << "one knock leaves it on its branch";

    stageCharacter->walkForce = 480;
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kStun; }, 5), 0);
    stageCharacter->walkForce = 240;
    EXPECT_EQ(monkey->hits, 2);
    // A result of 0 passes here, unlike in the waits around it; only a monkey that has not changed
    // its collision Z within 10 steps fails.
    ASSERT_GE(StepUntil([&] { return monkey->GetCollisionObject()->GetZCollision() == MonkeyClass::kFallingZ; }, 10), 0);
    EXPECT_FALSE(monkey->GetCollisionObject()->GetCanCollid(MonkeyClass::kCharacterZ));
    const std::vector<std::int32_t> oneGravity = CritterTest::ForceKinds(*monkey);
    // The drop in START already put a pull on the monkey. The fall must not add a second one, or
    // it would come down under twice the gravity.
    EXPECT_EQ(oneGravity.size(), 1u) << "exactly one pull";
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kDead; }, 600), 0);
    EXPECT_LT(monkey->GetPositionY(), -200.0);
    ASSERT_GT(StepUntil([&] { return monkey->GetCurrentAnimationIndex() == MonkeyClass::kBodyAnimation; }, 200), 0);

    // Eaten where it lies, from the side the character faces.
    const float before = Game().food;
    // Starts from 0, so the 3 found after the meal can only have come from eating.
    stageCharacter->powerLevel = 0;
    // The character stands 40 to the left of the body and faces left, so the body lies behind it
    // and outside its eating window.
    PlaceCharacter(static_cast<float>(monkey->GetPositionX()) - 40.0f, static_cast<float>(monkey->GetPositionY()), true);
    SquatStage(true);
    Step();
    EXPECT_FALSE(monkey->IsDestroyRequested()) << "a flipped character's window starts 10 px left";
    // Now the body lies 50 to the left, on the side the character faces and past the 10 px where
    // the window starts.
    PlaceCharacter(static_cast<float>(monkey->GetPositionX()) + 50.0f, static_cast<float>(monkey->GetPositionY()), true);
    Step();
    EXPECT_TRUE(monkey->IsDestroyRequested());
    EXPECT_FLOAT_EQ(Game().food - before, 50.0f);
    EXPECT_EQ(stageCharacter->powerLevel, 3);
    EXPECT_TRUE(stageCharacter->ate);
}

// Charge leaves the character pressed on the trunk at 480, so the contact goes on. In START the
// first knock is answered at once, which frees the update to count another, and the monkey reaches
// the fatal two without a STUN in between.
TEST_F(MonkeyTest, ALongChargeDuringStartBringsItDownAtOnce) {
    Appear();
    ASSERT_EQ(State(), MonkeyClass::kStart);
    Charge(480);
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kStun; }, 5), 0);
    EXPECT_EQ(monkey->hits, 2) << "START answers the first knock and the update counts the second";
}

TEST_F(MonkeyTest, LeftOf400ItHidesFromEveryLivingStateButStaysDead) {
    const std::int32_t states[] = {MonkeyClass::kStart, MonkeyClass::kDelay, MonkeyClass::kStun, MonkeyClass::kAttack};
    for (std::int32_t state : states) {
        SCOPED_TRACE(state);
        // Each turn ends in IDLE, so the character has to go past 450 again to bring the monkey
        // out before the next state is requested.
        PlaceCharacter(500.0f, -100.0f, false);
        Step();
        // The request is taken up by the following Step, not by this call.
        monkey->atkSM->RequestState(state);
        Step();
        ASSERT_EQ(State(), state);
        PlaceCharacter(400.0f, -100.0f, false);
        Step();
        EXPECT_EQ(State(), state) << "400 exactly is not left";
        PlaceCharacter(399.5f, -100.0f, false);
        Step();
        EXPECT_EQ(State(), MonkeyClass::kIdle);
        // Back at its branch height; the drop's pull is still on it.
        EXPECT_NEAR(monkey->GetPositionY(), 115.0, 10.0);
        EXPECT_FLOAT_EQ(monkey->GetOpacity(), 0.0f);
        EXPECT_EQ(monkey->hits, 0);
    }
    // The character is still at 399.5 from the last turn, so a monkey that stays in DEAD here
    // shows that this state ignores the limit.
    monkey->atkSM->RequestState(MonkeyClass::kDead);
    Step();
    Step(3);
    EXPECT_EQ(State(), MonkeyClass::kDead);
}

TEST_F(MonkeyTest, StartReturnsALyingSpearLeftOf400) {
    stageSpear->SetOldPositionXY(-300.0f, -50.0f);
    // Neither in hand nor flying makes it a lying spear, and x = -300 is well left of 400.
    stageSpear->inHand = false;
    stageSpear->flying = false;
    PlaceCharacter(500.0f, -100.0f, false);
    Step();
    EXPECT_NE(stageSpear->GetPositionX(), -300.0) << "put back at its respawn place";
}

// Compares velocities around a pause: the velocity is saved and given back, the force is not. The
// projectile differs here, as it gets its gravity back.
TEST_F(MonkeyTest, APauseFreezesItAndTakesTheDropsPullForGood) {
    PlaceCharacter(500.0f, -100.0f, false);
    Step(3);
    ASSERT_EQ(State(), MonkeyClass::kStart);
    Math::Vector2D before;
    monkey->GetVelocity(before);
    const float opacity = monkey->GetOpacity();
    Game().pause = true;
    Step(5);
    EXPECT_FLOAT_EQ(monkey->GetOpacity(), opacity) << "the machine stands";
    EXPECT_FALSE(monkey->IsPlaying());
    EXPECT_TRUE(CritterTest::ForceKinds(*monkey).empty());
    Game().pause = false;
    Step();
    Math::Vector2D after;
    monkey->GetVelocity(after);
    EXPECT_LT(after.y, 0.0f) << "it goes on with the velocity it had";
    EXPECT_TRUE(CritterTest::ForceKinds(*monkey).empty()) << "without gravity";
    Step(5);
    Math::Vector2D later;
    monkey->GetVelocity(later);
    // An equal speed five frames later is the proof that nothing pulls any more; the monkey must
    // still be in the air above its branch for this to hold.
    EXPECT_FLOAT_EQ(later.y, after.y);
}

TEST_F(MonkeyTest, SaveLoadAndCloneKeepTheMachineMidAttack) {
    Appear();
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kAttack; }, 400), 0);
    // `back` owns the object that was read, and `loaded` only points into it, so `back` has to
    // outlive the checks.
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*monkey));
    auto* loaded = dynamic_cast<MonkeyClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->atkSM->GetCurrentIndex(), MonkeyClass::kAttack);
    // The machine must belong to the new monkey; one still tied to the old owner would drive the
    // wrong object.
    EXPECT_EQ(loaded->atkSM->GetOwner(), loaded);
    const Core::SmartPointer<Core::Object> copy(monkey->Clone());
    auto* clone = dynamic_cast<MonkeyClass*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->atkSM->GetCurrentIndex(), MonkeyClass::kAttack);
    EXPECT_EQ(clone->atkSM->GetOwner(), clone);
}

TEST_F(MonkeyTest, ARecordTakenMidAttackKeepsItsCountsAndTheLoadLetsItMeetTheCharacter) {
    Appear();
    ASSERT_GT(StepUntil([&] { return State() == MonkeyClass::kAttack; }, 400), 0);
    // Lets the state's frame counter pass 2, so that a record which lost it could not go unnoticed
    // behind a start value.
    Step(3);
    // What START's entry gave, lost as a load that kept the machine but not this would,
    // and rebuilt: the attacking monkey meets the character.
    Collision2D::DynamicObject* collision = monkey->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    collision->SetCanCollid(MonkeyClass::kCharacterZ, false);
    monkey->RebuildAfterLoad();
    EXPECT_TRUE(collision->GetCanCollid(MonkeyClass::kCharacterZ));

    // Knocked once and answered, with a wait of its own drawn: not the start values.
    monkey->hits = 1;
    monkey->hitsHandled = 1;
    monkey->attackDelay = 42;
    monkey->savedVelocity = Math::Vector2D(0.5f, -2.0f);
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*monkey));
    auto* loaded = dynamic_cast<MonkeyClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->atkSM->GetCurrentIndex(), MonkeyClass::kAttack);
    // Comparing with the live monkey works because no step runs between the record and this check.
    EXPECT_EQ(loaded->counter, monkey->counter);
    EXPECT_GT(loaded->counter, 2);
    EXPECT_EQ(loaded->hits, 1);
    EXPECT_EQ(loaded->hitsHandled, 1);
    EXPECT_EQ(loaded->attackDelay, 42);
    EXPECT_EQ(loaded->thrown, monkey->thrown);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.x, 0.5f);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.y, -2.0f);
}

TEST_F(MonkeyTest, ALoadLeavesTheCollisionOfAHiddenMonkeyAsItWas) {
    // IDLE follows any state, the fall's too: what came before it stays.
    Collision2D::DynamicObject* collision = monkey->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    ASSERT_EQ(State(), MonkeyClass::kIdle);
    // Both values are tried, since a rebuild that always wrote the same one would pass with that
    // one alone.
    for (bool meets : {false, true}) {
        collision->SetCanCollid(MonkeyClass::kCharacterZ, meets);
        monkey->RebuildAfterLoad();
        EXPECT_EQ(collision->GetCanCollid(MonkeyClass::kCharacterZ), meets);
    }
}

TEST_F(MonkeyTest, ARecordOfAnEarlierBuildReadsAndOneWithCountsPlayNeverGivesIsRefused) {
    // A monkey in no layer, so that its record holds no other object.
    Core::SmartPointer<MonkeyClass> lone(new MonkeyClass());
    // Values other than the constructor's, so the zeros read back from the earlier layout cannot
    // have come from this monkey.
    lone->hits = 1;
    lone->attackDelay = 42;
    const std::vector<std::uint8_t> record = Record(*lone);
    // An earlier build's record ends with AtkSM: it reads, its counts at the constructor's.
    bool wholeRecord = false;
    const Core::SmartPointer<Core::Object> earlier =
        FirstVersion::Read(Record(*lone, 1), FirstVersion::FieldsSize(static_cast<MonkeyFields&>(*lone)), &wholeRecord);
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(wholeRecord);
    auto* read = dynamic_cast<MonkeyClass*>(earlier.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->hits, 0);
    EXPECT_EQ(read->attackDelay, 0);

    struct Case {
        const char* what;
        std::int32_t counter, hits, hitsHandled, attackDelay;
        float vx;
        bool reads;
    };
    // Ordinary range comparisons are false for NaN, so a limit check alone may let it through; it
    // needs a case of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows mark the limits: counter at least 0, 0 <= hitsHandled <= hits, a wait of 0 to 60
    // and a velocity that is a number. The row with -2 and -3 keeps the two knock counts in order,
    // so only a check of their sign can refuse it. The waits 60 and 61 sit on either side of the
    // upper limit.
    const Case cases[] = {
        {"playable", 10, 2, 1, 60, 0.0f, true},
        {"a negative frame count", -1, 0, 0, 0, 0.0f, false},
        {"more knocks answered than received", 0, 1, 2, 0, 0.0f, false},
        {"negative knocks", 0, -2, -3, 0, 0.0f, false},
        {"a wait beyond its draw", 0, 0, 0, 61, 0.0f, false},
        {"a negative wait", 0, 0, 0, -1, 0.0f, false},
        {"a velocity that is no number", 0, 0, 0, 0, nan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One monkey serves all rows, so each field is written again on every turn; otherwise a
        // bad value would carry over into the next row.
        lone->counter = c.counter;
        lone->hits = c.hits;
        lone->hitsHandled = c.hitsHandled;
        lone->attackDelay = c.attackDelay;
        lone->savedVelocity = Math::Vector2D(c.vx, 0.0f);
        // A refused record gives a null pointer.
        EXPECT_EQ(ReadBack(Record(*lone)).Get() != nullptr, c.reads);
    }
}

} // namespace MonkeyClassTestFile
