// The player character on a stage: waking, walking and its damping, the keys it refuses,
// death and the respawn points, sleep, jumps and landings, eating, attacking, picking up
// the spear, power levels and the transformation, the charge, the pause, the win and the
// level that follows.
#include "tests/game/CharacterTestSupport.h"

#include "collision/DynamicObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/player/SpearClass.h"
#include "game/world/BullClass.h"
#include "game/world/TreeClass.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <vector>

namespace CharacterClassTestFile {

using namespace CharacterTest;
using C = CharacterClass;

namespace {

class CharacterClassTest : public CharacterStage {
public:
    // Starts the stage and wakes the character up: it stands, awake, with its controls.
    void StartAwake() {
        Start();
        WakeUp();
    }
    // A plain sprite of that name in the character's layer.
    static void AddSprite(Kelvane::Layer& layer, const char* name, float x, float y) {
        Kelvane::Sprite* sprite = MakeSprite(name, 1, 1);
        sprite->SetPositionXY(x, y);
        layer.AddGameObject(sprite);
    }
    void Teleport(float x, float y) {
        Character().SetOldPositionXY(x, y);
        Character().SetVelocity(Math::Vector2D(0.0f, 0.0f));
    }
    // Keeps the spear lying at (x, y), free, for the next frames.
    void LaySpear(float x, float y) {
        SpearClass& spear = Spear();
        spear.SetOldPositionXY(x, y);
        spear.SetVisible(true);
        spear.owned = false;
        spear.flying = false;
        spear.inHand = false;
    }
    void HoldSpear() {
        SpearClass& spear = Spear();
        spear.owned = true;
        spear.inHand = true;
        spear.flying = false;
    }
    std::size_t CountNamed(std::uint32_t layer, const char* name) {
        const Kelvane::Layer::ObjectList* list = Game().GetCurrentLevel()->GetLayer(layer)->FindNameList(name);
        return list != nullptr ? list->size() : 0;
    }
    Kelvane::Sprite& Power() { return *Find("power"); }
    void ReleaseAll() {
        for (int key : {C::kLeftKey, C::kRightKey, C::kJumpKey, C::kActionKey, C::kSquatKey, C::kSleepKey})
            Release(key);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Sleep and waking

TEST_F(CharacterClassTest, ALevelStartsAsleepAndAnyKeyButZOrBothWalkKeysWakesTheCharacter) {
    struct Case {
        std::vector<int> keys;
        bool wakes;
    };
    const Case cases[] = {
        {{C::kLeftKey}, true},   {{C::kRightKey}, true},  {{C::kJumpKey}, true}, {{C::kActionKey}, true},
        {{C::kSquatKey}, true},  {{C::kSleepKey}, false}, {{C::kLeftKey, C::kRightKey}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first key " << c.keys[0] << " of " << c.keys.size());
        Start();
        CharacterClass& character = Character();
        EXPECT_EQ(AnimationState(), C::kAwaken);
        EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kSleepAnimation);
        EXPECT_FALSE(character.dead) << "cleared by AWAKEN";
        EXPECT_TRUE(Character().asleep);
        EXPECT_FALSE(Character().levelFinished);
        // Lying asleep on frame 0 with the sleep bubble above.
        Step(5);
        EXPECT_EQ(character.GetCurrentFrameIndex(), 0);
        EXPECT_FALSE(character.IsPlaying());
        Kelvane::Sprite* emotion = Find("emotion");
        EXPECT_TRUE(emotion->GetVisible());
        EXPECT_EQ(emotion->GetCurrentAnimationIndex(), 0);
        EXPECT_FLOAT_EQ(emotion->GetPositionY(), character.GetPositionY() - 10.0f);

        for (int key : c.keys) Hold(key);
        Step();
        ReleaseAll();
        EXPECT_EQ(character.IsPlaying(), c.wakes);
        EXPECT_EQ(character.forceX, 0) << "a sleeper does not walk";
        EXPECT_FALSE(character.squatRequested);
        const int frames = StepUntilState(C::kStand, 120);
        if (c.wakes) {
            ASSERT_GE(frames, 0);
            EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kStandAnimation);
            EXPECT_GE(frames, 10 * 3 - 3) << "the wake-up frames 0 to 10";
            EXPECT_FALSE(Character().asleep);
            EXPECT_TRUE(character.controlsEnabled);
            Step();
            EXPECT_FALSE(emotion->GetVisible());
        } else {
            EXPECT_EQ(frames, -1);
            EXPECT_TRUE(Character().asleep);
        }
        m_Harness.reset();
    }
}

TEST_F(CharacterClassTest, ZLaysTheIdleCharacterDownWithoutDyingButNotWhileBusy) {
    StartAwake();
    CharacterClass& character = Character();
    // Busy: walking, squatting, in the air; Z does nothing.
    Hold(C::kRightKey);
    Step(3);
    Hold(C::kSleepKey);
    Step();
    EXPECT_FALSE(Character().asleep) << "walking";
    ReleaseAll();
    Hold(C::kSquatKey);
    Step(3);
    ASSERT_EQ(AnimationState(), C::kSquat);
    Hold(C::kSleepKey);
    Step();
    EXPECT_FALSE(Character().asleep) << "squatting";
    ReleaseAll();
    Step(3);
    Teleport(character.GetPositionX(), 200.0f);
    ASSERT_GE(StepUntil([&] { return character.inAir; }, 30), 0);
    Tap(C::kSleepKey);
    EXPECT_FALSE(Character().asleep) << "in the air";
    ASSERT_GE(StepUntil([&] { return !character.inAir && AnimationState() == C::kStand; }, 300), 0);

    // Standing still: down to sleep through DEAD, without the death animation.
    Tap(C::kSleepKey);
    EXPECT_TRUE(Character().asleep);
    ASSERT_GE(StepUntilState(C::kAwaken, 10), 0);
    EXPECT_FALSE(character.dead);
    EXPECT_NE(character.GetCurrentAnimationIndex(), C::kDieAnimation);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kSleepAnimation);
    EXPECT_GE(character.GetCurrentFrameIndex(), 11) << "the lying-down frames";
    EXPECT_TRUE(character.IsPlaying());
    EXPECT_FLOAT_EQ(Find("fade")->GetOpacity(), 0.0f) << "no death fade";
    // Down on frame 0, paused: asleep until a key.
    ASSERT_GE(StepUntil([&] { return character.GetCurrentFrameIndex() == 0 && !character.IsPlaying(); }, 60), 0);
    Step(30);
    EXPECT_EQ(AnimationState(), C::kAwaken);
    Tap(C::kLeftKey);
    EXPECT_GE(StepUntilState(C::kStand, 60), 0);
}

TEST_F(CharacterClassTest, DyingWhileAsleepWakesIntoTheDeath) {
    StartAwake();
    CharacterClass& character = Character();
    Tap(C::kSleepKey);
    ASSERT_GE(StepUntil([&] { return character.GetCurrentFrameIndex() == 0 && !character.IsPlaying(); }, 120), 0);
    ASSERT_EQ(AnimationState(), C::kAwaken);
    // The level's hunger, for one, kills a sleeper.
    character.dead = true;
    Step();
    EXPECT_FALSE(Character().asleep);
    ASSERT_GE(StepUntilState(C::kDead, 2), 0);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kDieAnimation);
    EXPECT_TRUE(character.IsPlaying());
    EXPECT_GE(StepUntilState(C::kRespawn, 60), 0);
}

// ---------------------------------------------------------------------------------------
// Input and forces

TEST_F(CharacterClassTest, AWalkKeyPushesOneWalkForceEachFrameAndBothTogetherNothing) {
    StartAwake();
    CharacterClass& character = Character();
    Hold(C::kLeftKey);
    for (int i = 0; i < 20; ++i) {
        Step();
        EXPECT_EQ(character.forceX, -240) << i;
    }
    EXPECT_TRUE(character.moving);
    EXPECT_TRUE(character.facingLeft);
    EXPECT_TRUE(character.GetFlipHorizontal());
    EXPECT_EQ(AnimationState(), C::kWalk);
    EXPECT_LT(Velocity().x, 0.0f);
    const float x = character.GetPositionX();
    // The overlay walks ahead of the character, mirrored with it.
    Kelvane::Sprite& morpher = *Find("morpher");
    EXPECT_TRUE(morpher.GetVisible());
    EXPECT_TRUE(morpher.GetFlipHorizontal());
    EXPECT_NEAR(morpher.GetPositionX(), x - 14.0f, 1e-3f);
    EXPECT_NEAR(morpher.GetPositionY(), character.GetPositionY() + 26.0f, 1e-3f);
    EXPECT_LT(x, kStartX - 20.0f);

    // A and D together: no force, no squat, no sleep; the walk ends.
    Hold(C::kRightKey);
    Hold(C::kSquatKey);
    Step();
    Hold(C::kSleepKey);
    Step(2);
    EXPECT_EQ(character.forceX, 0);
    EXPECT_FALSE(character.moving);
    EXPECT_FALSE(character.squatRequested);
    EXPECT_FALSE(Character().asleep);
    EXPECT_EQ(AnimationState(), C::kStand);
    EXPECT_TRUE(character.facingLeft) << "the facing is kept";
    ReleaseAll();

    EXPECT_NEAR(morpher.GetPositionX(), character.GetPositionX(), 1e-3f) << "standing: above the centre";
    EXPECT_TRUE(morpher.GetVisible());

    Hold(C::kRightKey);
    Step(2);
    EXPECT_EQ(character.forceX, 240);
    EXPECT_FALSE(character.facingLeft);
    EXPECT_NEAR(morpher.GetPositionX(), character.GetPositionX() + 14.0f, 1e-3f);
    ReleaseAll();
    Hold(C::kSquatKey);
    Step(3);
    EXPECT_FALSE(morpher.GetVisible()) << "hidden in every other animation";
}

TEST_F(CharacterClassTest, TheHorizontalVelocityIsDividedBy141EachFrameOnTheGroundAndInTheAir) {
    StartAwake();
    CharacterClass& character = Character();
    // On the ground: the floor takes no speed away (no friction on this stage).
    character.SetVelocity(Math::Vector2D(100.0f, 0.0f));
    Step();
    EXPECT_NEAR(Velocity().x, 100.0f / 1.41f, 1e-3f);
    Step();
    EXPECT_NEAR(Velocity().x, 100.0f / 1.41f / 1.41f, 1e-3f);

    // In the air the vertical speed is not damped: gravity alone changes it.
    Teleport(0.0f, 300.0f);
    ASSERT_GE(StepUntil([&] { return character.inAir; }, 30), 0);
    character.SetVelocity(Math::Vector2D(-50.0f, 40.0f));
    Step();
    const Math::Vector2D velocity = Velocity();
    EXPECT_NEAR(velocity.x, -50.0f / 1.41f, 1e-3f);
    EXPECT_LT(velocity.y, 40.0f);
    EXPECT_GT(velocity.y, 40.0f / 1.41f) << "gravity takes less than the damping would";
}

TEST_F(CharacterClassTest, TheDialogAtY400OrBelowStopsInputAndAt401ItIsRead) {
    StartAwake();
    CharacterClass& character = Character();
    Kelvane::Sprite& dialog = *Find("yesno");
    Hold(C::kRightKey);
    for (const auto& [y, read] : {std::pair<float, bool>{400.0f, false}, {401.0f, true}, {300.5f, false}}) {
        dialog.SetPositionY(y);
        Step();
        EXPECT_FALSE(Game().pause) << "the game pauses only under 300";
        EXPECT_EQ(character.forceX, read ? 240 : 0) << y;
        EXPECT_EQ(character.moving, read) << y;
    }
}

// ---------------------------------------------------------------------------------------
// Death and respawn

TEST_F(CharacterClassTest, DeathByDepthByDeadlySegmentAndByABullUnlessItIsStopped) {
    struct Case {
        const char* what;
        float x;
        float y;
        int bull;  // 0 none near, 1 charging, 2 stopped
        int frames;
        bool dies;
    };
    const Case cases[] = {
        {"y -500", 0.0f, -500.0f, 0, 1, true},
        {"y -499", 0.0f, -499.0f, 0, 1, false},
        // Falls onto a deadly line (user id 3) standing alone above the floor.
        {"deadly line", 1100.0f, kHalfHeight + 20.0f, 0, 120, true},
        {"bull charging", 0.0f, kFloorY + kHalfHeight, 1, 60, true},
        {"bull stopped", 0.0f, kFloorY + kHalfHeight, 2, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageContents contents;
        contents.bull = true;
        contents.extra = [](Kelvane::Layer& layer) {
            layer.AddStaticSegment(Math::Point2D(1000.0f, 0.0f), Math::Point2D(1200.0f, 0.0f), 0, C::kDeadlySegment);
        };
        Start(contents);
        WakeUp();
        Teleport(c.x, c.y);
        BullClass& bull = *Kelvane::FindObject<BullClass>("bull");
        // The character walks into the bull, which its own machine may not move meanwhile.
        if (c.bull != 0) Hold(C::kRightKey);
        int frames = 0;
        for (; frames < c.frames && !Character().dead; ++frames) {
            if (c.bull != 0) {
                bull.SetOldPositionXY(Character().GetPositionX() + 50.0f, kFloorY + 40.0f);
                bull.dead = c.bull == 2;
            }
            Step();
        }
        EXPECT_EQ(Character().dead, c.dies) << frames << " frames";
        if (c.bull != 0) {
            EXPECT_TRUE(Character().GetCollisionData().IsCollidedWithSprite("bull", true) || c.dies);
        }
        m_Harness.reset();
    }
}

TEST_F(CharacterClassTest, ADeathFadesPlaysOutRespawnsHiddenAndWakesAtThePointTheBullAndPowerChoose) {
    struct Case {
        const char* what;
        bool bull;
        std::int32_t power;
        float x;
        float y;
        bool facingLeft;
    };
    const Case cases[] = {
        {"no bull", false, 0, 2770.0f, -253.0f, true},
        {"bull, power 0", true, 0, -820.0f, -112.0f, false},
        {"bull, power 1", true, 1, 400.0f, -271.0f, false},
        {"bull, power 2", true, 2, 400.0f, -271.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageContents contents;
        if (c.bull) contents.extra = [](Kelvane::Layer& layer) { AddSprite(layer, "bull", 2500.0f, 2000.0f); };
        Start(contents);
        WakeUp();
        CharacterClass& character = Character();
        character.powerLevel = c.power;
        Teleport(200.0f, -600.0f);
        ASSERT_GE(StepUntilState(C::kDead, 3), 0);
        ASSERT_TRUE(character.dead);
        EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kDieAnimation);
        EXPECT_TRUE(character.IsPlaying());
        // The screen darkens by 0.01 a frame while dying.
        Kelvane::Sprite& fade = *Find("fade");
        const float darkened = fade.GetOpacity();
        EXPECT_GT(darkened, 0.0f);
        Step(10);
        EXPECT_NEAR(fade.GetOpacity(), darkened + 0.1f, 1e-4f);
        EXPECT_TRUE(fade.GetVisible());

        ASSERT_GE(StepUntilState(C::kRespawn, 60), 0);
        EXPECT_EQ(character.GetCurrentFrameIndex(), 11) << "the death plays to its frame 11";
        EXPECT_FALSE(character.GetVisible());
        EXPECT_TRUE(Character().asleep);
        // Put there without a sweep: the fall speed of the death carries it down a little
        // in the same frame, or the floor (a hair above its feet at some points) lifts it.
        EXPECT_NEAR(character.GetPositionX(), c.x, 2.0f);
        EXPECT_NEAR(character.GetPositionY(), c.y, 20.0f);
        EXPECT_EQ(character.facingLeft, c.facingLeft);
        // Hidden for at least 0.1 s.
        int hidden = 0;
        while (AnimationState() == C::kRespawn && hidden < 60) {
            EXPECT_FALSE(character.GetVisible());
            Step();
            ++hidden;
        }
        EXPECT_GE(hidden, 6);
        ASSERT_EQ(AnimationState(), C::kAwaken);
        EXPECT_TRUE(character.GetVisible());
        EXPECT_FALSE(character.dead);
        EXPECT_FALSE(character.IsPlaying()) << "lies asleep at once";
        EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kSleepAnimation);
        // The screen lightens again by 0.02 a frame, then the overlay is hidden.
        const float before = fade.GetOpacity();
        Step();
        EXPECT_NEAR(fade.GetOpacity(), before - 0.02f, 1e-4f);
        ASSERT_GE(StepUntil([&] { return !fade.GetVisible(); }, 120), 0);
        m_Harness.reset();
    }
}

TEST_F(CharacterClassTest, ACharacterThatDiesHungryStaysDead) {
    StartAwake();
    CharacterClass& character = Character();
    Game().food = 1.0f;
    Teleport(0.0f, -520.0f);
    Step(120);
    EXPECT_EQ(AnimationState(), C::kDead);
    EXPECT_TRUE(character.dead);
    EXPECT_TRUE(character.GetVisible());
}

// ---------------------------------------------------------------------------------------
// Jumps and landings

TEST_F(CharacterClassTest, AStandingJumpNeedsTheKeyForATenthOfASecondThenTakesOffAtFrame3AndLands) {
    StartAwake();
    CharacterClass& character = Character();
    // A tap of four frames does not jump.
    Hold(C::kJumpKey);
    Step(4);
    Release(C::kJumpKey);
    Step(10);
    EXPECT_EQ(AnimationState(), C::kStand);

    Hold(C::kActionKey);
    const int held = StepUntilState(C::kJump, 20);
    EXPECT_GE(held, 5);
    EXPECT_LE(held, 7);
    Release(C::kActionKey);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kJumpAnimation);
    // The crouch: no impulse before frame 3.
    ASSERT_GE(StepUntil([&] { return character.jumpStarted; }, 30), 0);
    EXPECT_EQ(character.GetCurrentFrameIndex(), 3);
    EXPECT_EQ(character.forceY, 1710 + 100);
    EXPECT_EQ(character.jumpsDone, 1);
    Step();
    EXPECT_GT(Velocity().y, 0.0f);
    ASSERT_GE(StepUntil([&] { return character.inAir; }, 30), 0);
    // Held on frame 11 in the air.
    ASSERT_GE(StepUntil([&] { return character.GetCurrentFrameIndex() == 11; }, 60), 0);
    Step(2);
    EXPECT_FALSE(character.IsPlaying());
    EXPECT_EQ(PlatformState(), C::kInTheAir);
    // Lands, plays 11 to 13, stands.
    ASSERT_GE(StepUntil([&] { return !character.inAir; }, 300), 0);
    EXPECT_EQ(character.jumpsDone, 0);
    ASSERT_GE(StepUntilState(C::kStand, 30), 0);
    EXPECT_NEAR(character.GetPositionY(), kFloorY + kHalfHeight, 2.0f);
}

