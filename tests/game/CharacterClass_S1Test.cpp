// The waterfall stage's character: its four power levels, the water and its respawn
// points, its keys, walls, slides and vines, the one copy of the character's fields, and
// the variant's own machines.
#include "tests/game/Stage1TestSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/FindObject.h"
#include "game/app/GameLevelClass_S1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Stage1Test {
namespace CharacterClass_S1TestFile {
namespace {

using C = CharacterClass_S1;
using CharacterTest::kFloorY;
using CharacterTest::kHalfHeight;

TEST_F(Stage1, StartsAtPowerTwoWithOneCopyOfTheFieldsAndItsOwnMachines) {
    StartStage1();
    CharacterClass_S1& character = S1();
    EXPECT_EQ(character.powerLevel, 2);
    EXPECT_EQ(character.jumpForce, 1710);
    EXPECT_EQ(Find("power")->GetCurrentFrameIndex(), 2);
    EXPECT_EQ(character.climbIndex, -1);
    EXPECT_FLOAT_EQ(character.climbOffsetX, -1.0f);
    EXPECT_TRUE(character.asleep);
    WakeUp1();
    // Seen as a CharacterClass (as the creatures and the level class find it) it is the
    // same character, its machines included.
    CharacterClass& base = character;
    EXPECT_EQ(base.powerLevel, 2);
    EXPECT_FALSE(base.dead);
    EXPECT_FALSE(base.asleep);
    EXPECT_EQ(base.AnimationSM->GetCurrentIndex(), C::kStand_S1);
    EXPECT_EQ(base.PlatformSM->GetCurrentIndex(), C::kOnTheGround_S1);
    // Laid to sleep through the base, this stage's machine lies it down.
    base.asleep = true;
    EXPECT_GE(StepUntil([&] { return base.AnimationSM->GetCurrentIndex() == C::kAwaken_S1; }, 10), 0);
}

TEST_F(Stage1, PowerLevelsSetJumpAndIndicator) {
    StartStage1();
    WakeUp1();
    CharacterClass_S1& character = S1();
    struct Case {
        std::int32_t level;
        std::int32_t jumpForce;
        std::int32_t frame;
    };
    for (const Case& c : {Case{0, 1710, 0}, Case{1, 2900, 1}, Case{3, 1710, 3}, Case{2, 1710, 2}}) {
        SCOPED_TRACE(c.level);
        character.controlsEnabled = true;
        character.powerLevel = c.level;
        character.ApplyPowerLevel();
        EXPECT_EQ(character.jumpForce, c.jumpForce);
        EXPECT_EQ(Find("power")->GetCurrentFrameIndex(), c.frame);
        // A change starts the transformation and its pop.
        EXPECT_FALSE(character.morphDone);
        EXPECT_FALSE(character.controlsEnabled);
        EXPECT_NE(Find("pCopy"), nullptr);
        Step(60);
    }
    // No change: nothing happens; an unknown level changes nothing either.
    for (std::int32_t level : {2, 7, -1}) {
        SCOPED_TRACE(level);
        character.powerLevel = level;
        character.morphDone = true;
        character.controlsEnabled = true;
        character.jumpForce = 123;
        character.ApplyPowerLevel();
        EXPECT_TRUE(character.morphDone);
        EXPECT_TRUE(character.controlsEnabled);
        EXPECT_EQ(Find("power")->GetCurrentFrameIndex(), 2);
        EXPECT_EQ(character.jumpForce, level == 2 ? 1710 : 123);
    }
}

TEST_F(Stage1, TheMonkeysPowerEndsTheChargeAndOpensTheVines) {
    StartStage1();
    WakeUp1();
    S1().powerLevel = 3;
    S1().ApplyPowerLevel();
    ASSERT_GE(StepUntil([&] { return S1().morphDone && S1().controlsEnabled; }, 200), 0);
    Hold(C::kRightKey);
    Step(120);
    EXPECT_EQ(S1().chargeCounter, 0);
    EXPECT_NE(Animation1(), C::kCharge_S1);
    EXPECT_EQ(S1().walkForce, 240);
    Release(C::kRightKey);
}

TEST_F(Stage1, WaterDeadlySegmentsAndDepthKillButTheBullDoesNot) {
    struct Case {
        const char* what;
        float x;
        float y;
        bool dies;
    };
    // The character walks right into what lies at x 300 (or falls from where it is put).
    const float standing = kFloorY + kHalfHeight;
    for (const Case& c : {Case{"water", 0.0f, standing, true}, Case{"bull", 0.0f, standing, false},
                          Case{"deadly", 1100.0f, kHalfHeight + 20.0f, true}, Case{"depth", 0.0f, -500.0f, true},
                          Case{"above depth", 0.0f, -499.0f, false}}) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        StartStage1([&](Kelvane::Layer& layer) {
            if (what == "water" || what == "bull") {
                Kelvane::Sprite* sprite = CharacterTest::MakeSprite(c.what, 1, 1);
                CharacterTest::AddBox(layer, sprite, 300.0f, kFloorY + 20.0f, 40.0f, 20.0f);
                sprite->SetName(c.what);
            }
            layer.AddStaticSegment(Math::Point2D(1000.0f, 0.0f), Math::Point2D(1200.0f, 0.0f), 0,
                                   CharacterClass::kDeadlySegment);
        });
        WakeUp1();
        Put(c.x, c.y);
        const bool walks = what == "water" || what == "bull";
        if (walks) Hold(C::kRightKey);
        const int frames = what == "depth" || what == "above depth" ? 1 : 150;
        for (int i = 0; i < frames && !S1().dead; ++i) Step();
        if (walks) Release(C::kRightKey);
        EXPECT_EQ(S1().dead, c.dies);
        if (what == "bull") {
            EXPECT_GT(S1().GetPositionX(), 200.0f) << "it walked into the bull";
        }
        TearDown();
    }
}

// Beyond the pool's near side, the terrace takes back only a character with the climbing
// power: before it, the monkeys are still on their tree below the terrace.
TEST_F(Stage1, RespawnPointDependsOnWhereTheCharacterDiedAndOnTheClimbingPower) {
    StartStage1();
    struct Case {
        float x;
        std::int32_t power;
        float rx;
        float ry;
    };
    for (const Case& c : {Case{1300.0f, 3, 1010.0f, 210.0f}, Case{2800.0f, 3, 1010.0f, 210.0f},
                          Case{1300.0f, 2, -626.0f, -272.0f}, Case{2800.0f, 1, -626.0f, -272.0f},
                          Case{1260.0f, 3, -626.0f, -272.0f}, Case{0.0f, 3, -626.0f, -272.0f},
                          Case{-300.0f, 2, -946.0f, 428.0f}, Case{-400.0f, 3, -946.0f, 428.0f}}) {
        SCOPED_TRACE(testing::Message() << "died at x " << c.x << " with power " << c.power);
        Put(c.x, 0.0f);
        S1().powerLevel = c.power;
        S1().facingLeft = true;
        S1().MoveToRespawnPoint();
        EXPECT_FLOAT_EQ(S1().GetPositionX(), c.rx);
        EXPECT_FLOAT_EQ(S1().GetPositionY(), c.ry);
        EXPECT_FALSE(S1().facingLeft);
    }
}

TEST_F(Stage1, TheSpaceBarDoesNotWakeButWDoes) {
    StartStage1();
    ASSERT_GE(StepUntil([&] { return S1().GetCurrentFrameIndex() == 0 && !S1().IsPlaying(); }, 200), 0);
    Tap(C::kActionKey);
    Step(20);
    EXPECT_EQ(Animation1(), C::kAwaken_S1);
    EXPECT_FALSE(S1().IsPlaying());
    Tap(C::kJumpKey);
    EXPECT_GE(StepUntil([&] { return Animation1() == C::kStand_S1; }, 200), 0);
}

TEST_F(Stage1, FearBubbleDoesNotTurnTheSpaceBarIntoFear) {
    StartStage1();
    WakeUp1();
    S1().canJump = false;
    Hold(C::kActionKey);
    Step(10);
    EXPECT_NE(S1().GetCurrentAnimationIndex(), CharacterClass::kFearAnimation);
    EXPECT_TRUE(Find("emotion")->GetVisible());
    Release(C::kActionKey);
}

TEST_F(Stage1, AWallEndsTheChargeAndDampsThePushInTheAir) {
    StartStage1([](Kelvane::Layer& layer) {
        // A wall facing left at x 400, from the floor up.
        layer.AddStaticSegment(Math::Point2D(400.0f, kFloorY), Math::Point2D(400.0f, kFloorY + 400.0f), 0,
                               C::kWallSegment);
    });
    WakeUp1();
    Put(-2000.0f, kFloorY + kHalfHeight);
    Hold(C::kRightKey);
    ASSERT_GE(StepUntil([&] { return Animation1() == C::kCharge_S1; }, 400), 0);
    Put(340.0f, kFloorY + kHalfHeight);
    ASSERT_GE(StepUntil([&] { return Animation1() != C::kCharge_S1; }, 200), 0);
    EXPECT_EQ(Animation1(), C::kWalk_S1);
    EXPECT_LT(S1().chargeCounter, 5);
    // In the air against the wall the push of 240 shrinks to 15 (240 / 16).
    Put(380.0f, kFloorY + 200.0f);
    EXPECT_GE(StepUntil([&] { return S1().inAir && S1().forceX == 15; }, 60), 0);
    Release(C::kRightKey);
}

TEST_F(Stage1, SlidingAndTheSlideJump) {
    StartStage1([](Kelvane::Layer& layer) {
        // A sliding surface from (600, floor + 300) down to (900, floor + 100).
        layer.AddStaticSegment(Math::Point2D(600.0f, kFloorY + 300.0f), Math::Point2D(900.0f, kFloorY + 100.0f), 0,
                               CharacterClass::kSlideSegment);
    });
    WakeUp1();
    Put(650.0f, kFloorY + 340.0f);
    ASSERT_GE(StepUntil([&] { return S1().sliding; }, 120), 0);
    EXPECT_EQ(Platform1(), C::kInTheAir_S1);
    EXPECT_EQ(S1().forceY, -24);
    EXPECT_EQ(S1().GetCurrentAnimationIndex(), CharacterClass::kSlideAnimation);
    Hold(C::kJumpKey);
    Step();
    Release(C::kJumpKey);
    EXPECT_FALSE(S1().sliding);
    EXPECT_EQ(S1().forceY, 1700);
}

TEST_F(Stage1, VinesOpenOnlyAtPowerThree) {
    StartStage1([](Kelvane::Layer& layer) { HangVine<Vines>(layer, "vine", 200.0f, kFloorY + 300.0f); });
    WakeUp1();
    // Segments 10 to 12 hang beside the standing character; the lowest is below the floor.
    Hold(C::kJumpKey);
    Put(205.0f, kFloorY + kHalfHeight);
    Step(10);
    EXPECT_NE(Platform1(), C::kClimbV);
    Release(C::kJumpKey);
    Step(30);

    S1().powerLevel = 3;
    S1().ApplyPowerLevel();
    ASSERT_GE(StepUntil([&] { return S1().morphDone && S1().controlsEnabled; }, 200), 0);
    Put(205.0f, kFloorY + kHalfHeight);
    Hold(C::kJumpKey);
    ASSERT_GE(StepUntil([&] { return Platform1() == C::kClimbV; }, 20), 0);
    // After two frames of settling it follows the nearest segment, beside it, and climbs.
    Step(4);
    EXPECT_EQ(S1().GetCurrentAnimationIndex(), C::kClimbAnimation);
    EXPECT_FALSE(S1().controlsEnabled);
    EXPECT_GE(S1().climbIndex, 9);
    const float y = S1().GetPositionY();
    Step(10);
    EXPECT_GT(S1().GetPositionY(), y);
    Release(C::kJumpKey);
    // No key: hangs still with the animation paused.
    Step(2);
    const float still = S1().GetPositionY();
    Step(5);
    EXPECT_FLOAT_EQ(S1().GetPositionY(), still);
    EXPECT_FALSE(S1().IsPlaying());
    // Down to the ground with S: the climb ends standing.
    Hold(C::kSquatKey);
    ASSERT_GE(StepUntil([&] { return Platform1() != C::kClimbV; }, 300), 0);
    Release(C::kSquatKey);
    EXPECT_TRUE(S1().controlsEnabled);
    EXPECT_FLOAT_EQ(S1().GetRotationAngle(), 0.0f);
}

// A take-off a few pixels under a vine's lowest link (7 to 10 of room above the head): the
// bump brought the character back to the ground before the machine took him for in the
// air, no landing gave the spent jump back, and W only played the jump animation from
// then on. Standing again, he jumps where nothing is above him; a jump that leaves the
// ground for longer is the same, and no jump comes back in the air or while rising.
TEST_F(Stage1, AJumpThatMeetsAVineLinkJustAboveTheHeadLeavesAJumpForNextTime) {
    const float standing = kFloorY + kHalfHeight;
    const float headTop = kFloorY + 2.0f * kHalfHeight;
    // Four links 24 apart, each 24 high: the lowest link's underside is 84 below the top.
    constexpr int kLinks = 4;
    constexpr float kTopToUnderside = 84.0f;
    for (const float gap : {6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 12.0f, 20.0f, 40.0f}) {
        SCOPED_TRACE(gap);
        StartStage1([&](Kelvane::Layer& layer) {
            HangVine<Vines>(layer, "vine", 200.0f, headTop + gap + kTopToUnderside, kLinks);
        });
        WakeUp1();
        Put(200.0f, standing);
        Step(3);
        Hold(C::kJumpKey);
        ASSERT_GE(StepUntil([&] { return S1().jumpsDone == 1; }, 40), 0);
        Release(C::kJumpKey);
        bool left = false;
        for (int frame = 0; frame < 150; ++frame) {
            const std::int32_t before = S1().jumpsDone;
            Step();
            left = left || S1().GetPositionY() > standing + 2.0f;
            // The jump comes back only on the ground: low, and not rising.
            if (before == 1 && S1().jumpsDone == 0) {
                EXPECT_LT(S1().GetPositionY(), standing + 2.0f) << "given back in the air, frame " << frame;
                EXPECT_LE(Velocity().y, 0.5f) << "given back rising, frame " << frame;
            }
        }
        EXPECT_EQ(Platform1(), C::kOnTheGround_S1);
        EXPECT_NEAR(S1().GetPositionY(), standing, 2.0f);
        EXPECT_EQ(S1().jumpsDone, 0) << (left ? "left the ground" : "never left the ground");
        // Out from under the vine, a jump rises.
        Put(600.0f, standing);
        Step(3);
        Hold(C::kJumpKey);
        float highest = S1().GetPositionY();
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            highest = std::max(highest, S1().GetPositionY());
        }
        Release(C::kJumpKey);
        EXPECT_GT(highest, standing + 40.0f) << "the jump after the bump";
        TearDown();
    }
}

