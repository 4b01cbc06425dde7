// Every way a thrown spear can meet the ground, on every stage of the real game, ends with
// the spear where the squatting hunter picks it up: point first, tail first, flat, on a
// slope, and turned back by a bird that stopped it in the air. A companion of the summit's
// golden bird stops the spear one way and gives it back a third of its speed, reversed:
// it falls tail first, and its shaft went through the ground line until its point met it.
// The summit plays that with the real flock; every stage plays the same turn-back as a
// velocity set in flight. A spear that has landed stays where it lies, under its arrow,
// whatever passes it, until the hunter picks it up; a spear whose tail meets the edge of a
// pit flies on into the pit rather than lying over it in the air.
#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"

#include "GameTestSupport.h"

#include "core/AddressSanitizer.h"
#include "framework/FindObject.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace SpearLandingPlayTestFile {

namespace {

constexpr int kUpKey = Input::kKeyA + ('W' - 'A');

// A stage's flat ground where the hunter throws from, and one sloped ground line, if any.
struct StageGround {
    std::uint32_t level;
    const char* name;
    float throwFromX;
    float flatY;
    bool slope;
    float slopeX0, slopeY0, slopeX1, slopeY1;
    // The golden bird's flock flies over it.
    bool flock;

    float GroundAt(float x) const {
        if (slope && x >= slopeX0 && x <= slopeX1) return slopeY0 + (slopeY1 - slopeY0) * (x - slopeX0) / (slopeX1 - slopeX0);
        return flatY;
    }
};

enum class Landing { PointFirst, TailFirst, Flat, OnSlope, StoppedByBird, IntoTheFlock };
const char* Name(Landing landing) {
    switch (landing) {
    case Landing::PointFirst: return "point first";
    case Landing::TailFirst: return "tail first";
    case Landing::Flat: return "flat";
    case Landing::OnSlope: return "on a slope";
    case Landing::StoppedByBird: return "stopped by a bird";
    case Landing::IntoTheFlock: return "into the golden bird's flock";
    }
    return "";
}

// Where the golden bird starts its patrol, high over the summit.
constexpr float kGoldenBirdPatrolX = 1000.0f;
constexpr float kGoldenBirdPatrolY = 40.0f;

class SpearLandingPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Harness.PlayFromTheLogo());
        m_Harness.Step(1);
    }

    Kelvane::Sprite* Hunter() { return Kelvane::FindObject<Kelvane::Sprite>("character"); }
    SpearClass* Spear() { return Kelvane::FindObject<SpearClass>("spear"); }

    void WakeHunter() {
        Kelvane::Sprite* hunter = Hunter();
        ASSERT_NE(m_Harness.StepUntil([&] { return hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying(); }, 300), -1)
            << "lying asleep";
        m_Harness.PressKey(kUpKey);
        m_Harness.Step(120);
    }

    // The hunter is dropped onto the ground at x from above `groundY` and, once it stands,
    // squats until the spear is in its hand (or 90 frames went by); true when it is.
    bool SquatBeside(float x, float groundY) {
        Hunter()->SetOldPosition(Math::Point2D(x, groundY + 80.0f));
        m_Harness.Step(60);
        m_Harness.SetKey(CharacterClass::kSquatKey, true);
        const int frames = m_Harness.StepUntil([&] { return Spear()->inHand; }, 90);
        m_Harness.SetKey(CharacterClass::kSquatKey, false);
        m_Harness.Step(30);
        return frames != -1;
    }

    // Holding the spear, the hunter throws it from the stage's flat ground up and ahead to
    // the right; six frames into the flight the case's landing is made out of it.
    void ThrowAndLand(const StageGround& stage, Landing landing) {
        Kelvane::Sprite* hunter = Hunter();
        SpearClass* spear = Spear();
        hunter->SetOldPosition(Math::Point2D(stage.throwFromX, stage.flatY + 40.0f));
        hunter->SetFlipHorizontal(false);
        m_Harness.Step(40);
        // Up and ahead of the hunter, wherever the camera shows it.
        const Kelvane::GameObject* camera = Kelvane::FindObject<Kelvane::GameObject>("camera0");
        ASSERT_NE(camera, nullptr);
        // High for the flock, which it meets in the air; low ahead for the rest.
        const float aimAbove = landing == Landing::IntoTheFlock ? 250.0f : 30.0f;
        m_Harness.PointAt(hunter->GetPositionX() + 250.0f - camera->GetPositionX(),
                          hunter->GetPositionY() + aimAbove - camera->GetPositionY());
        m_Harness.Step(2);
        m_Harness.SetMouseButton(0, true);
        m_Harness.Step(1);
        m_Harness.SetMouseButton(0, false);
        ASSERT_NE(m_Harness.StepUntil([&] { return spear->flying; }, 120), -1) << "thrown";
        m_Harness.Step(6);
        Math::Vector2D v;
        spear->GetVelocity(v);
        switch (landing) {
        case Landing::PointFirst:
            break;
        case Landing::TailFirst:
            // Falling steeply backwards: the tail leads.
            spear->SetVelocity(Math::Vector2D(-2.0f, -10.0f));
            break;
        case Landing::Flat:
            // Level and low over the ground.
            spear->SetOldPosition(Math::Point2D(spear->GetPositionX(), stage.flatY + 8.0f));
            spear->SetVelocity(Math::Vector2D(20.0f, 0.0f));
            break;
        case Landing::OnSlope: {
            const float x = (stage.slopeX0 + stage.slopeX1) / 2.0f;
            spear->SetOldPosition(Math::Point2D(x, stage.GroundAt(x) + 120.0f));
            spear->SetVelocity(Math::Vector2D(-2.0f, -10.0f));
            break;
        }
        case Landing::StoppedByBird:
            // As a companion's one-way stop leaves it (restitution 0.3).
            spear->SetVelocity(Math::Vector2D(-0.3f * v.x, -0.3f * v.y));
            break;
        case Landing::IntoTheFlock:
            ASSERT_NO_FATAL_FAILURE(BringTheFlockInTheWay());
            break;
        }
        ASSERT_NE(m_Harness.StepUntil([&] { return spear->MovingSM->GetCurrentIndex() == SpearClass::kParticleEffect ||
                                                   !spear->flying; }, 400), -1)
            << "landed";
        m_Harness.Step(40);
    }

    // The golden bird is held, frame by frame, where the companion it carries as "bird0"
    // waits a few frames ahead on the flying spear's path, until the two meet.
    void BringTheFlockInTheWay() {
        SpearClass* spear = Spear();
        Kelvane::GameObject* golden = Kelvane::FindObject<Kelvane::GameObject>("gbird");
        Kelvane::GameObject* companion = Kelvane::FindObject<Kelvane::GameObject>("bird0");
        ASSERT_NE(golden, nullptr);
        ASSERT_NE(companion, nullptr);
        const float fromX = spear->GetPositionX();
        const float fromY = spear->GetPositionY();
        m_Harness.Step(1);
        constexpr float kFramesAhead = 6.0f;
        const float waitX = spear->GetPositionX() + kFramesAhead * (spear->GetPositionX() - fromX);
        const float waitY = spear->GetPositionY() + kFramesAhead * (spear->GetPositionY() - fromY);
        const int frames = m_Harness.StepUntil(
            [&] {
                if (spear->GetCollisionData().IsCollidedWithSprite("bird0", true)) return true;
                golden->SetOldPosition(Math::Point2D(waitX - (companion->GetPositionX() - golden->GetPositionX()),
                                                     waitY - (companion->GetPositionY() - golden->GetPositionY())));
                return false;
            },
            60);
        ASSERT_NE(frames, -1) << "the spear meets the companion";
        Math::Vector2D before;
        spear->GetVelocity(before);
        m_Harness.Step(1);
        Math::Vector2D after;
        spear->GetVelocity(after);
        EXPECT_LT(after.x * before.x, 0.0f) << "stopped and turned back by the companion";
        // The flock goes back to its patrol; the spear falls on by itself.
        golden->SetOldPosition(Math::Point2D(kGoldenBirdPatrolX, kGoldenBirdPatrolY));
    }

    void PlayStage(const StageGround& stage) {
        SCOPED_TRACE(stage.name);
        ASSERT_EQ(m_Harness.Level(), stage.level);
        ASSERT_NO_FATAL_FAILURE(WakeHunter());
        SpearClass* spear = Spear();
        ASSERT_NE(spear, nullptr);
        ASSERT_TRUE(SquatBeside(spear->GetPositionX(), stage.GroundAt(spear->GetPositionX()))) << "where it starts";
        for (Landing landing :
             {Landing::PointFirst, Landing::TailFirst, Landing::Flat, Landing::OnSlope, Landing::StoppedByBird,
              Landing::IntoTheFlock}) {
            if (landing == Landing::OnSlope && !stage.slope) continue;
            if (landing == Landing::IntoTheFlock && !stage.flock) continue;
            SCOPED_TRACE(Name(landing));
            ASSERT_NO_FATAL_FAILURE(ThrowAndLand(stage, landing));
            const float x = spear->GetPositionX();
            const float y = spear->GetPositionY();
            const float ground = stage.GroundAt(x);
            const float rotation = spear->GetRotationAngle();
            if (landing == Landing::PointFirst) {
                EXPECT_TRUE(rotation > 90.0f && rotation < 270.0f) << rotation << " at " << x;
            } else if (landing == Landing::Flat) {
                EXPECT_NEAR(rotation, 270.0f, 10.0f);
            } else {
                EXPECT_GE(rotation, 300.0f) << "tail first";
            }
            EXPECT_GE(y, ground - 4.0f) << "its centre above the ground; it lies at (" << x << ", " << y << ")";
            ASSERT_TRUE(SquatBeside(x + 16.0f, stage.GroundAt(x + 16.0f)))
                << "picked up where it lies, at (" << x << ", " << y << "), rotation " << spear->GetRotationAngle();
        }
    }

    // Holding the spear, the hunter stands at `fromX` on ground at `groundY`, facing right,
    // and throws at the world point (x, y).
    void ThrowAt(float fromX, float groundY, float x, float y) {
        Kelvane::Sprite* hunter = Hunter();
        hunter->SetOldPosition(Math::Point2D(fromX, groundY + 40.0f));
        hunter->SetFlipHorizontal(false);
        m_Harness.Step(40);
        const Kelvane::GameObject* camera = Kelvane::FindObject<Kelvane::GameObject>("camera0");
        ASSERT_NE(camera, nullptr);
        m_Harness.PointAt(x - camera->GetPositionX(), y - camera->GetPositionY());
        m_Harness.Step(2);
        m_Harness.SetMouseButton(0, true);
        m_Harness.Step(1);
        m_Harness.SetMouseButton(0, false);
        ASSERT_NE(m_Harness.StepUntil([&] { return Spear()->flying; }, 120), -1) << "thrown";
    }

    // The spear lies free where "spearArrow" marks it, 40 below the arrow.
    void ExpectUnderItsArrow() {
        const Kelvane::Sprite* arrow = GameTest::Find("spearArrow");
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->GetVisible());
        EXPECT_NEAR(arrow->GetPositionX(), Spear()->GetPositionX(), 0.01f);
        EXPECT_NEAR(arrow->GetPositionY() - 40.0f, Spear()->GetPositionY(), 0.01f);
    }

    // From the current level to the next one of the game's order.
    void NextLevel(std::uint32_t next) {
        m_Harness.Game().levelComplete = true;
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == next; }, 120), -1) << "level " << next;
        m_Harness.Step(3);
    }

    GameTest::GameHarness m_Harness;
};