TEST_F(CharacterClassTest, WhileTheBullScaresTheCharacterItCannotJumpAndAJumpKeyShowsItsFear) {
    StartAwake();
    CharacterClass& character = Character();
    character.canJump = false;
    Step();
    Kelvane::Sprite& emotion = *Find("emotion");
    EXPECT_TRUE(emotion.GetVisible());
    EXPECT_EQ(emotion.GetCurrentAnimationIndex(), 1);
    EXPECT_FLOAT_EQ(emotion.GetPositionY(), character.GetPositionY() + 32.0f);

    Hold(C::kJumpKey);
    Step();
    Release(C::kJumpKey);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kFearAnimation);
    EXPECT_FALSE(character.controlsEnabled);
    EXPECT_EQ(AnimationState(), C::kStand) << "no jump";
    Hold(C::kRightKey);
    Step();
    EXPECT_EQ(character.forceX, 0) << "no walking while afraid";
    Release(C::kRightKey);
    // The fear plays to frame 7, then the character stands again.
    ASSERT_GE(StepUntil([&] { return character.controlsEnabled; }, 60), 0);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kStandAnimation);
    character.canJump = true;
    Step();
    EXPECT_FALSE(emotion.GetVisible());
}

TEST_F(CharacterClassTest, ALedgeIsLeftAfterNineHundredthsOfASecondUnderTheLightGroundGravity) {
    StartAwake();
    CharacterClass& character = Character();
    Teleport(0.0f, 400.0f);
    int grounded = 0;
    while (PlatformState() == C::kOnTheGround && grounded < 30) {
        EXPECT_GT(Velocity().y, -1.0f) << "ground gravity only, frame " << grounded;
        Step();
        ++grounded;
    }
    EXPECT_GE(grounded, 5);
    EXPECT_LE(grounded, 7);
    EXPECT_TRUE(character.inAir);
    Step(5);
    EXPECT_LT(Velocity().y, -5.0f) << "the full gravity";
}

