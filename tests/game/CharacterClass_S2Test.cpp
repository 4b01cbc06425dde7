// The last stage's character in its running level: it wakes only to W, dies on line 9 at
// every power level and by falling only without the golden bird's power, has its fall
// capped, its bounds and its jump off the cliff, a damped push at walls and the hover;
// the ending (credits, walls, fade, closing scene, the game's food); the hunger of its
// level class; and its own machines in the base's places, on the one copy of the fields.
#include "tests/game/Stage2LevelSupport.h"
#include "tests/game/CharacterTestSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/StateFields.h"
#include "game/app/MyGame.h"

#include <string>

namespace CharacterClass_S2TestFile {

using namespace Stage2Test;

namespace {

using C = CharacterClass_S2;

class CharacterS2Test : public Stage2Level {};

TEST_F(CharacterS2Test, ItStartsAsleepAtPowerThreeAndOnlyWWakesIt) {
    StartStage();
    EXPECT_EQ(Character().powerLevel, 3);
    EXPECT_TRUE(Character().asleep);
    EXPECT_FALSE(Character().won);
    EXPECT_EQ(AnimationState(), C::kAwaken_S2);
    const Collision2D::DynamicObject* collision = Character().GetCollisionObject();
    EXPECT_FALSE(collision->GetCanCollid(10));
    EXPECT_TRUE(collision->GetCanCollid(1));
    EXPECT_TRUE(collision->GetCanCollid(5));
    EXPECT_FALSE(collision->GetCanCollid(3));
    ASSERT_GE(FrameUntil([&] { return Character().GetCurrentFrameIndex() == 0 && !Character().IsPlaying(); }, 300), 0);
    for (int key : {C::kRightKey, C::kLeftKey, C::kActionKey, C::kSquatKey}) {
        Tap(key);
        Frame(3);
        EXPECT_FALSE(Character().IsPlaying()) << "key " << key;
        EXPECT_TRUE(Character().asleep);
    }
    // Hunger waits while the character sleeps (its first frame took 0.01 before it saw
    // the sleeper).
    const float food = Game().food;
    EXPECT_NEAR(food, 99.99f, 1e-4f);
    Frame(30);
    EXPECT_FLOAT_EQ(Game().food, food);
    EXPECT_FALSE(StageLevel().hungerRunning);
    Tap(C::kJumpKey);
    ASSERT_GE(FrameUntil([&] { return AnimationState() == C::kStand_S2; }, 300), 0);
    Frame();
    EXPECT_FALSE(Character().asleep);
    Frame(10);
    EXPECT_TRUE(StageLevel().hungerRunning);
    EXPECT_LT(Game().food, food - 0.05f);
}

TEST_F(CharacterS2Test, LineNineKillsAtEveryPowerLevelTheFallOnlyBelowPowerFour) {
    struct Case {
        const char* what;
        std::int32_t power;
        bool lineNine;
        float y;
        bool dies;
    };
    const Case cases[] = {
        {"line 9 at power 3", 3, true, 0.0f, true},
        {"line 9 at power 4", 4, true, 0.0f, true},
        {"below -500 at power 3", 3, false, -520.0f, true},
        {"below -500 at power 4", 4, false, -520.0f, false},
        {"line 3 at power 4", 4, false, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartStage([&](WorldTest::Stage& stage) {
            const std::uint32_t id = c.lineNine ? C::kAlwaysDeadlySegment : C::kDeadlySegment;
            if (c.y == 0.0f) stage.AddLine(Math::Point2D(1000.0f, -250.0f), Math::Point2D(1300.0f, -250.0f), id);
        });
        WakeUp();
        Character().powerLevel = c.power;
        PutCharacter(1100.0f, c.y == 0.0f ? -200.0f : c.y);
        const int frames = FrameUntil([&] { return Character().dead; }, 90);
        EXPECT_EQ(frames >= 0, c.dies);
        m_Harness.reset();
    }
}

TEST_F(CharacterS2Test, TheFallIsCappedAtEveryPowerLevelAndTheStageHasBounds) {
    StartStage();
    WakeUp();
    // The cap is the update's last step: the physics step that follows adds gravity.
    struct Case {
        std::int32_t power;
        float vy;
        float after;
    };
    for (const Case& c : {Case{3, -80.0f, -55.0f}, Case{4, -80.0f, -55.0f}, Case{3, -56.0f, -56.0f},
                          Case{4, -56.5f, -55.0f}}) {
        SCOPED_TRACE(c.vy);
        Character().powerLevel = c.power;
        PutCharacter(2000.0f, 400.0f);
        Character().SetVelocity(Math::Vector2D(5.0f, c.vy));
        Character().Update(WorldTest::kFrameSeconds);
        Math::Vector2D velocity;
        Character().GetVelocity(velocity);
        EXPECT_FLOAT_EQ(velocity.y, c.after);
        EXPECT_FALSE(Character().dead);
    }
    PutCharacter(3100.0f, 400.0f);
    Frame();
    EXPECT_FLOAT_EQ(Character().GetPositionX(), 2950.0f);
    Character().powerLevel = 4;
    PutCharacter(1200.0f, -700.0f);
    Frame();
    EXPECT_FLOAT_EQ(Character().GetPositionX(), 1500.0f) << "the cliff's wall below its top";
    EXPECT_EQ(Character().GetCurrentAnimationIndex(), C::kHoverFallAnimation) << "a deep fall at power 4";
}

TEST_F(CharacterS2Test, PastTheCliffsEdgeItJumpsOffByItself) {
    StartStage([](WorldTest::Stage& stage) {
        stage.AddLine(Math::Point2D(1600.0f, kFloorY), Math::Point2D(2000.0f, kFloorY), CharacterClass::kGroundSegment);
    });
    WakeUp();
    PutCharacter(1659.0f, kFloorY + kHalfHeight);
    Frame(20);
    EXPECT_EQ(AnimationState(), C::kStand_S2) << "just short of the edge it stands";
    PutCharacter(1660.0f, kFloorY + kHalfHeight);
    const int frames = FrameUntil([&] { return AnimationState() == C::kJump_S2; }, 30);
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 8) << "after the stand jump's hold of 0.1 s, without a key";
}

TEST_F(CharacterS2Test, AgainstAWallInTheAirThePushIsASixteenth) {
    struct Case {
        int key;
        float wallX;
        std::int32_t push;
    };
    for (const Case& c : {Case{C::kRightKey, 1020.0f, 15}, Case{C::kLeftKey, 980.0f, -15}}) {
        SCOPED_TRACE(c.push);
        StartStage([&](WorldTest::Stage& stage) {
            stage.AddLine(Math::Point2D(c.wallX, -250.0f), Math::Point2D(c.wallX, 900.0f), C::kWallSegment);
            stage.AddLine(Math::Point2D(c.wallX, 900.0f), Math::Point2D(c.wallX, -250.0f), C::kWallSegment);
        });
        WakeUp();
        Character().powerLevel = 4;
        PutCharacter(1000.0f, 300.0f);
        Hold(c.key);
        EXPECT_GE(FrameUntil([&] { return Character().forceX == c.push; }, 60), 0);
        Release(c.key);
        m_Harness.reset();
    }
}

TEST_F(CharacterS2Test, AtPowerFourHoldingTheJumpKeyHovers) {
    StartStage();
    WakeUp();
    Character().powerLevel = 4;
    PutCharacter(2000.0f, 400.0f);
    Hold(C::kJumpKey);
    Frame(30);
    const float hovering = Character().GetPositionY();
    Release(C::kJumpKey);
    EXPECT_GT(hovering, 380.0f);
    Frame(30);
    EXPECT_LT(Character().GetPositionY(), hovering - 100.0f) << "let go, it falls";
}

TEST_F(CharacterS2Test, TheEndingCreditsWallsFadeClosingSceneAndTheGamesFood) {
    StartStage([](WorldTest::Stage& stage) {
        stage.AddLine(Math::Point2D(1700.0f, -1000.0f), Math::Point2D(2100.0f, -1000.0f), CharacterClass::kGoalSegment);
        stage.AddLine(Math::Point2D(1700.0f, -1000.0f), Math::Point2D(2100.0f, -1000.0f), CharacterClass::kGroundSegment);
        stage.AddLine(Math::Point2D(1700.0f, -1900.0f), Math::Point2D(2100.0f, -1900.0f), CharacterClass::kDeadlySegment);
    });
    WakeUp();
    Character().powerLevel = 4;
    PutCharacter(1900.0f, -900.0f);
    Character().SetVelocity(Math::Vector2D(0.0f, -30.0f));
    ASSERT_GE(FrameUntil([&] { return GameState() == CharacterClass::kWin; }, 120), 0);
    EXPECT_TRUE(Character().won);
    EXPECT_GT(Character().fallSpeed, 0);
    Kelvane::Sprite& credit = *Find("credit");
    EXPECT_TRUE(credit.GetVisible());

    // The walls speed up by one per frame to 56.
    const std::int32_t speed = Character().fallSpeed;
    Frame();
    EXPECT_EQ(Character().fallSpeed, std::min(speed + 1, 56));
    Frame(60);
    EXPECT_EQ(Character().fallSpeed, 56);
    Math::Vector2D wall;
    Find("lcliff1")->GetVelocity(wall);
    EXPECT_FLOAT_EQ(wall.y, 56.0f);

    // Ten pages of about 180 frames each come and go, then the credits fade.
    int pages = 0;
    std::int32_t page = Character().creditPage;
    const int frames = FrameUntil(
        [&] {
            if (Character().creditPage != page) {
                ++pages;
                page = Character().creditPage;
            }
            return Character().creditPage >= 11;
        },
        8000);
    ASSERT_GE(frames, 0) << "page " << Character().creditPage << ", credit at " << credit.GetPositionY();
    EXPECT_EQ(pages, 11);
    EXPECT_GE(frames, 9 * 180);
    EXPECT_FALSE(Character().GetCollisionObject()->GetCanCollid(1)) << "it falls through the ground";
    ASSERT_GE(FrameUntil([&] { return credit.GetOpacity() <= 0.0f; }, 60), 0);
    Frame();
    EXPECT_FALSE(Character().controlsEnabled);

    // It dies below y -1500: the game's food says the ending is on and the fade comes in.
    PutCharacter(1900.0f, -1850.0f);
    ASSERT_GE(FrameUntil([&] { return Character().dead; }, 120), 0);
    Frame();
    EXPECT_FLOAT_EQ(Game().food, -100.0f);
    EXPECT_EQ(Find("fade")->GetCurrentAnimationIndex(), 1);
    ASSERT_GE(FrameUntil([&] { return GameState() == CharacterClass::kTransit; }, 200), 0);
    EXPECT_EQ(AnimationState(), C::kDead_S2) << "with food at -100 it never respawns";

    // The closing scene: 360 frames after the dancer reaches x 0, food -110.
    Kelvane::Sprite& dancer = *Find("dancer");
    const int arrive = FrameUntil([&] { return dancer.GetPositionX() >= 0.0f; }, 2000);
    ASSERT_GE(arrive, 0);
    const int closing = FrameUntil([&] { return Game().food <= -110.0f; }, 400);
    EXPECT_NEAR(closing, 361, 1);
    EXPECT_GT(Find("msg")->GetOpacity(), 0.5f);
}

TEST_F(CharacterS2Test, ItsMachinesRunAndComeThroughRecordsAndClones) {
    StartStage();
    WakeUp();
    CharacterClass& base = Character();
    // Seen as a CharacterClass, the machines are the ones that run.
    EXPECT_EQ(base.AnimationSM->GetCurrentIndex(), C::kStand_S2);
    EXPECT_EQ(base.powerLevel, 3);

    Core::MemoryFile out;
    Character().Save(out);
    // The record keeps the places of the CharacterClass part's machines as built.
    const std::string basePart = CharacterTest::VariantBasePart(Character());
    ASSERT_GT(out.GetSize(), basePart.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), basePart.size()), basePart);
    auto* copy = new CharacterClass_S2();
    Core::SmartPointer<Core::Object> held(copy);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    copy->Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(copy->AnimationSM->GetCurrentIndex(), C::kStand_S2);
    EXPECT_EQ(copy->GameSM->GetCurrentIndex(), CharacterClass::kPlay);
    // A record cut inside the own machines (before this class's fields) leaves those as
    // they were.
    Core::MemoryFile ownFields;
    Kelvane::SaveFields(ownFields, static_cast<CharacterClass_S2Fields&>(Character()));
    Core::MemoryFile cut(out.GetData(), out.GetSize() - ownFields.GetSize() - 4);
    auto* other = new CharacterClass_S2();
    Core::SmartPointer<Core::Object> heldOther(other);
    other->Load(cut);
    EXPECT_TRUE(cut.HasFailed());
    EXPECT_EQ(other->GameSM->GetCurrentIndex(), CharacterClass::kPlay);

