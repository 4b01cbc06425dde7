// Walls topped by ground in the real game: a jump that falls short of the top ends below
// it, never hung on the wall. The wall's top corner, where the ground line above ends,
// meets the hunter's head from behind that line; taken as ground, and within the line's
// resting thickness, it held the hunter there, head at the ground's height, for as long
// as the hunter pushed against the wall. The tutorial's pit and the first stage's ledge.
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_T.h"

#include "GameTestSupport.h"

#include "framework/FindObject.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRightKey = Input::kKeyA + ('D' - 'A');
constexpr int kUpKey = Input::kKeyA + ('W' - 'A');
// The pit: its walls, its far meadow's ground and its deadly floor.
constexpr float kNearWallX = 1300.0f;
constexpr float kFarWallX = 1420.0f;
constexpr float kGroundY = -256.0f;
constexpr float kStandingAbove = 28.0f;

// From the logo to the tutorial, its hunter awake.
class WallTopCorner : public ::testing::Test {
protected:
    void SetUp() override {
        m_Harness.Step(3);
        m_Harness.PressKey(Input::kKeySpace);
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 3u; }, 30), -1) << "the menu";
        m_Harness.Step(5);
        ASSERT_TRUE(m_Harness.Click("play"));
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 5u; }, 600), -1) << "the tutorial";
        m_Harness.Step(1);
        m_Hunter = Kelvane::FindObject<CharacterClass_T>("character");
        ASSERT_NE(m_Hunter, nullptr);
    }

    // Alive and awake, whatever the last case left: a fall into the pit brings the hunter
    // back asleep on the hill, and W wakes it.
    void Ready() {
        ASSERT_NE(m_Harness.StepUntil([&] { return !m_Hunter->dead || m_Hunter->asleep; }, 900), -1) << "back";
        if (m_Hunter->asleep) {
            ASSERT_NE(m_Harness.StepUntil([&] { return m_Hunter->GetCurrentFrameIndex() == 0 && !m_Hunter->IsPlaying(); },
                                          300),
                      -1)
                << "lying asleep";
            m_Harness.PressKey(kUpKey);
            m_Harness.Step(120);
        }
        ASSERT_FALSE(m_Hunter->asleep);
        ASSERT_FALSE(m_Hunter->dead);
    }

    CharacterClass_T* m_Hunter = nullptr;
    GameTest::GameHarness m_Harness;
};

} // namespace

// Runs at the pit holding D, W held `jumpFrames` frames once past `takeOffX`, D held on
// all the while: within 4 s the hunter is dead in the pit or stands on the far meadow, and
// it never hangs still beside the far wall in between.
TEST_F(WallTopCorner, AShortJumpAtTheTutorialsPitEndsInThePitOrOnTheFarSide) {
    const struct {
        float takeOffX;
        int jumpFrames;
    } jumps[] = {{1260.0f, 8}, {1264.0f, 14}, {1268.0f, 8}, {1272.0f, 8}, {1272.0f, 14},
                 {1276.0f, 14}, {1280.0f, 8}, {1296.0f, 8}, {1296.0f, 14}};
    int hungOnTheWall = 0;
    for (const auto& jump : jumps) {
        SCOPED_TRACE(testing::Message() << "take-off past x " << jump.takeOffX << ", W for " << jump.jumpFrames);
        ASSERT_NO_FATAL_FAILURE(Ready());
        m_Hunter->SetOldPosition(Math::Point2D(1150.0f, kGroundY + kStandingAbove));
        m_Harness.Step(40);
        m_Harness.SetKey(kRightKey, true);
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Hunter->GetPositionX() >= jump.takeOffX; }, 200), -1);
        m_Harness.SetKey(kUpKey, true);
        m_Harness.Step(jump.jumpFrames);
        m_Harness.SetKey(kUpKey, false);

        bool reachedTheFarWall = false;
        int stillFrames = 0;
        int longestStill = 0;
        float lastX = m_Hunter->GetPositionX();
        float lastY = m_Hunter->GetPositionY();
        const int frames = m_Harness.StepUntil(
            [&] {
                const float x = m_Hunter->GetPositionX();
                const float y = m_Hunter->GetPositionY();
                if (x >= kFarWallX - 20.0f) reachedTheFarWall = true;
                const bool inThePit = x > kNearWallX && x < kFarWallX && y < kGroundY + kStandingAbove - 8.0f;
                stillFrames = inThePit && std::fabs(x - lastX) < 0.5f && std::fabs(y - lastY) < 0.5f ? stillFrames + 1 : 0;
                if (stillFrames > longestStill) longestStill = stillFrames;
                lastX = x;
                lastY = y;
                const bool onTheFarSide = x > kFarWallX && std::fabs(y - (kGroundY + kStandingAbove)) < 4.0f && !m_Hunter->inAir;
                return m_Hunter->dead || onTheFarSide;
            },
            240);
        m_Harness.SetKey(kRightKey, false);
        EXPECT_TRUE(reachedTheFarWall) << "the jump reaches the far wall";
        EXPECT_LT(longestStill, 10) << "hung still in the pit at (" << lastX << ", " << lastY << ")";
        EXPECT_NE(frames, -1) << "neither in the pit nor on the far side; the hunter is at (" << m_Hunter->GetPositionX()
                              << ", " << m_Hunter->GetPositionY() << ")";
        if (longestStill >= 10) ++hungOnTheWall;
    }
    EXPECT_EQ(hungOnTheWall, 0);
}