TEST_F(CharacterClassTest, ALandingSkipsTheJumpsAirFramesAndADeadCharacterKeepsItsSlide) {
    StartAwake();
    CharacterClass& character = Character();
    struct Case {
        std::int32_t animation;
        std::int32_t frame;
        bool dead;
        std::int32_t animationAfter;
        std::int32_t frameAfter;
    };
    const Case cases[] = {
        {C::kJumpAnimation, 4, false, C::kJumpAnimation, 4},   {C::kJumpAnimation, 5, false, C::kJumpAnimation, 11},
        {C::kJumpAnimation, 10, false, C::kJumpAnimation, 11}, {C::kJumpAnimation, 11, false, C::kJumpAnimation, 11},
        {C::kJumpAnimation, 12, false, C::kJumpAnimation, 12}, {C::kSlideAnimation, 2, false, C::kStandAnimation, 0},
        {C::kSlideAnimation, 2, true, C::kSlideAnimation, 2},  {C::kWalkAnimation, 7, false, C::kWalkAnimation, 7},
    };
    for (const Case& c : cases) {
        character.SetCurrentAnimationIndex(c.animation, true);
        character.SetCurrentFrameIndex(c.frame, true);
        character.dead = c.dead;
        character.jumpsDone = 1;
        character.SetVelocity(Math::Vector2D(30.0f, -40.0f));
        character.OnTheGroundEnter(0.0f);
        EXPECT_EQ(character.GetCurrentAnimationIndex(), c.animationAfter) << c.animation << "/" << c.frame;
        EXPECT_EQ(character.GetCurrentFrameIndex(), c.frameAfter) << c.animation << "/" << c.frame;
        EXPECT_EQ(character.jumpsDone, 0);
        EXPECT_FALSE(character.inAir);
        EXPECT_FLOAT_EQ(Velocity().x, 0.0f) << "a landing stops the body";
    }
}

