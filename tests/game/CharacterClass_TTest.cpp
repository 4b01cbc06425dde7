// The tutorial character on its stage: waking with W only, walking on past a finished
// level, its own machines (in the CharacterClass part's places), the goal
// that needs the pineapple's collision Z 10, the slide jump, death and its respawn point,
// the power pop without a transformation, and hunger through the tutorial's level class.
#include "tests/game/TutorialTestSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/FindObject.h"
#include "game/world/BBQFruitClass_T.h"

namespace CharacterClass_TTestFile {

using namespace TutorialTest;

namespace {

using C = CharacterClass_T;
using A = CharacterClass_T::AnimState;

// Fixture shared by the tests below. They drive the character with keys and steps, and read its
// own machines through OwnAnimationState and OwnGameState.
class TutorialCharacterTest : public TutorialStage {
public:
    // Clears the velocity along with the move, so a case starts from rest and no leftover walk or
    // fall carries the character away from the chosen point.
    void Teleport(float x, float y) {
        Tutorial().SetOldPositionXY(x, y);
        Tutorial().SetVelocity(Math::Vector2D(0.0f, 0.0f));
    }
    // Both halves are needed, since a playing animation can also pass through frame 0. This reads
    // the sprite and not the asleep flag, so the tests check the flag separately.
    bool LyingAsleep() { return Tutorial().GetCurrentFrameIndex() == 0 && !Tutorial().IsPlaying(); }
};

} // namespace

TEST_F(TutorialCharacterTest, OnlyWWakesItAndAFinishedLevelDoesNotHoldItBack) {
    StartTutorial();
    // The keys are tried only once the animation has come to rest. Before that, LyingAsleep would
    // be false whatever the key did.
    ASSERT_GE(StepUntil([&] { return LyingAsleep(); }, 200), 0);
    EXPECT_TRUE(Tutorial().asleep);
    for (int key : {C::kActionKey, C::kRightKey, C::kSquatKey}) {
        SCOPED_TRACE(key);
        Tap(key);
        // Twenty steps give a key that was wrongly accepted time to show up as a new state or a
        // running animation.
        Step(20);
        EXPECT_EQ(OwnAnimationState(), A::kAwaken);
        EXPECT_TRUE(LyingAsleep());
    }
    Tap(C::kJumpKey);
    ASSERT_GE(StepUntilOwnState(A::kStand, 200), 0);
    EXPECT_FALSE(Tutorial().asleep);

    // Walking is not held back by a finished level, as the stage character's is.
    Tutorial().levelFinished = true;
    const float x = Tutorial().GetPositionX();
    Hold(C::kRightKey);
    Step(30);
    Release(C::kRightKey);
    EXPECT_GT(Tutorial().GetPositionX(), x + 20.0f);

    // Z puts it to sleep again.
    Step(20);
    Tap(C::kSleepKey);
    // The flag has to be set within one step of the key, while the machine may take up to 60 more
    // to reach kAwaken.
    Step();
    EXPECT_TRUE(Tutorial().asleep);
    ASSERT_GE(StepUntilOwnState(A::kAwaken, 60), 0);
}

TEST_F(TutorialCharacterTest, ItsRecordKeepsTheBasePlacesAndItsOwnThreeMachines) {
    StartTutorial();
    WakeTutorial();
    Hold(C::kRightKey);
    Step(10);
    Release(C::kRightKey);
    Hold(C::kSquatKey);
    Step(3);
    ASSERT_EQ(OwnAnimationState(), A::kSquat);

    // Saved mid-squat: the CharacterClass part with the places of that class's machines
    // as built, then the own three machines.
    Core::MemoryFile saved;
    // Written while the state is kSquat, which differs from the kStand that the character is in
    // when the record is read back.
    Tutorial().Save(saved);
    const std::string basePart = CharacterTest::VariantBasePart(Tutorial());
    Core::MemoryFile own;
    // The order platform, animation, game is part of the record: the comparison is byte for byte,
    // so swapping two machines in Save would fail here.
    Tutorial().PlatformSM->Save(own);
    Tutorial().AnimationSM->Save(own);
    Tutorial().GameSM->Save(own);
    // The size is passed explicitly because the record is binary and a zero byte would otherwise
    // end the string early.
    const std::string record(reinterpret_cast<const char*>(saved.GetData()), saved.GetSize());
    EXPECT_EQ(record, basePart + std::string(reinterpret_cast<const char*>(own.GetData()), own.GetSize()));

    Release(C::kSquatKey);
    // The squat is left before loading. If the character were still squatting, the kSquat check
    // below would pass even if Load restored nothing.
    ASSERT_GE(StepUntilOwnState(A::kStand, 30), 0);
    Core::MemoryFile in(saved.GetData(), saved.GetSize());
    Tutorial().Load(in);
    EXPECT_FALSE(in.HasFailed());
    // Load must use up exactly what Save wrote. A leftover would mean that the two disagree about
    // the layout.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(OwnAnimationState(), A::kSquat);

    // A copy carries the three, each owned by the copy, and is a tutorial character.
    Core::SmartPointer<C> copy(dynamic_cast<C*>(Tutorial().Clone()));
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_STREQ(copy->GetClassName(), "CharacterClass_T");
    EXPECT_EQ(copy->AnimationSM->GetCurrentIndex(), A::kSquat);
    // A cloned machine that kept the original as its owner would act on the wrong character.
    for (C::Machine* machine : {copy->PlatformSM.Get(), copy->AnimationSM.Get(), copy->GameSM.Get()})
        EXPECT_EQ(machine->GetOwner(), copy.Get());
    // No step has run since the load, so the copy's machines must still give the same bytes as
    // those saved in the middle of the squat.
    Core::MemoryFile copiedOwn;
    copy->PlatformSM->Save(copiedOwn);
    copy->AnimationSM->Save(copiedOwn);
    copy->GameSM->Save(copiedOwn);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copiedOwn.GetData()), copiedOwn.GetSize()),
              std::string(reinterpret_cast<const char*>(own.GetData()), own.GetSize()));
}