TEST_F(Stage1, ClimbingUpOverTheTopStandsAboveTheVine) {
    const float topY = kFloorY + 200.0f;
    StartStage1([&](Kelvane::Layer& layer) { HangVine<Vines>(layer, "vine", 200.0f, topY, 8); });
    WakeUp1();
    S1().powerLevel = 3;
    S1().ApplyPowerLevel();
    ASSERT_GE(StepUntil([&] { return S1().morphDone && S1().controlsEnabled; }, 200), 0);
    Put(205.0f, kFloorY + kHalfHeight);
    Hold(C::kJumpKey);
    ASSERT_GE(StepUntil([&] { return Platform1() == C::kClimbV; }, 20), 0);
    ASSERT_GE(StepUntil([&] { return Platform1() == C::kOnTheGround_S1; }, 600), 0);
    Release(C::kJumpKey);
    EXPECT_NEAR(S1().GetPositionY(), topY + 36.0f, 1.0f);
}

TEST_F(Stage1, SegmentsZeroAndOneAreNeverGrabbed) {
    StartStage1([](Kelvane::Layer& layer) { HangVine<Vines>(layer, "vine", 200.0f, kFloorY + 60.0f, 16); });
    WakeUp1();
    S1().powerLevel = 3;
    S1().ApplyPowerLevel();
    ASSERT_GE(StepUntil([&] { return S1().morphDone && S1().controlsEnabled; }, 200), 0);
    // Only segments 0 to 1 reach the character's height.
    for (int number = 2; number < 16; ++number) {
        Kelvane::GameObject* segment = Kelvane::FindObject<Vines>(("vine" + std::to_string(number)).c_str());
        segment->SetOldPositionXY(5000.0f, 2000.0f);
    }
    Put(205.0f, kFloorY + kHalfHeight);
    Hold(C::kJumpKey);
    Step(10);
    EXPECT_NE(Platform1(), C::kClimbV);
    Release(C::kJumpKey);
}