// The tutorial's meadow, the first stage's flats and its mound's slope, the waterfall
// stage's meadow, and the summit's meadow with the rise under the golden bird's flock.
const StageGround kTutorial{5, "tutorial", 800.0f, -256.0f, false, 0, 0, 0, 0, false};
const StageGround kStage0{0, "first stage", 500.0f, -300.0f, true, 220.0f, -268.0f, 320.0f, -300.0f, false};
const StageGround kStage1{1, "waterfall stage", -650.0f, -304.0f, false, 0, 0, 0, 0, false};
const StageGround kStage2{2, "summit", 200.0f, -309.0f, true, 700.0f, -309.0f, 900.0f, -250.0f, true};

} // namespace

// Every stage in the build that ships; under the sanitizers, where they look for memory
// faults on the landings' paths, only the summit, whose ground has every kind of landing.
TEST_F(SpearLandingPlay, EveryLandingOnEveryStageEndsWithTheSpearPickedUp) {
    if (!CORE_ADDRESS_SANITIZER) {
        ASSERT_NO_FATAL_FAILURE(PlayStage(kTutorial));
    }
    ASSERT_NO_FATAL_FAILURE(NextLevel(0));
    if (!CORE_ADDRESS_SANITIZER) {
        ASSERT_NO_FATAL_FAILURE(PlayStage(kStage0));
    }
    ASSERT_NO_FATAL_FAILURE(NextLevel(1));
    if (!CORE_ADDRESS_SANITIZER) {
        ASSERT_NO_FATAL_FAILURE(PlayStage(kStage1));
    }
    ASSERT_NO_FATAL_FAILURE(NextLevel(2));
    ASSERT_NO_FATAL_FAILURE(PlayStage(kStage2));
}