TEST_F(CharacterClassTest, OnASlideWithoutGroundTheCharacterSlidesWithoutControls) {
    // A steep slide and a gentle one, each down to the right from x 1000 to its foot on
    // the floor at x 1600. The character rides each down on a corner, above the line all
    // the way, and stands on the floor past the foot.
    for (const float rise : {600.0f, 160.0f}) {
        SCOPED_TRACE(rise);
        const float top = kFloorY + rise;
        const auto slideY = [&](float x) { return top - rise * (x - 1000.0f) / 600.0f; };
        StageContents contents;
        contents.extra = [&](Kelvane::Layer& layer) {
            layer.AddStaticSegment(Math::Point2D(1000.0f, top), Math::Point2D(1600.0f, kFloorY), 0, C::kSlideSegment);
        };
        Start(contents);
        WakeUp();
        CharacterClass& character = Character();
        // Its bottom left corner, over the higher part of the slope, 10 above it.
        Teleport(1100.0f, slideY(1100.0f - 16.0f) + kHalfHeight + 10.0f);
        ASSERT_GE(StepUntil([&] { return character.GetCurrentAnimationIndex() == C::kSlideAnimation; }, 120), 0);
        EXPECT_TRUE(character.sliding);
        EXPECT_FALSE(character.controlsEnabled);
        EXPECT_TRUE(character.inAir);
        Hold(C::kLeftKey);
        Step();
        EXPECT_EQ(character.forceX, 0);
        Release(C::kLeftKey);
        float lowest = 1.0e9f;
        const int frames = StepUntil(
            [&] {
                const float x = character.GetPositionX();
                if (x < 1600.0f) lowest = std::min(lowest, character.GetPositionY() - kHalfHeight - slideY(x));
                return !character.inAir;
            },
            1200);
        ASSERT_GE(frames, 0) << "stuck at " << character.GetPositionX() << ", " << character.GetPositionY();
        EXPECT_GE(lowest, -kRestingThickness) << "sank into the slide";
        EXPECT_GT(character.GetPositionX(), 1600.0f - 16.0f) << "down at the foot";
        EXPECT_NEAR(character.GetPositionY(), kFloorY + kHalfHeight, 2.0f);
        // Standing again, still without controls.
        Step();
        EXPECT_FALSE(character.sliding);
        EXPECT_NE(character.GetCurrentAnimationIndex(), C::kSlideAnimation);
        EXPECT_FALSE(character.controlsEnabled);
        TearDown();
        SetUp();
    }
}