TEST_F(TutorialCharacterTest, TheGoalWinsOnlyOnceThePineappleGaveCollisionZTen) {
    CharacterTest::StageContents contents;
    // The goal stands to the right at x 150 and the pineapple lies to the left at x -100, so the
    // first walk reaches the goal without passing the fruit.
    contents.extra = [](Kelvane::Layer& layer) {
        layer.AddStaticSegment(Math::Point2D(150.0f, kFloorY), Math::Point2D(150.0f, kFloorY + 300.0f), 0,
                               C::kGoalSegment);
        auto* pineapple = new BBQFruitClass_T();
        pineapple->SetName("apple1");
        pineapple->SetPositionXY(-100.0f, kFloorY + kHalfHeight);
        layer.AddGameObject(pineapple);
    };
    StartTutorial(contents);
    Collision2D::DynamicObject& collision = *Tutorial().GetCollisionObject();
    EXPECT_FALSE(collision.GetCanCollid(C::kGoalZ)) << "the goal's objects are out of reach at the start";
    WakeTutorial();

    Hold(C::kRightKey);
    // Contact is confirmed before the 60 steps of pushing. Otherwise the missing win could just
    // mean that the character had not arrived.
    ASSERT_GE(StepUntil([&] { return Tutorial().GetCollisionData().IsCollidedWithLineSegment(C::kGoalSegment); }, 120),
              0);
    Step(60);
    Release(C::kRightKey);
    EXPECT_EQ(OwnGameState(), C::GameState::kPlay) << "no win without the pineapple";
    EXPECT_TRUE(Tutorial().controlsEnabled) << "on the ground the goal leaves the controls";

    // Back to the pineapple, eaten squatting: 30 food and collision Z 10.
    Hold(C::kLeftKey);
    // Stops within about 5 units of the pineapple, and the ten steps after the release let the
    // walk end before the squat.
    ASSERT_GE(StepUntil([&] { return Tutorial().GetPositionX() < -95.0f; }, 300), 0);
    Release(C::kLeftKey);
    Step(10);
    Game().food = 50.0f;  // well below a full bar, which would cut the meal back
    const float food = Game().food;
    Hold(C::kSquatKey);
    ASSERT_GE(StepUntilOwnState(A::kEat, 30), 0);
    Release(C::kSquatKey);
    // Hunger keeps taking 0.01 a step until the meal starts, hence the tolerance: from 50 the bar
    // must read between 79.9 and 80.1, which leaves room for about ten steps.
    EXPECT_NEAR(Game().food, food + 30.0f, 0.1f);
    EXPECT_EQ(collision.GetZCollision(), C::kGoalZ);
    ASSERT_GE(StepUntilOwnState(A::kStand, 120), 0);

    Hold(C::kRightKey);
    ASSERT_GE(StepUntil([&] { return OwnGameState() == C::GameState::kWin; }, 300), 0);
    Release(C::kRightKey);
    EXPECT_TRUE(Tutorial().won);
    // Winning and finishing are separate moments: won is already set on entering kWin, while
    // levelFinished may follow up to 400 steps later.
    ASSERT_GE(StepUntil([&] { return Tutorial().levelFinished; }, 400), 0);
}