namespace {

// The tutorial's pit: the near meadow ends at x 1300, the far one begins at 1380, both at
// y -256; its floor is out of play, and the spear's home is on the near meadow.
constexpr float kPitNearX = 1300.0f;
constexpr float kPitFarX = 1380.0f;
const Math::Point2D kTutorialSpearHome(1053.0f, -225.0f);

} // namespace

// Low throws from the near meadow into the tutorial's pit, whose tail or point may meet the
// pit's edge: each spear comes to rest on a meadow, or at its home, and never lies in the
// air over the pit. (Its tail on the edge's corner was taken for a landing, and the spear
// stayed there flat in the air, its centre over the pit, out of the hunter's reach.)
TEST_F(SpearLandingPlay, ALowThrowIntoTheTutorialsPitRestsOnGroundOrComesHome) {
    ASSERT_NO_FATAL_FAILURE(WakeHunter());
    SpearClass* spear = Spear();
    ASSERT_TRUE(SquatBeside(spear->GetPositionX(), kTutorial.flatY)) << "where it starts";
    const struct {
        float fromX;
        float aimX;
        float aimY;
    } throws[] = {{1210.0f, 1330.0f, -250.0f}, {1230.0f, 1340.0f, -256.0f}, {1250.0f, 1330.0f, -262.0f},
                  {1250.0f, 1360.0f, -250.0f}, {1270.0f, 1340.0f, -256.0f}, {1270.0f, 1400.0f, -246.0f},
                  {1280.0f, 1330.0f, -262.0f}, {1285.0f, 1360.0f, -256.0f}, {1240.0f, 1420.0f, -250.0f},
                  {1260.0f, 1380.0f, -230.0f}, {1220.0f, 1310.0f, -262.0f}, {1290.0f, 1350.0f, -240.0f}};
    int lyingOverThePit = 0;
    for (const auto& row : throws) {
        SCOPED_TRACE(testing::Message() << "from x " << row.fromX << " at (" << row.aimX << ", " << row.aimY << ")");
        ASSERT_NO_FATAL_FAILURE(ThrowAt(row.fromX, kTutorial.flatY, row.aimX, row.aimY));
        // The throw's own limit is 300 frames; then the spear falls from its home and lands.
        ASSERT_NE(m_Harness.StepUntil([&] { return spear->MovingSM->GetCurrentIndex() == SpearClass::kNotHolding; }, 600),
                  -1)
            << "at rest; the spear is at (" << spear->GetPositionX() << ", " << spear->GetPositionY() << ")";
        m_Harness.Step(30);
        const float x = spear->GetPositionX();
        const float y = spear->GetPositionY();
        const bool onAMeadow = (x <= kPitNearX || x >= kPitFarX) && y >= kTutorial.flatY - 4.0f && y <= kTutorial.flatY + 60.0f;
        const bool atHome = std::fabs(x - kTutorialSpearHome.x) < 1.0f && std::fabs(y - kTutorialSpearHome.y) < 40.0f;
        EXPECT_TRUE(onAMeadow || atHome) << "it lies at (" << x << ", " << y << "), rotation " << spear->GetRotationAngle();
        if (!onAMeadow && !atHome) ++lyingOverThePit;
        ASSERT_NO_FATAL_FAILURE(ExpectUnderItsArrow());
        // Picked up from the meadow it lies on, a step back from the pit's edge.
        const float squatX = x <= kPitNearX ? std::min(x, kPitNearX - 16.0f) : std::max(x, kPitFarX + 16.0f);
        ASSERT_TRUE(SquatBeside(squatX, kTutorial.flatY)) << "picked up where it lies, at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(lyingOverThePit, 0);
}

namespace {

// How far the summit's golden bird swings to and fro over the lying spear, and how high
// over it: its companions, circling it, sweep through the spear again and again.
constexpr float kSwing = 140.0f;
constexpr float kAboveTheSpear = 30.0f;
constexpr int kMinuteOfPlay = 3600;

} // namespace

// A spear that has landed on the summit, under the golden bird's real flock for a minute of
// play, while the hunter dies twice and comes back: it never moves, its arrow marks it all
// the while, and at the end the squatting hunter picks it up there. (A companion, which
// stops a flying spear one way, pushed a lying one down into the ground, where the arrow
// no longer marked it and the hunter could no longer reach it.)
TEST_F(SpearLandingPlay, ALandedSpearStaysUnderTheSummitsFlockForAMinuteAndIsPickedUpUnderItsArrow) {
    for (std::uint32_t next : {0u, 1u, 2u}) ASSERT_NO_FATAL_FAILURE(NextLevel(next));
    ASSERT_NO_FATAL_FAILURE(WakeHunter());
    SpearClass* spear = Spear();
    ASSERT_NE(spear, nullptr);
    ASSERT_TRUE(SquatBeside(spear->GetPositionX(), kStage2.GroundAt(spear->GetPositionX()))) << "where it starts";
    ASSERT_NO_FATAL_FAILURE(ThrowAndLand(kStage2, Landing::PointFirst));
    ASSERT_EQ(spear->MovingSM->GetCurrentIndex(), SpearClass::kNotHolding);
    const float x = spear->GetPositionX();
    const float y = spear->GetPositionY();
    ASSERT_NO_FATAL_FAILURE(ExpectUnderItsArrow());

    auto* hunter = Kelvane::FindObject<CharacterClass>("character");
    Kelvane::GameObject* golden = Kelvane::FindObject<Kelvane::GameObject>("gbird");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(golden, nullptr);
    int framesTouchedByTheFlock = 0;
    int deaths = 0;
    float farthest = 0.0f;
    for (int frame = 0; frame < kMinuteOfPlay; ++frame) {
        const float swing = kSwing * std::sin(static_cast<float>(frame) * 0.05f);
        golden->SetOldPosition(Math::Point2D(x + swing, y + kAboveTheSpear));
        // Fed, so that hunger does not end the minute; dropped into the gorge twice.
        m_Harness.Game().food = 100.0f;
        if ((frame == 900 || frame == 2400) && !hunter->dead) {
            hunter->SetOldPosition(Math::Point2D(hunter->GetPositionX(), -700.0f));
            ++deaths;
        }
        // Back asleep at the camp after a death, W wakes it.
        m_Harness.SetKey(kUpKey, hunter->asleep && hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying() &&
                                     frame % 2 == 0);
        m_Harness.Step(1);
        for (int i = 0; i < 9; ++i) {
            if (spear->GetCollisionData().IsCollidedWithSprite(("bird" + std::to_string(i)).c_str(), true)) {
                ++framesTouchedByTheFlock;
                break;
            }
        }
        farthest = std::max(farthest, std::hypot(spear->GetPositionX() - x, spear->GetPositionY() - y));
    }
    m_Harness.SetKey(kUpKey, false);
    EXPECT_EQ(deaths, 2);
    EXPECT_GT(framesTouchedByTheFlock, 20) << "the flock passed through the spear";
    EXPECT_LT(farthest, 0.01f) << "the spear was carried off; it is at (" << spear->GetPositionX() << ", "
                               << spear->GetPositionY() << ")";
    EXPECT_EQ(spear->MovingSM->GetCurrentIndex(), SpearClass::kNotHolding);
    ASSERT_NO_FATAL_FAILURE(ExpectUnderItsArrow());

    golden->SetOldPosition(Math::Point2D(kGoldenBirdPatrolX, kGoldenBirdPatrolY));
    ASSERT_NE(m_Harness.StepUntil([&] { return !hunter->dead && !hunter->asleep; }, 900), -1) << "awake again";
    EXPECT_TRUE(SquatBeside(x + 16.0f, kStage2.GroundAt(x + 16.0f))) << "picked up where it lies, at (" << x << ", " << y << ")";
}

} // namespace SpearLandingPlayTestFile