// ---------------------------------------------------------------------------------------
// Squat, eat, attack, pick up

TEST_F(CharacterClassTest, SquattingPreyThatIsEatenTakesEightTenthsOfASecondThenTheSquatGoesOn) {
    StartAwake();
    CharacterClass& character = Character();
    Hold(C::kSquatKey);
    Step();
    EXPECT_TRUE(character.squatRequested);
    Step();
    ASSERT_EQ(AnimationState(), C::kSquat);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kSquatAnimation);
    character.ate = true;
    Step();
    ASSERT_EQ(AnimationState(), C::kEat);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kEatAnimation);
    // Letting go of S does not cut the meal short.
    Release(C::kSquatKey);
    int eating = 1;
    while (AnimationState() == C::kEat && eating < 100) {
        Step();
        ++eating;
    }
    EXPECT_GE(eating, 48);
    EXPECT_LE(eating, 50);
    EXPECT_EQ(AnimationState(), C::kSquat);
    EXPECT_FALSE(character.ate) << "cleared by the squat";
    Step();
    EXPECT_EQ(AnimationState(), C::kStand) << "S is up";
    EXPECT_FALSE(character.squatRequested);
}

TEST_F(CharacterClassTest, AThrowGoesToTheAttackForAtLeast079SecondsAndAWalkAttackStrikesAtFrame3) {
    StartAwake();
    CharacterClass& character = Character();
    HoldSpear();
    // The spear's throw: no strike, and the attack lasts whatever the keys.
    character.throwRequested = true;
    Step();
    ASSERT_EQ(AnimationState(), C::kAttack);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kAttackAnimation);
    int attacking = 1;
    while (AnimationState() == C::kAttack && attacking < 100) {
        HoldSpear();
        Step();
        ++attacking;
        EXPECT_FALSE(character.striking);
    }
    EXPECT_GE(attacking, 47);
    EXPECT_LE(attacking, 49);
    EXPECT_EQ(AnimationState(), C::kStand);
    EXPECT_FALSE(character.throwRequested);

    // A throw asked without the spear in hand is no attack.
    character.throwRequested = true;
    Spear().inHand = false;
    Step();
    EXPECT_EQ(AnimationState(), C::kStand);
    character.throwRequested = false;

    // Walking with the spear in hand the space bar jumps: the jump is looked at first.
    Hold(C::kRightKey);
    Step(2);
    ASSERT_EQ(AnimationState(), C::kWalk);
    HoldSpear();
    Hold(C::kActionKey);
    Step();
    EXPECT_EQ(AnimationState(), C::kJump);
    ReleaseAll();
    ASSERT_GE(StepUntilState(C::kStand, 300), 0);

    // Unless the bull forbids jumping: then it strikes, at frame 3.
    character.canJump = false;
    Hold(C::kRightKey);
    Step(2);
    ASSERT_EQ(AnimationState(), C::kWalk);
    HoldSpear();
    Hold(C::kActionKey);
    Step();
    ASSERT_EQ(AnimationState(), C::kAttack);
    ASSERT_GE(StepUntil([&] { return character.striking; }, 30), 0);
    EXPECT_EQ(character.GetCurrentFrameIndex(), 3);
    Step();
    EXPECT_EQ(character.forceX, 0) << "no input while striking";
    ReleaseAll();
    character.canJump = true;
    ASSERT_GE(StepUntilState(C::kStand, 60), 0);
    EXPECT_FALSE(character.striking);
}