    Core::SmartPointer<Core::Object> clone(Character().Clone());
    auto* twin = dynamic_cast<CharacterClass_S2*>(clone.Get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->AnimationSM->GetCurrentIndex(), C::kStand_S2);
    EXPECT_EQ(twin->AnimationSM->GetOwner(), twin);
    EXPECT_EQ(twin->GameSM->GetOwner(), twin);
    EXPECT_STREQ(twin->GetClassName(), "CharacterClass_S2");
}

TEST_F(CharacterS2Test, APauseHoldsTheCharacterAndItsMachines) {
    StartStage();
    WakeUp();
    PutCharacter(2000.0f, 400.0f);
    Frame(5);
    const float y = Character().GetPositionY();
    SetPaused(true);
    Frame();
    const float held = Character().GetPositionY();
    const float time = Character().AnimationSM->GetTimeInState();
    Frame(20);
    EXPECT_FLOAT_EQ(Character().GetPositionY(), held);
    EXPECT_FLOAT_EQ(Character().AnimationSM->GetTimeInState(), time);
    SetPaused(false);
    Frame(5);
    EXPECT_LT(Character().GetPositionY(), held);
    EXPECT_LE(held, y);
}

} // namespace

namespace {

TEST_F(CharacterS2Test, OnTheGamesLastLevelTheDialogNoLongerPausesOnceTheEndingHasBegun) {
    StartStage(nullptr, true);
    SetPaused(true);
    Frame(2);
    EXPECT_TRUE(Game().pause) << "before the ending the dialog pauses the stage";
    SetPaused(false);
    Frame(2);
    EXPECT_FALSE(Game().pause);
    Character().won = true;
    SetPaused(true);
    Frame(2);
    EXPECT_FALSE(Game().pause);
}

} // namespace

