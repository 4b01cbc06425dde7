// Walls topped by ground in the real game: a jump that falls short of the top ends below
// it, never hung on the wall. The wall's top corner, where the ground line above ends,
// meets the hunter's head from behind that line; taken as ground, and within the line's
// resting thickness, it held the hunter there, head at the ground's height, for as long
// as the hunter pushed against the wall. The tutorial's pit, the first stage's ledge, the
// waterfall pool's far wall and the summit's cliff.
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterClass_T.h"

#include "GameTestSupport.h"

#include "framework/FindObject.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kLeftKey = Input::kKeyA;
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
        ASSERT_TRUE(m_Harness.PlayFromTheLogo());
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

    // From the tutorial through the stages of the game's order to `level`, its hunter
    // awake (W wakes every stage's hunter).
    template <class Hunter>
    void AwakeOnStage(std::uint32_t level, Hunter*& hunter) {
        for (std::uint32_t next = 0; next <= level; ++next) {
            m_Harness.Game().levelComplete = true;
            ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == next; }, 120), -1) << "stage " << next;
            m_Harness.Step(3);
        }
        hunter = Kelvane::FindObject<Hunter>("character");
        ASSERT_NE(hunter, nullptr);
        ASSERT_NE(m_Harness.StepUntil([&] { return hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying(); }, 300),
                  -1)
            << "lying asleep";
        m_Harness.PressKey(kUpKey);
        m_Harness.Step(120);
        ASSERT_FALSE(hunter->dead);
    }

    // Steps until `done` holds or `limit` frames ran; the longest run of frames in which
    // the hunter, `onTheWall`, moved less than half a unit.
    template <class OnTheWall, class Done>
    int LongestHang(const Kelvane::Sprite& hunter, OnTheWall onTheWall, Done done, int limit) {
        int still = 0;
        int longest = 0;
        float lastX = hunter.GetPositionX();
        float lastY = hunter.GetPositionY();
        m_Harness.StepUntil(
            [&] {
                const float x = hunter.GetPositionX();
                const float y = hunter.GetPositionY();
                still = onTheWall(x, y) && std::fabs(x - lastX) < 0.5f && std::fabs(y - lastY) < 0.5f ? still + 1 : 0;
                longest = std::max(longest, still);
                lastX = x;
                lastY = y;
                return done();
            },
            limit);
        return longest;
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

namespace {

// The waterfall's pool: its far wall, the far meadow on top of it and the pool's floor;
// where the hunter jumps from on the near meadow, and where it waits before, left of x 400
// where the monkeys hide.
constexpr float kPoolFarWallX = 1560.0f;
constexpr float kStage1MeadowY = -304.0f;
constexpr float kPoolFloorY = -420.0f;
constexpr float kNearBankX = 1180.0f;
constexpr float kBeyondTheMonkeysX = 300.0f;
constexpr float kHunterHalfWidth = 12.0f;

} // namespace

// No jump from the near bank reaches the pool's far wall, and the water kills a hunter that
// falls short long before its head is down at the far meadow's height: taken out, the water
// leaves the ground alone to hold or drop it. At the top of a short jump from the bank the
// hunter is put a little short of the far wall, still holding D, its feet below the far
// meadow: it ends on the pool's floor, or on the far meadow when its feet were only just
// below it, never hung on the wall with its head at the corner. Each case starts left of
// where the monkeys show, so that none throws before it ends.
TEST_F(WallTopCorner, AShortJumpAtTheWaterfallPoolsFarWallEndsInThePoolOrOnTheFarSide) {
    CharacterClass_S1* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(1u, hunter));
    Kelvane::Sprite* water = Kelvane::FindObject<Kelvane::Sprite>("water");
    ASSERT_NE(water, nullptr);
    // Both places, so that the water's collision goes with its picture.
    const Math::Point2D away(2000.0f, 1200.0f);
    water->SetOldPosition(away);
    water->SetPosition(away);
    const struct {
        float y;
        float shortOfTheWall;
    } spots[] = {{-280.0f, 6.0f}, {-280.0f, 20.0f}, {-290.0f, 6.0f}, {-290.0f, 20.0f},
                 {-300.0f, 6.0f}, {-300.0f, 20.0f}, {-310.0f, 6.0f}, {-310.0f, 20.0f}};
    int hungOnTheWall = 0;
    for (const auto& spot : spots) {
        SCOPED_TRACE(testing::Message() << "put " << spot.shortOfTheWall << " short of the wall at y " << spot.y);
        hunter->SetOldPosition(Math::Point2D(kBeyondTheMonkeysX, kStage1MeadowY + kStandingAbove));
        m_Harness.Step(20);
        hunter->SetOldPosition(Math::Point2D(kNearBankX, kStage1MeadowY + kStandingAbove));
        m_Harness.Step(5);
        m_Harness.SetKey(kRightKey, true);
        m_Harness.SetKey(kUpKey, true);
        m_Harness.Step(4);
        m_Harness.SetKey(kUpKey, false);
        ASSERT_NE(m_Harness.StepUntil(
                      [&] {
                          Math::Vector2D velocity;
                          hunter->GetVelocity(velocity);
                          return hunter->inAir && velocity.y <= 0.0f;
                      },
                      60),
                  -1)
            << "the jump's top";
        hunter->SetOldPosition(Math::Point2D(kPoolFarWallX - kHunterHalfWidth - spot.shortOfTheWall, spot.y));
        const int longest = LongestHang(
            *hunter,
            [](float x, float y) { return x < kPoolFarWallX && y > kPoolFloorY + kStandingAbove + 8.0f; },
            [] { return false; }, 100);
        m_Harness.SetKey(kRightKey, false);
        EXPECT_FALSE(hunter->dead);
        EXPECT_LT(longest, 10) << "hung on the wall; the hunter is at (" << hunter->GetPositionX() << ", "
                               << hunter->GetPositionY() << ")";
        const float x = hunter->GetPositionX();
        const float y = hunter->GetPositionY();
        const bool onTheFloor = x < kPoolFarWallX && std::fabs(y - (kPoolFloorY + kStandingAbove)) < 4.0f;
        const bool onTheFarMeadow = x > kPoolFarWallX && std::fabs(y - (kStage1MeadowY + kStandingAbove)) < 4.0f;
        EXPECT_TRUE(onTheFloor || onTheFarMeadow) << "the hunter is at (" << x << ", " << y << ")";
        if (longest >= 10) ++hungOnTheWall;
    }
    EXPECT_EQ(hungOnTheWall, 0);
}