TEST_F(TutorialCharacterTest, HangingAgainstTheGoalInTheAirHoldsTheControls) {
    CharacterTest::StageContents contents;
    contents.extra = [](Kelvane::Layer& layer) {
        // The line is 600 high so that a character put 300 above the floor still has goal beside
        // it while it falls.
        layer.AddStaticSegment(Math::Point2D(150.0f, kFloorY), Math::Point2D(150.0f, kFloorY + 600.0f), 0,
                               C::kGoalSegment);
    };
    StartTutorial(contents);
    WakeTutorial();
    Teleport(150.0f - 17.0f, kFloorY + 300.0f);
    Hold(C::kRightKey);
    ASSERT_GE(StepUntil([&] { return Tutorial().GetCollisionData().IsCollidedWithLineSegment(C::kGoalSegment); }, 30),
              0);
    // One more step lets the character's update act on the contact that was just found.
    Step();
    EXPECT_FALSE(Tutorial().controlsEnabled);
    Release(C::kRightKey);
    // Landing is what gives the controls back, so the test waits for the ground and not merely for
    // the key's release.
    ASSERT_GE(StepUntil([&] { return !Tutorial().inAir; }, 300), 0);
    Step(2);
    EXPECT_TRUE(Tutorial().controlsEnabled);
}

TEST_F(TutorialCharacterTest, DeadlyLinesAndTheDepthKillAndItComesBackAtItsOwnPoint) {
    struct Case {
        const char* what;
        float x;
        float y;
        int frames;
        bool dies;
    };
    // The depth limit includes -500 itself. The -499 case gets a single step because a longer fall
    // would carry it past the limit. In the last case the character's lower edge starts 20 above
    // the deadly line at y 0, so it needs time to drop.
    const Case cases[] = {
        {"y -500", 0.0f, -500.0f, 1, true},
        {"y -499", 0.0f, -499.0f, 1, false},
        {"deadly line", 1100.0f, kHalfHeight + 20.0f, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterTest::StageContents contents;
        contents.extra = [](Kelvane::Layer& layer) {
            layer.AddStaticSegment(Math::Point2D(1000.0f, 0.0f), Math::Point2D(1200.0f, 0.0f), 0, C::kDeadlySegment);
        };
        StartTutorial(contents);
        WakeTutorial();
        Teleport(c.x, c.y);
        int frames = 0;
        // Stops at the first dead step, so the respawn checks start from the death itself and the
        // message shows how long it took.
        for (; frames < c.frames && !Tutorial().dead; ++frames) Step();
        EXPECT_EQ(Tutorial().dead, c.dies) << frames << " frames";
        if (c.dies) {
            ASSERT_GE(StepUntilOwnState(A::kRespawn, 300), 0);
            EXPECT_NEAR(Tutorial().GetPositionX(), -750.0f, 1.0f);
            // Put there with the fall it died in; it drops on from there.
            EXPECT_LE(Tutorial().GetPositionY(), -101.0f);
            EXPECT_GT(Tutorial().GetPositionY(), -130.0f);
            EXPECT_FALSE(Tutorial().facingLeft);
            EXPECT_TRUE(Tutorial().asleep);
            // It stays hidden during kRespawn and is shown again on reaching kAwaken, still asleep
            // until W is pressed.
            EXPECT_FALSE(Tutorial().GetVisible());
            ASSERT_GE(StepUntilOwnState(A::kAwaken, 30), 0);
            EXPECT_TRUE(Tutorial().GetVisible());
        }
        // Drops this case's stage, so the next one starts with a new character and no death
        // carried over.
        m_Harness.reset();
    }
}

TEST_F(TutorialCharacterTest, ASlideKeepsTheControlsAndTheJumpKeysLaunchOffIt) {
    struct Case {
        const char* what;
        int key;
        bool dead;
    };
    const Case cases[] = {
        {"W", C::kJumpKey, false},
        {"space", C::kActionKey, false},
        {"dead", C::kJumpKey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterTest::StageContents contents;
        contents.extra = [](Kelvane::Layer& layer) {
            // The slope falls 1 for every 2 across: at x 1100 it is at 300 - 100 / 2 = 250, so a
            // character put at y 290 has its centre 40 above the line and drops onto it.
            layer.AddStaticSegment(Math::Point2D(1000.0f, 300.0f), Math::Point2D(1600.0f, 0.0f), 0, C::kSlideSegment);
        };
        StartTutorial(contents);
        WakeTutorial();
        C& character = Tutorial();
        Teleport(1100.0f, 290.0f);
        ASSERT_GE(StepUntil([&] { return character.sliding; }, 120), 0);
        EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kTutorialSlideAnimation);
        EXPECT_TRUE(character.controlsEnabled);
        EXPECT_EQ(character.forceY, -40);
        // Set only once the slide is running, so the dead case differs from the first in this flag
        // alone and shows that the key is then ignored.
        character.dead = c.dead;
        Hold(c.key);
        // Exactly one step, because the launch force is read straight after the key is seen.
        Step();
        Release(c.key);
        if (c.dead) {
            EXPECT_EQ(character.forceY, -40);
            EXPECT_TRUE(character.sliding);
        } else {
            EXPECT_EQ(character.forceY, 3000);
            EXPECT_FALSE(character.sliding);
            EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kJumpAnimation);
            // Down on the floor: the slide is over.
            ASSERT_GE(StepUntil([&] { return !character.inAir; }, 600), 0);
            Step();
            EXPECT_FALSE(character.sliding);
            EXPECT_TRUE(character.controlsEnabled);
        }
        m_Harness.reset();
    }
}

