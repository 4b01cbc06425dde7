// The tutorial's pit in the real game: a jump from its left edge that falls short of the
// far side ends in the pit or on the far side, never hung on the far wall. The wall's top
// corner, where the far meadow's ground line ends, meets the hunter's head from behind
// that line; taken as ground, and within the line's resting thickness, it held the hunter
// there, head at ground level, for as long as D was held.
#include "game/player/CharacterClass_T.h"

#include "GameTestSupport.h"

#include "framework/FindObject.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRightKey = Input::kKeyA + ('D' - 'A');
constexpr int kUpKey = Input::kKeyA + ('W' - 'A');
// The pit: its walls, its far meadow's ground and its deadly floor.
constexpr float kNearWallX = 1300.0f;
constexpr float kFarWallX = 1420.0f;
constexpr float kGroundY = -256.0f;
constexpr float kStandingAbove = 28.0f;

class TutorialPit : public ::testing::Test {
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
TEST_F(TutorialPit, AShortJumpAgainstTheFarWallEndsInThePitOrOnTheFarSide) {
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