// Power level 3, awake and standing at (x, floor).
void ReadyToClimb(Stage1& stage, float x) {
    stage.WakeUp1();
    stage.S1().powerLevel = 3;
    stage.S1().ApplyPowerLevel();
    ASSERT_GE(stage.StepUntil([&] { return stage.S1().morphDone && stage.S1().controlsEnabled; }, 200), 0);
    stage.Put(x, kFloorY + kHalfHeight);
    stage.Step();
}

TEST_F(Stage1, SquattingOnAVineTopClimbsDownOverTheEdge) {
    // A ledge at y 0 ending at x 178, the vine's top segment just below its edge.
    const float topY = 12.0f;
    StartStage1([&](Kelvane::Layer& layer) {
        layer.AddStaticSegment(Math::Point2D(-100.0f, 0.0f), Math::Point2D(178.0f, 0.0f), 0, C::kGroundSegment);
        HangVine<Vines>(layer, "vine", 210.0f, topY, 16);
    });
    // The game refuses contacts between the vines and the character. Here they touch:
    // where the character stands the vine overlaps its side, and with a resting allowance
    // each would push the other away.
    S1().GetCollisionObject()->SetCollisionThickness(0.0f);
    ReadyToClimb(*this, 192.0f);
    Put(192.0f, kHalfHeight);
    Step(5);
    ASSERT_NEAR(S1().GetPositionY(), kHalfHeight, 1.0f);
    Hold(C::kSquatKey);
    ASSERT_GE(StepUntil([&] { return Platform1() == C::kClimbV; }, 20), 0);
    Release(C::kSquatKey);
    EXPECT_TRUE(S1().climbFromTop);
    EXPECT_FALSE(S1().controlsEnabled);
    EXPECT_FALSE(S1().GetFlipHorizontal()) << "left of the vine it faces right, towards it";
    ASSERT_GE(StepUntil([&] { return !S1().climbFromTop; }, 120), 0);
    EXPECT_NEAR(S1().GetPositionY(), topY - 33.0f, 0.5f);
    EXPECT_EQ(S1().GetCurrentAnimationIndex(), C::kOverTheTopAnimation);
}

