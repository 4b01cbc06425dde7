// Every way a thrown spear can meet the ground, on every stage of the real game, ends with
// the spear where the squatting hunter picks it up: point first, tail first, flat, on a
// slope, and turned back by a bird that stopped it in the air (the one-way stop of the
// summit's flock gives it back a third of its speed, reversed), which lets a spear fall
// tail first through the ground line until its point meets it.
#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"

#include "GameTestSupport.h"

#include "framework/FindObject.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>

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

    float GroundAt(float x) const {
        if (slope && x >= slopeX0 && x <= slopeX1) return slopeY0 + (slopeY1 - slopeY0) * (x - slopeX0) / (slopeX1 - slopeX0);
        return flatY;
    }
};

enum class Landing { PointFirst, TailFirst, Flat, OnSlope, StoppedByBird };
const char* Name(Landing landing) {
    switch (landing) {
    case Landing::PointFirst: return "point first";
    case Landing::TailFirst: return "tail first";
    case Landing::Flat: return "flat";
    case Landing::OnSlope: return "on a slope";
    case Landing::StoppedByBird: return "stopped by a bird";
    }
    return "";
}

class SpearLandingPlay : public ::testing::Test {
protected:
    void SetUp() override {
        m_Harness.Step(3);
        m_Harness.PressKey(Input::kKeySpace);
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 3u; }, 30), -1) << "the menu";
        m_Harness.Step(5);
        ASSERT_TRUE(m_Harness.Click("play"));
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 5u; }, 600), -1) << "the tutorial";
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
        m_Harness.PointAt(hunter->GetPositionX() + 250.0f - camera->GetPositionX(),
                          hunter->GetPositionY() + 30.0f - camera->GetPositionY());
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
            spear->SetVelocity(Math::Vector2D(-0.3f * v.x, 0.0f));
            break;
        }
        ASSERT_NE(m_Harness.StepUntil([&] { return spear->MovingSM->GetCurrentIndex() == SpearClass::kParticleEffect ||
                                                   !spear->flying; }, 400), -1)
            << "landed";
        m_Harness.Step(40);
    }

    void PlayStage(const StageGround& stage) {
        SCOPED_TRACE(stage.name);
        ASSERT_NO_FATAL_FAILURE(WakeHunter());
        SpearClass* spear = Spear();
        ASSERT_NE(spear, nullptr);
        ASSERT_TRUE(SquatBeside(spear->GetPositionX(), stage.GroundAt(spear->GetPositionX()))) << "where it starts";
        for (Landing landing :
             {Landing::PointFirst, Landing::TailFirst, Landing::Flat, Landing::OnSlope, Landing::StoppedByBird}) {
            if (landing == Landing::OnSlope && !stage.slope) continue;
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
const StageGround kTutorial{5, "tutorial", 800.0f, -256.0f, false, 0, 0, 0, 0};
const StageGround kStage0{0, "first stage", 500.0f, -300.0f, true, 220.0f, -268.0f, 320.0f, -300.0f};
const StageGround kStage1{1, "waterfall stage", -650.0f, -304.0f, false, 0, 0, 0, 0};
const StageGround kStage2{2, "summit", 200.0f, -309.0f, true, 700.0f, -309.0f, 900.0f, -250.0f};

} // namespace

TEST_F(SpearLandingPlay, EveryLandingOnEveryStageEndsWithTheSpearPickedUp) {
    ASSERT_NO_FATAL_FAILURE(PlayStage(kTutorial));
    ASSERT_NO_FATAL_FAILURE(NextLevel(0));
    ASSERT_NO_FATAL_FAILURE(PlayStage(kStage0));
    ASSERT_NO_FATAL_FAILURE(NextLevel(1));
    ASSERT_NO_FATAL_FAILURE(PlayStage(kStage1));
    ASSERT_NO_FATAL_FAILURE(NextLevel(2));
    ASSERT_NO_FATAL_FAILURE(PlayStage(kStage2));
}