TEST_F(CharacterClassTest, ASquatNextToTheLyingSpearPicksItUpButNotBeforeATransformation) {
    StartAwake();
    CharacterClass& character = Character();
    const float x = character.GetPositionX();
    const float y = character.GetPositionY();
    // Out of reach (48 to each side, 58 up and down): no pick-up.
    for (const auto& [dx, dy] : {std::pair<float, float>{49.0f, 0.0f}, {-49.0f, 0.0f}, {0.0f, 59.0f}}) {
        LaySpear(x + dx, y + dy);
        Hold(C::kSquatKey);
        Step(3);
        EXPECT_EQ(AnimationState(), C::kSquat) << dx << ", " << dy;
        Release(C::kSquatKey);
        Step(2);
    }
    // A transformation pending: PICK takes nothing and goes back to STAND.
    character.morphDone = false;
    LaySpear(x + 48.0f, y - 58.0f);
    Hold(C::kSquatKey);
    Step(2);
    EXPECT_FALSE(Spear().owned);
    Release(C::kSquatKey);
    ASSERT_GE(StepUntilState(C::kStand, 10), 0);
    character.morphDone = true;
    character.controlsEnabled = true;
    Step(2);

    LaySpear(x + 48.0f, y - 58.0f);
    Hold(C::kSquatKey);
    ASSERT_GE(StepUntilState(C::kPick, 10), 0);
    EXPECT_TRUE(Spear().owned);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kPickAnimation);
    EXPECT_FALSE(character.squatRequested);
    ASSERT_GE(StepUntilState(C::kStand, 60), 0);
    EXPECT_EQ(character.GetCurrentFrameIndex(), 0);
}

// ---------------------------------------------------------------------------------------
// Power levels, the transformation and the charge

TEST_F(CharacterClassTest, APowerChangePopsTheIndicatorAndTransformsTheSameValueDoesNothing) {
    StartAwake();
    CharacterClass& character = Character();
    struct Case {
        std::int32_t from;
        std::int32_t to;
        std::int32_t jumpForce;
        bool changes;
    };
    const Case cases[] = {
        {0, 2, 1710, true}, {2, 2, 1710, false}, {2, 1, 2900, true}, {1, 1, 2900, false},
        {1, 0, 1710, true}, {0, 7, 1710, false}, {0, -1, 1710, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        ASSERT_EQ(Power().GetCurrentFrameIndex(), c.from);
        ASSERT_TRUE(character.morphDone);
        character.powerLevel = c.to;
        character.ApplyPowerLevel();
        EXPECT_EQ(character.jumpForce, c.jumpForce);
        EXPECT_EQ(Power().GetCurrentFrameIndex(), c.changes ? c.to : c.from);
        EXPECT_EQ(CountNamed(0, "pCopy"), c.changes ? 1u : 0u);
        EXPECT_EQ(character.morphDone, !c.changes);
        EXPECT_EQ(character.controlsEnabled, !c.changes);
        if (c.changes) {
            EXPECT_EQ(Find("morpher")->GetCurrentFrameIndex(), c.to);
            Step(2);
            Kelvane::Sprite& copy = *Find("pCopy");
            EXPECT_FLOAT_EQ(copy.GetLifeTime(), 0.8f);
            EXPECT_GT(copy.GetScaleX(), 1.0f) << "it grows";
            EXPECT_LT(copy.GetOpacity(), 1.0f) << "and fades";
            EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kMorphAnimation);
            // The transformation plays to frame 8 and gives the controls back.
            ASSERT_GE(StepUntil([&] { return character.morphDone; }, 60), 0);
            EXPECT_TRUE(character.controlsEnabled);
            EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kStandAnimation);
            // The copy lives 0.8 s.
            Step(50);
            EXPECT_EQ(CountNamed(0, "pCopy"), 0u);
        }
        character.powerLevel = c.changes ? c.to : c.from;
    }
}

TEST_F(CharacterClassTest, TheTransformationCopiesTheGlowOnceAndWaitsForTheMeal) {
    StageContents contents;
    contents.morphSound = true;
    Start(contents);
    WakeUp();
    CharacterClass& character = Character();
    // Squatting (and eating) holds the transformation back.
    Hold(C::kSquatKey);
    Step(2);
    ASSERT_EQ(AnimationState(), C::kSquat);
    character.powerLevel = 1;
    character.ApplyPowerLevel();
    Step(5);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kSquatAnimation);
    EXPECT_EQ(CountNamed(1, "birdchargeCopy"), 0u);
    Release(C::kSquatKey);
    ASSERT_GE(StepUntil([&] { return CountNamed(1, "birdchargeCopy") == 1u; }, 5), 0);
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kMorphAnimation);
    Kelvane::GameObject* glow = (*Front().FindNameList("birdchargeCopy"))[0].Get();
    EXPECT_FLOAT_EQ(glow->GetScaleX(), 0.75f);
    EXPECT_FLOAT_EQ(glow->GetOpacity(), 0.4f);
    EXPECT_FLOAT_EQ(glow->GetPositionX(), character.GetPositionX());
    EXPECT_TRUE(Kelvane::FindObject<Kelvane::Sound>("morp")->IsPlaying());
    // One copy a transformation (it shrinks away on its own meanwhile), also when the sound
    // ends before the animation, as on a machine slower than the sound device: what the
    // game does must not follow the device's clock, or a replay would not repeat it.
    Step(3);
    Kelvane::FindObject<Kelvane::Sound>("morp")->Stop();
    while (!character.morphDone) {
        ASSERT_LE(CountNamed(1, "birdchargeCopy"), 1u);
        if (CountNamed(1, "birdchargeCopy") == 1u) {
            EXPECT_EQ((*Front().FindNameList("birdchargeCopy"))[0].Get(), glow);
        }
        Step();
    }
    EXPECT_EQ(character.GetCurrentAnimationIndex(), C::kStandAnimation);
}