TEST_F(Stage1, VineFamiliesSettleAndSpanAsTheyShould) {
    struct Case {
        const char* prefix;
        std::int32_t state;
        float x;            // where the character stands; the vines hang at x 200
        int settleFrames;   // -1: not entered
    };
    for (const Case& c : {Case{"vine", C::kClimbV, 205.0f, 2}, Case{"vinea", C::kClimbVa, 205.0f, 1},
                          Case{"vinec", C::kClimbVc, 205.0f, 2}}) {
        SCOPED_TRACE(c.prefix);
        const std::string prefix = c.prefix;
        StartStage1([&](Kelvane::Layer& layer) {
            if (prefix == "vine") HangVine<Vines>(layer, "vine", 200.0f, kFloorY + 300.0f);
            if (prefix == "vinea") HangVine<Vines_a>(layer, "vinea", 200.0f, kFloorY + 300.0f);
            if (prefix == "vinec") HangVine<Vines_c>(layer, "vinec", 200.0f, kFloorY + 300.0f);
        });
        ReadyToClimb(*this, c.x);
        Hold(C::kJumpKey);
        ASSERT_GE(StepUntil([&] { return Platform1() == c.state; }, 20), 0);
        // The settle frames pass before the first segment is followed.
        int frames = 0;
        while (S1().climbIndex < 0 && frames < 10) {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.settleFrames);
        Release(C::kJumpKey);
        TearDown();
    }
    // Beyond 20 x (lastIndex / 2) = 140 of the middle segment a vine cannot be grabbed
    // from the ground, except the "vinec" family, which has no such test. The vines are
    // tilted so that their lowest segments reach the character far from the middle.
    for (const char* prefix : {"vine", "vinec"}) {
        SCOPED_TRACE(prefix);
        const std::string family = prefix;
        StartStage1([&](Kelvane::Layer& layer) {
            if (family == "vine") HangVine<Vines>(layer, "vine", 200.0f, kFloorY + 300.0f, 16, 200.0f);
            if (family == "vinec") HangVine<Vines_c>(layer, "vinec", 200.0f, kFloorY + 300.0f, 16, 200.0f);
        });
        ReadyToClimb(*this, 405.0f);
        Hold(C::kJumpKey);
        Step(5);
        EXPECT_EQ(Platform1() == C::kClimbVc, family == "vinec");
        EXPECT_NE(Platform1(), C::kClimbV);
        Release(C::kJumpKey);
        TearDown();
    }
}