TEST_F(TutorialCharacterTest, APowerChangePopsTheCopyButNothingTransforms) {
    StartTutorial();
    WakeTutorial();
    C& character = Tutorial();
    // Checked beforehand, so that finding the copy later proves the power change made it.
    EXPECT_EQ(Find("pCopy"), nullptr);
    character.powerLevel = 1;
    character.ApplyPowerLevel();
    EXPECT_EQ(character.jumpForce, 2900);
    EXPECT_TRUE(character.controlsEnabled);
    Step();
    EXPECT_NE(Find("pCopy"), nullptr);
    // The controls are checked right after the call and again 31 steps later, so a transformation
    // that began late would be noticed too.
    Step(30);
    EXPECT_TRUE(character.controlsEnabled);
    EXPECT_NE(character.GetCurrentAnimationIndex(), C::kMorphAnimation);
    EXPECT_EQ(OwnAnimationState(), A::kStand);
}

TEST_F(TutorialCharacterTest, HungerRunsOnTheTutorialCharactersFlagsAndKills) {
    StartTutorial();
    WakeTutorial();
    Game().food = 50.0f;
    Step(10);
    // Ten steps at 0.01 each: 50 - 0.1 = 49.9.
    EXPECT_NEAR(Game().food, 49.9f, 1e-3f);

    Tap(C::kSleepKey);
    ASSERT_GE(StepUntilOwnState(A::kAwaken, 60), 0);
    // The reading is taken two steps into the sleep, so a last bite of hunger from falling asleep
    // does not count against the comparison.
    Step(2);
    const float asleep = Game().food;
    Step(30);
    EXPECT_FLOAT_EQ(Game().food, asleep) << "asleep, the tutorial character does not starve";

    ASSERT_GE(StepUntil([&] { return LyingAsleep(); }, 200), 0);
    Tap(C::kJumpKey);
    ASSERT_GE(StepUntilOwnState(A::kStand, 200), 0);
    Step();  // the clock starts again in the frame after the wake-up
    // A step takes only 0.01, so starvation has to strike at about 0.99 and does not wait for the
    // bar to reach 0.
    Game().food = 1.0f;
    Step();
    EXPECT_TRUE(Tutorial().dead);
    ASSERT_GE(StepUntilOwnState(A::kDead, 5), 0);
    // Deaths by line or depth lead on to kRespawn, but this one must stay in kDead.
    Step(120);
    EXPECT_EQ(OwnAnimationState(), A::kDead) << "starved, there is no respawn";
}

} // namespace CharacterClass_TTestFile