namespace {

// The first stage's ledge: its wall, and the ground on top of it and at its foot.
constexpr float kLedgeWallX = 1200.0f;
constexpr float kLedgeTopY = -160.0f;
constexpr float kMeadowY = -300.0f;

} // namespace

// With the golden bunny's power (power level 1), holding D, the hunter jumps at the first
// stage's ledge from a little too far: it ends on the meadow below or on the ledge, and
// never hangs still on the wall with its head at the ledge's top.
TEST_F(WallTopCorner, APoweredJumpShortOfTheFirstStagesLedgeEndsBelowOrOnIt) {
    m_Harness.Game().levelComplete = true;
    ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 0u; }, 120), -1) << "the first stage";
    m_Harness.Step(3);
    auto* hunter = Kelvane::FindObject<CharacterClass>("character");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(m_Harness.StepUntil([&] { return hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying(); }, 300), -1)
        << "lying asleep";
    m_Harness.PressKey(kUpKey);
    m_Harness.Step(120);
    hunter->powerLevel = 1;
    hunter->ApplyPowerLevel();
    m_Harness.Step(90);  // the transformation
    int hungOnTheWall = 0;
    for (float from = 1000.0f; from <= 1040.0f; from += 5.0f) {
        SCOPED_TRACE(testing::Message() << "from x " << from);
        hunter->SetOldPosition(Math::Point2D(from, kMeadowY + kStandingAbove));
        m_Harness.Step(30);
        m_Harness.SetKey(kRightKey, true);
        m_Harness.SetKey(kUpKey, true);
        m_Harness.Step(8);
        m_Harness.SetKey(kUpKey, false);
        int stillFrames = 0;
        int longestStill = 0;
        float lastY = hunter->GetPositionY();
        for (int frame = 0; frame < 150; ++frame) {
            m_Harness.Step(1);
            const float y = hunter->GetPositionY();
            const bool onTheWall = hunter->GetPositionX() < kLedgeWallX && y > kMeadowY + kStandingAbove + 8.0f;
            stillFrames = onTheWall && std::fabs(y - lastY) < 0.5f ? stillFrames + 1 : 0;
            longestStill = std::max(longestStill, stillFrames);
            lastY = y;
        }
        m_Harness.SetKey(kRightKey, false);
        const bool below = hunter->GetPositionX() < kLedgeWallX &&
                           std::fabs(hunter->GetPositionY() - (kMeadowY + kStandingAbove)) < 4.0f;
        const bool onTheLedge = hunter->GetPositionX() > kLedgeWallX &&
                                std::fabs(hunter->GetPositionY() - (kLedgeTopY + kStandingAbove)) < 4.0f;
        EXPECT_LT(longestStill, 10) << "hung on the wall at y " << lastY;
        EXPECT_TRUE(below || onTheLedge) << "the hunter is at (" << hunter->GetPositionX() << ", "
                                         << hunter->GetPositionY() << ")";
        if (longestStill >= 10) ++hungOnTheWall;
    }
    EXPECT_EQ(hungOnTheWall, 0);
}