TEST_F(Stage1, TheSlopeIsClimbedUpAndRightAndLeftWithAHop) {
    StartStage1([](Kelvane::Layer& layer) {
        Kelvane::Sprite* slope = CharacterTest::MakeSprite("static_s0", 1, 1);
        CharacterTest::AddBox(layer, slope, 300.0f, kFloorY + 40.0f, 20.0f, 40.0f);
        slope->SetName("static_s0");
        slope->GetCollisionObject()->SetZCollision(2);
        slope->SetRotationAngle(30.0f);
        Kelvane::Sprite* end = CharacterTest::MakeSprite("static_s0end", 1, 1);
        end->SetPositionXY(600.0f, kFloorY);
        layer.AddGameObject(end);
    });
    WakeUp1();
    Hold(C::kRightKey);
    ASSERT_GE(StepUntil([&] { return S1().GetCollisionData().IsCollidedWithSprite("static_s0", true); }, 200), 0);
    Release(C::kRightKey);
    Hold(C::kJumpKey);
    ASSERT_GE(StepUntil([&] { return Platform1() == C::kStaticSloped; }, 10), 0);
    Step(3);
    EXPECT_FALSE(S1().controlsEnabled);
    EXPECT_EQ(S1().GetCurrentAnimationIndex(), C::kClimbAnimation);
    EXPECT_FLOAT_EQ(S1().GetRotationAngle(), 30.0f);
    Math::Vector2D velocity = Velocity();
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_GT(velocity.y, 0.0f);
    Release(C::kJumpKey);
    Hold(C::kSquatKey);
    Step();
    velocity = Velocity();
    EXPECT_GT(velocity.x, 0.0f) << "down the slope still moves right";
    EXPECT_LT(velocity.y, 0.0f);
    Release(C::kSquatKey);
    // Above the end marker's top (floor + 100) + 56 the slope is left with a hop.
    Hold(C::kJumpKey);
    ASSERT_GE(StepUntil([&] { return Platform1() != C::kStaticSloped; }, 600), 0);
    Release(C::kJumpKey);
    EXPECT_GT(S1().GetPositionY(), kFloorY + 156.0f);
    // The hop's impulse: 500 and gravity; leaving restores the power level's jump.
    EXPECT_TRUE(S1().jumpStarted);
    EXPECT_EQ(S1().forceY, 600);
    EXPECT_EQ(S1().jumpForce, 1710);
    EXPECT_FLOAT_EQ(S1().GetRotationAngle(), 0.0f);
}