TEST_F(CharacterClassTest, At120FramesOfWalkingAtPowerLevel2TheCharacterChargesAndJumpsAtOnce) {
    StartAwake();
    CharacterClass& character = Character();
    Kelvane::Sprite& gauge = *Find("charger");
    EXPECT_FLOAT_EQ(gauge.GetScaleX(), 0.3f);
    EXPECT_FLOAT_EQ(gauge.GetPositionX(), -307.0f);

    // At power level 0 a long walk never charges.
    Hold(C::kLeftKey);
    Step(150);
    EXPECT_EQ(AnimationState(), C::kWalk);
    EXPECT_EQ(character.chargeCounter, 0);
    ReleaseAll();
    Step(2);

    character.powerLevel = 2;
    character.ApplyPowerLevel();
    ASSERT_GE(StepUntil([&] { return character.morphDone; }, 60), 0);
    Hold(C::kRightKey);
    Step(60);
    // Turning starts the count again.
    Release(C::kRightKey);
    Hold(C::kLeftKey);
    Step(2);
    EXPECT_LT(character.chargeCounter, 3);
    const int frames = StepUntilState(C::kCharge, 200);
    EXPECT_GE(frames, 115);
    EXPECT_LE(frames, 122);
    EXPECT_EQ(character.chargeCounter, 120);
    EXPECT_FLOAT_EQ(gauge.GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(gauge.GetPositionX(), -177.0f);
    EXPECT_EQ(character.walkForce, 480);
    EXPECT_EQ(character.jumpForce, 2200);
    EXPECT_FLOAT_EQ(character.GetAnimationSpeed(), 2.0f);
    Step();
    EXPECT_EQ(character.forceX, -480);
    EXPECT_TRUE(Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS")->GetVisible());
    EXPECT_NEAR(Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS")->GetPositionY(), character.GetPositionY() - 32.0f, 5.0f);

    // The jump out of a charge takes off in the frame it starts.
    Hold(C::kActionKey);
    Step();
    EXPECT_EQ(AnimationState(), C::kJump);
    EXPECT_TRUE(character.jumpStarted);
    EXPECT_EQ(character.forceY, 2200 + 100);
    EXPECT_EQ(character.forceX, -480) << "no crouch out of a charge";
    ReleaseAll();
}

TEST_F(CharacterClassTest, TheChargeGaugeFollowsTheCount) {
    StartAwake();
    CharacterClass& character = Character();
    Kelvane::Sprite& gauge = *Find("charger");
    struct Case {
        std::int32_t count;
        float scale;
        float x;
    };
    const Case cases[] = {
        {0, 0.3f, -307.0f},
        {36, 0.3f, -177.0f - 42.0f - 28.0f},
        {37, 37.0f / 120.0f, -177.0f - 41.0f - 27.0f},
        {60, 0.5f, -177.0f - 30.0f - 20.0f},
        {120, 1.0f, -177.0f},
    };
    for (const Case& c : cases) {
        character.chargeCounter = c.count;
        character.UpdateChargeGauge();
        EXPECT_FLOAT_EQ(gauge.GetScaleX(), c.scale) << c.count;
        EXPECT_FLOAT_EQ(gauge.GetScaleY(), 1.0f);
        EXPECT_NEAR(gauge.GetPositionX(), c.x, 1e-3f) << c.count;
        EXPECT_FLOAT_EQ(gauge.GetPositionY(), character.GetPositionY());
    }
}

// ---------------------------------------------------------------------------------------
// The tree

TEST_F(CharacterClassTest, AFallingTreeTakesTheInputAndTheJumpAndAFallenOneIsWalkedOn) {
    StartAwake();
    CharacterClass& character = Character();
    Tree().falling = true;
    Hold(C::kRightKey);
    Hold(C::kJumpKey);
    Step(10);
    EXPECT_EQ(character.forceX, 0);
    EXPECT_EQ(AnimationState(), C::kStand);
    ReleaseAll();
    Tree().falling = false;
    Tree().landed = true;
    Step();
    Collision2D::DynamicObject& own = *character.GetCollisionObject();
    EXPECT_EQ(own.GetZCollision(), 1);
    EXPECT_TRUE(own.GetCanCollid(1));
    EXPECT_TRUE(Spear().GetCollisionObject()->GetCanCollid(1)) << "the spear lands on the trunk too";
    EXPECT_TRUE(own.GetCanCollid(0)) << "and the ground is still there";
}

// ---------------------------------------------------------------------------------------
// The pause

TEST_F(CharacterClassTest, ThePauseHoldsTheBodyAndAnimationAndGivesBackTheVelocityOfTheFrameBefore) {
    StartAwake();
    CharacterClass& character = Character();
    Hold(C::kRightKey);
    Step(20);
    const Math::Vector2D before = Velocity();
    ASSERT_GT(before.x, 1.0f);
    const float x = character.GetPositionX();
    const std::int32_t frame = character.GetCurrentFrameIndex();
    Kelvane::Sprite& dialog = *Find("yesno");
    dialog.SetPositionY(0.0f);
    Step();
    ASSERT_TRUE(Game().pause);
    EXPECT_TRUE(character.paused);
    EXPECT_TRUE(character.wasPlaying);
    for (int i = 0; i < 30; ++i) {
        EXPECT_FLOAT_EQ(Velocity().x, 0.0f);
        EXPECT_FALSE(character.IsPlaying());
        Step();
    }
    EXPECT_NEAR(character.GetPositionX(), x, 3.5f) << "at most the frame's own step";
    EXPECT_NEAR(character.GetCurrentFrameIndex(), frame, 1);
    EXPECT_EQ(AnimationState(), C::kWalk);

    dialog.SetPositionY(660.0f);
    Step();
    EXPECT_FALSE(character.paused);
    EXPECT_TRUE(character.IsPlaying());
    // The walk goes on at the speed it had: back from 0 it would take a dozen frames.
    EXPECT_NEAR(Velocity().x, before.x, 0.1f);
    EXPECT_GT(character.GetPositionX(), x + 3.0f);

    // Asleep (not playing): the pause ends with the animation still held.
    ReleaseAll();
    Step(30);
    Tap(C::kSleepKey);
    ASSERT_TRUE(Character().asleep);
    ASSERT_GE(StepUntil([&] { return character.GetCurrentFrameIndex() == 0 && !character.IsPlaying(); }, 120), 0);
    dialog.SetPositionY(0.0f);
    Step(5);
    EXPECT_FALSE(character.wasPlaying);
    dialog.SetPositionY(660.0f);
    Step();
    EXPECT_FALSE(character.IsPlaying());
}

// ---------------------------------------------------------------------------------------
// The win and the next level

TEST_F(CharacterClassTest, TheGoalWinsFadesToTheLoadingPictureAndTheGameGoesToTheNextLevel) {
    StageContents contents;
    contents.extra = [](Kelvane::Layer& layer) {
        // A goal post to the right, from the floor up.
        layer.AddStaticSegment(Math::Point2D(150.0f, kFloorY), Math::Point2D(150.0f, kFloorY + 300.0f), 0,
                               C::kGoalSegment);
    };
    Start(contents);
    // The music fades in while playing.
    Kelvane::Sound* music = Kelvane::FindObject<Kelvane::Sound>("BGM");
    ASSERT_NE(music, nullptr);
    const float volume = music->GetVolume();
    Step(10);
    EXPECT_NEAR(music->GetVolume(), volume + 0.1f, 1e-4f);
    EXPECT_FALSE(Kelvane::FindObject<Kelvane::ParticleSystem>("torch")->GetVisible());
    WakeUp();
    CharacterClass& character = Character();
    EXPECT_FALSE(character.won);
    Hold(C::kRightKey);
    ASSERT_GE(StepUntil([&] { return GameState() == C::kWin; }, 200), 0);
    Release(C::kRightKey);
    EXPECT_TRUE(character.won);
    EXPECT_FALSE(character.controlsEnabled);
    EXPECT_TRUE(Kelvane::FindObject<Kelvane::ParticleSystem>("torch")->GetVisible());
    // Two seconds of the win.
    const int winning = StepUntil([&] { return GameState() == C::kTransit; }, 200);
    EXPECT_GE(winning, 119);
    EXPECT_LE(winning, 121);
    // TRANSIT is updated in the frame it is entered.
    Kelvane::Sprite& loading = *Find("loading");
    EXPECT_TRUE(loading.GetVisible());
    EXPECT_NEAR(loading.GetOpacity(), 0.01f, 1e-5f);
    const float loud = music->GetVolume();
    Step(10);
    EXPECT_NEAR(loading.GetOpacity(), 0.11f, 1e-4f);
    EXPECT_NEAR(music->GetVolume(), loud - 0.1f, 1e-4f);
    EXPECT_FALSE(Character().levelFinished);
    // Opaque after 100 frames; the level is complete and the game moves to level 1.
    const int fading = StepUntil([&] { return Character().levelFinished; }, 200);
    EXPECT_GE(fading, 88);
    EXPECT_LE(fading, 92);
    EXPECT_TRUE(Game().levelComplete);
    Step();
    EXPECT_EQ(Harness().State(), static_cast<std::int32_t>(LevelsManagementState::Level1));
    ASSERT_GE(StepUntil([&] { return Harness().Level() == 1u; }, 5), 0);
    Step();
    // A new character on the new level: asleep, not finished.
    EXPECT_FALSE(Character().levelFinished);
    EXPECT_TRUE(Character().asleep);
    EXPECT_EQ(GameState(), C::kPlay);
}

TEST_F(CharacterClassTest, TouchingTheGoalAgainDuringTheWinChangesNothing) {
    StartAwake();
    CharacterClass& character = Character();
    character.GameSM->RequestState(C::kWin);
    Step();
    ASSERT_EQ(GameState(), C::kWin);
    const float time = character.GameSM->GetTimeInState();
    // TouchesGoal would only matter in PLAY; WIN runs its full two seconds from its entry.
    Step(60);
    EXPECT_EQ(GameState(), C::kWin);
    EXPECT_NEAR(character.GameSM->GetTimeInState(), time + 1.0f, 0.02f);
}


// A standing tap shorter than a tenth of a second never jumps, whatever the frame rate
// and however the frames fall: each row holds the key through as many frames as a tap
// that long can be seen in (it went down just as a frame looked), then lets it go; and a
// hold of a tenth of a second and one frame jumps.
TEST_F(CharacterClassTest, AStandingTapShorterThanATenthNeverJumpsAtAnyFrameRate) {
    StartAwake();
    struct Rate {
        const char* name;
        std::vector<double> frames;  // ms, repeated
    };
    const std::vector<Rate> rates = {
        {"20 fps", {50.0}},   {"30 fps", {1000.0 / 30}}, {"40 fps", {25.0}},         {"45 fps", {1000.0 / 45}},
        {"50 fps", {20.0}},   {"60 fps", {1000.0 / 60}}, {"144 fps", {1000.0 / 144}}, {"uneven", {8.0, 41.0, 23.0}},
    };
    for (const Rate& rate : rates) {
        std::size_t next = 0;
        auto frame = [&] {
            const double length = rate.frames[next++ % rate.frames.size()];
            Harness().StepFor(length);
            return length;
        };
        // A tap of just under `ms` that went down just before a frame looked: seen held by
        // that frame and by every later one that looks before `ms` have passed since.
        auto hold = [&](double ms) {
            bool jumped = false;
            Hold(C::kJumpKey);
            frame();
            jumped = AnimationState() == C::kJump;
            for (double since = 0.0; since + rate.frames[next % rate.frames.size()] < ms;) {
                since += frame();
                jumped = jumped || AnimationState() == C::kJump;
            }
            Release(C::kJumpKey);
            for (int i = 0; i < 4; ++i) {
                frame();
                jumped = jumped || AnimationState() == C::kJump;
            }
            return jumped;
        };
        for (double tap : {10.0, 30.0, 50.0, 80.0, 95.0, 99.0}) {
            SCOPED_TRACE(std::string(rate.name) + ", a tap of " + std::to_string(static_cast<int>(tap)) + " ms");
            ASSERT_EQ(AnimationState(), C::kStand);
            EXPECT_FALSE(hold(tap));
        }
        // Held a tenth of a second and at most one frame more, it jumps.
        SCOPED_TRACE(std::string(rate.name) + ", a hold");
        EXPECT_TRUE(hold(100.0 + 1.0 + *std::max_element(rate.frames.begin(), rate.frames.end())));
        ASSERT_GE(StepUntil([&] { return AnimationState() == C::kStand; }, 600), 0);
        Step(30);
    }
}

} // namespace CharacterClassTestFile