namespace {

// The summit's cliff: its face, the summit's ground on top of it, and where the hunter
// starts, on the summit beside the edge.
constexpr float kCliffX = 1700.0f;
constexpr float kSummitY = -250.0f;
constexpr float kBesideTheEdgeX = 1680.0f;
constexpr float kFallenBelowTheEdge = 200.0f;

} // namespace

// With the golden bird's power the hunter hovers off the cliff's edge holding D and W, lets
// both go a little out over the gorge and holds A to come back: it meets the cliff's face
// just below the edge and falls down the face into the gorge, never hung with its head at
// the edge. Each case ends well below the edge, before the sea of clouds starts the ending.
TEST_F(WallTopCorner, AHoverOffTheSummitsCliffTurnedBackFallsIntoTheGorge) {
    CharacterClass_S2* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(2u, hunter));
    hunter->powerLevel = CharacterClass_S2::kFullPowerLevel;
    hunter->ApplyPowerLevel();
    m_Harness.Step(90);  // the transformation
    int hungOnTheWall = 0;
    for (float letGoX = 1720.0f; letGoX <= 1740.0f; letGoX += 2.0f) {
        SCOPED_TRACE(testing::Message() << "let go past x " << letGoX);
        hunter->SetOldPosition(Math::Point2D(kBesideTheEdgeX, kSummitY + kStandingAbove));
        m_Harness.Step(40);
        m_Harness.SetKey(kRightKey, true);
        m_Harness.SetKey(kUpKey, true);
        ASSERT_NE(m_Harness.StepUntil([&] { return hunter->GetPositionX() >= letGoX; }, 120), -1) << "over the gorge";
        m_Harness.SetKey(kUpKey, false);
        m_Harness.SetKey(kRightKey, false);
        m_Harness.SetKey(kLeftKey, true);
        const int longest = LongestHang(
            *hunter, [](float x, float y) { return x > kCliffX && y < kSummitY + kStandingAbove - 8.0f; },
            [&] { return hunter->GetPositionY() < kSummitY - kFallenBelowTheEdge; }, 150);
        m_Harness.SetKey(kLeftKey, false);
        EXPECT_FALSE(hunter->dead);
        EXPECT_LT(longest, 10) << "hung on the cliff's face; the hunter is at (" << hunter->GetPositionX() << ", "
                               << hunter->GetPositionY() << ")";
        EXPECT_LT(hunter->GetPositionY(), kSummitY - kFallenBelowTheEdge)
            << "fallen into the gorge; the hunter is at (" << hunter->GetPositionX() << ", " << hunter->GetPositionY()
            << ")";
        if (longest >= 10) ++hungOnTheWall;
    }
    EXPECT_EQ(hungOnTheWall, 0);
}