TEST_F(Stage1, SaveStartsWithTheBaseRecordAndLoadRestoresOwnMachines) {
    StartStage1();
    WakeUp1();
    CharacterClass_S1& character = S1();
    const std::string base = CharacterTest::VariantBasePart(character);
    Core::MemoryFile file;
    character.Save(file);
    const std::string all(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    ASSERT_GT(all.size(), base.size());
    EXPECT_EQ(all.substr(0, base.size()), base);

    // Mid-walk, then back by loading.
    Hold(C::kRightKey);
    Step(5);
    Release(C::kRightKey);
    ASSERT_EQ(Animation1(), C::kWalk_S1);
    Core::MemoryFile midWalk;
    character.Save(midWalk);
    Step(5);
    ASSERT_EQ(Animation1(), C::kStand_S1);
    Core::MemoryFile reader(midWalk.GetData(), midWalk.GetSize());
    character.Load(reader);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_EQ(Animation1(), C::kWalk_S1);
}

TEST_F(Stage1, CloneCarriesTheMachines) {
    StartStage1();
    WakeUp1();
    Core::SmartPointer<Core::Object> copy(S1().Clone());
    auto* clone = dynamic_cast<CharacterClass_S1*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetClassName(), "CharacterClass_S1");
    EXPECT_EQ(clone->AnimationSM->GetCurrentIndex(), C::kStand_S1);
    EXPECT_EQ(clone->AnimationSM->GetOwner(), clone);
    EXPECT_EQ(clone->PlatformSM->GetOwner(), clone);
    EXPECT_NE(clone->AnimationSM.Get(), S1().AnimationSM.Get());
}