namespace {

TEST_F(CharacterS2Test, EachPowerLevelHasItsJumpAndFrameAndANewFrameStartsTheTransformation) {
    StartStage();
    WakeUp();
    Kelvane::Sprite& power = *Find("power");
    EXPECT_EQ(power.GetCurrentFrameIndex(), 3) << "the start's level";
    struct Case {
        std::int32_t level;
        std::int32_t jumpForce;
        std::int32_t frame;
    };
    const Case cases[] = {{0, 1710, 0}, {1, 2900, 1}, {2, 1710, 2}, {3, 1710, 3}, {4, 1710, 4}, {7, 1710, 4}, {-1, 1710, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::int32_t before = power.GetCurrentFrameIndex();
        Character().jumpForce = 1710;
        Character().morphDone = true;
        Character().controlsEnabled = true;
        Character().powerLevel = c.level;
        Character().ApplyPowerLevel();
        EXPECT_EQ(Character().jumpForce, c.jumpForce);
        EXPECT_EQ(power.GetCurrentFrameIndex(), c.frame);
        const bool changed = c.frame != before;
        EXPECT_EQ(Character().morphDone, !changed);
        EXPECT_EQ(Character().controlsEnabled, !changed);
    }
    // Level 4 opens Z 3 and closes Z 5 to the character.
    EXPECT_FALSE(Character().GetCollisionObject()->GetCanCollid(5));
    EXPECT_TRUE(Character().GetCollisionObject()->GetCanCollid(3));
    Frame();
    EXPECT_NE(Find("pCopy"), nullptr) << "the pop of the indicator";
}

} // namespace

namespace {

TEST_F(CharacterS2Test, HungerKillsTheStagesCharacterAndStopsWhileItIsDead) {
    StartStage();
    WakeUp();
    Frame(2);
    ASSERT_TRUE(StageLevel().hungerRunning);
    Game().food = 1.0f;
    Frame();
    EXPECT_TRUE(Character().dead) << "its own flag, which the level class finds";
    EXPECT_FALSE(StageLevel().hungerRunning);
    const float food = Game().food;
    EXPECT_NEAR(food, 0.99f, 1e-4f);
    Frame(10);
    EXPECT_FLOAT_EQ(Game().food, food);
    EXPECT_EQ(AnimationState(), C::kDead_S2);
}

// A meal that raises the power (the golden bird's, eaten beside the lying spear) while the
// character squats within the spear's reach: however long the squat goes on after it, the
// spear is in hand by the end of the next squat, and the transformation still plays. (The
// pick-up that followed the meal in the same squat was cut short by the transformation,
// and left the spear marked as taken, lying there for good.)
TEST_F(CharacterS2Test, APickUpAfterAMealThatRaisedThePowerIsNotCutShortByTheTransformation) {
    // Frames the squat key is held after the meal.
    for (int held : {0, 20, 48, 60, 120}) {
        SCOPED_TRACE(held);
        m_Harness.reset();
        StartStage();
        WakeUp();
        PutCharacter(Spear().GetPositionX() + 2.0f, kFloorY + kHalfHeight);
        Frame(10);
        ASSERT_FALSE(Spear().owned) << "the spear lies free";
        Hold(C::kSquatKey);
        ASSERT_GE(FrameUntil([&] { return AnimationState() == C::kSquat_S2; }, 30), 0);
        // The meal, as the golden bird gives it.
        Character().ate = true;
        Character().powerLevel = C::kFullPowerLevel;
        Character().ApplyPowerLevel();
        Frame(held);
        Release(C::kSquatKey);
        Frame(60);
        if (!Spear().inHand) {
            Hold(C::kSquatKey);
            FrameUntil([&] { return Spear().inHand; }, 90);
            Release(C::kSquatKey);
        }
        EXPECT_TRUE(Spear().inHand) << "taken as held: " << Spear().owned;
        EXPECT_GE(FrameUntil([&] { return Character().morphDone && Character().controlsEnabled; }, 300), 0)
            << "the transformation played";
    }
}

} // namespace

} // namespace CharacterClass_S2TestFile