TEST_F(Stage1, PauseHoldsTheCharacterAndItsOwnMachines) {
    StartStage1();
    WakeUp1();
    Hold(C::kRightKey);
    Step(20);
    const float x = S1().GetPositionX();
    const std::int32_t counter = S1().chargeCounter;
    Find("yesno")->SetPositionY(0.0f);
    Step();
    ASSERT_TRUE(Game().pause);
    EXPECT_TRUE(S1().paused);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NEAR(S1().GetPositionX(), x, 3.5f);
    EXPECT_EQ(Animation1(), C::kWalk_S1);
    EXPECT_EQ(S1().chargeCounter, counter);
    Find("yesno")->SetPositionY(660.0f);
    Step(5);
    EXPECT_FALSE(S1().paused);
    EXPECT_GT(S1().GetPositionX(), x + 5.0f);
    Release(C::kRightKey);
}

// The stage-1 level's hunger sees this class's character.
class HungerLevel : public GameLevelClass_S1 {
public:
    bool* Dead() { return FindCharacter().dead; }
    bool Asleep() { return FindCharacter().asleep; }
};

TEST_F(Stage1, TheStageLevelFindsItsCharacter) {
    StartStage1();
    HungerLevel level;
    ASSERT_EQ(level.Dead(), &S1().dead);
    EXPECT_TRUE(level.Asleep());
    WakeUp1();
    EXPECT_FALSE(level.Asleep());
    // Hunger's end kills this character.
    level.hungerRunning = true;
    Game().food = 1.0f;
    level.Update(1.0f / 60.0f);
    EXPECT_TRUE(S1().dead);
}

} // namespace
} // namespace CharacterClass_S1TestFile
} // namespace Stage1Test
