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

#include "core/AddressSanitizer.h"
#include "framework/FindObject.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace WallTopCornerPlayTestFile {

namespace {

constexpr int kLeftKey = Input::kKeyA;
constexpr int kRightKey = Input::kKeyA + ('D' - 'A');
constexpr int kUpKey = Input::kKeyA + ('W' - 'A');
// The pit: its walls, its far meadow's ground and its deadly floor.
constexpr float kNearWallX = 1300.0f;
constexpr float kFarWallX = 1380.0f;
constexpr float kGroundY = -256.0f;
constexpr float kStandingAbove = 28.0f;
// A full hunger bar: the tables play for minutes, longer than hunger lets a hunter live.
constexpr float kFed = 100.0f;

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
    void Ready() { Ready(*m_Hunter); }
    void Ready(CharacterClass& hunter) {
        // A stage's hunter may lie dead a while yet after it woke; at the waterfall a
        // monkey's throw may kill him again as he wakes: he comes back again.
        for (int life = 0; life < kReadyLives; ++life) {
            ASSERT_NO_FATAL_FAILURE(ComeBackAwake(hunter));
            if (m_Harness.StepUntil([&] { return !hunter.asleep && !hunter.dead; }, 300) != -1) return;
        }
        FAIL() << "awake";
    }
    void ComeBackAwake(CharacterClass& hunter) {
        ASSERT_NE(m_Harness.StepUntil(
                      [&] {
                          m_Harness.Game().food = kFed;
                          return !hunter.dead || hunter.asleep;
                      },
                      900),
                  -1)
            << "back";
        if (hunter.asleep) {
            ASSERT_NE(m_Harness.StepUntil([&] { return hunter.GetCurrentFrameIndex() == 0 && !hunter.IsPlaying(); },
                                          300),
                      -1)
                << "lying asleep";
            m_Harness.PressKey(kUpKey);
            m_Harness.Step(120);
        }
    }
    static constexpr int kReadyLives = 3;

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
                 {1276.0f, 14}, {1280.0f, 8}, {1288.0f, 8}, {1288.0f, 14}};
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

namespace {

// Frame lengths as a test clock gives them: even, 1000/60 ms, or uneven as in play,
// 14 to 20 ms with a long frame of two periods now and then, from a fixed seed so that a
// failure repeats.
class FrameClock {
public:
    explicit FrameClock(bool uneven) : m_Uneven(uneven) {}
    double Next() {
        ++m_Frame;
        if (!m_Uneven) return GameTest::GameHarness::kFrameMilliseconds;
        if (m_Frame % 29 == 0) return 2.0 * GameTest::GameHarness::kFrameMilliseconds;
        m_Seed = m_Seed * 1103515245u + 12345u;
        return 14.0 + static_cast<double>((m_Seed >> 16) % 61u) / 10.0;
    }

private:
    bool m_Uneven;
    std::uint32_t m_Seed = 2026u;
    std::uint32_t m_Frame = 0;
};

// A jump as a player keys it, in milliseconds of the game's clock: D pressed at 0, W
// pressed `runUp` later and held `hold`, D let go `release` after W.
struct JumpKeys {
    double runUp;
    double hold;
    double release;
};

// Frames in which a hunter stays within half a unit of where it was, and for how long at
// most in a row while it stands on no ground.
class HangMeter {
public:
    template <class OnGround>
    void Frame(const Kelvane::Sprite& hunter, bool dead, OnGround onGround) {
        const float x = hunter.GetPositionX();
        const float y = hunter.GetPositionY();
        const bool still = std::fabs(x - m_LastX) < 0.5f && std::fabs(y - m_LastY) < 0.5f;
        m_Still = still && !dead && !onGround(x, y) ? m_Still + 1 : 0;
        if (m_Still > m_Longest) {
            m_Longest = m_Still;
            m_WhereX = x;
            m_WhereY = y;
        }
        m_LastX = x;
        m_LastY = y;
    }
    int Longest() const { return m_Longest; }
    float WhereX() const { return m_WhereX; }
    float WhereY() const { return m_WhereY; }

private:
    int m_Still = 0;
    int m_Longest = 0;
    float m_LastX = 0.0f;
    float m_LastY = 0.0f;
    float m_WhereX = 0.0f;
    float m_WhereY = 0.0f;
};

// More frames than this, standing still on no ground, is a hang: on leaving ground the
// hunter keeps its footing for 0.09 s (about five frames) under the ground's light hold.
constexpr int kMostStillFramesInTheAir = 8;
// Frames watched after D is let go.
constexpr int kFramesAfterTheKeys = 150;
// The tables play every row in the build that ships and every sixth under the sanitizers,
// where a frame takes several times as long: there they look for memory faults on the
// jumps' paths, which every row takes; the release phase hunts the timings.
constexpr int kRowStep = CORE_ADDRESS_SANITIZER ? 6 : 1;

} // namespace

// Plays `keys` on `clock` for `hunter`, standing at `fromX` on ground at `groundY`, the
// run key `towards` (D or A), and watches it until it is dead or `kFramesAfterTheKeys`
// frames after the run key went; the hang meter of the whole jump.
template <class OnGround>
HangMeter PlayJump(GameTest::GameHarness& harness, CharacterClass& hunter, float fromX, float groundY, int towards,
                   const JumpKeys& keys, FrameClock& clock, OnGround onGround) {
    hunter.SetOldPosition(Math::Point2D(fromX, groundY + kStandingAbove));
    hunter.SetVelocity(Math::Vector2D(0.0f, 0.0f));
    harness.Step(30);
    HangMeter meter;
    meter.Frame(hunter, hunter.dead, onGround);
    double clockMs = 0.0;
    bool jumpDown = false;
    bool jumpDone = false;
    harness.SetKey(towards, true);
    int framesAfter = -1;
    while (framesAfter < kFramesAfterTheKeys && !hunter.dead) {
        const double dt = clock.Next();
        clockMs += dt;
        // A key arrives between frames: the first frame after its time sees it.
        if (!jumpDone && !jumpDown && clockMs >= keys.runUp) {
            harness.SetKey(kUpKey, true);
            jumpDown = true;
        }
        if (jumpDown && clockMs >= keys.runUp + keys.hold) {
            harness.SetKey(kUpKey, false);
            jumpDown = false;
            jumpDone = true;
        }
        if (framesAfter < 0 && jumpDone && clockMs >= keys.runUp + keys.hold + keys.release) {
            harness.SetKey(towards, false);
            framesAfter = 0;
        }
        harness.Game().food = kFed;
        harness.StepFor(dt);
        meter.Frame(hunter, hunter.dead, onGround);
        if (framesAfter >= 0) ++framesAfter;
    }
    harness.SetKey(towards, false);
    harness.SetKey(kUpKey, false);
    return meter;
}

// Frames from `first` to `last` by `step`.
struct FrameRange {
    int first;
    int last;
    int step;
};

// A table of jumps at one place of a stage: the hunter stands at each of `fromX`, on
// ground at `groundY`, holds the run key `towards` and plays every run-up, hold of W and
// release of the run key of the ranges, in frames of 1/60 s, on an even and an uneven
// clock.
struct JumpTable {
    FrameRange fromX;  // units, not frames
    float groundY;
    int towards;
    FrameRange runUp;
    FrameRange hold;
    FrameRange release;
};

// What a table found: its jumps, those that hung and those that ended in death.
struct TableOutcome {
    int jumps = 0;
    int hangs = 0;
    int deaths = 0;
};

// Plays `table` for `hunter`, `ready` bringing it back alive and awake before each jump;
// every hang is a failure of its own, named by its keys and where the hunter stood.
template <class OnGround, class Ready>
TableOutcome PlayJumpTable(GameTest::GameHarness& harness, CharacterClass& hunter, const JumpTable& table,
                           OnGround onGround, Ready ready) {
    constexpr double kFrame = GameTest::GameHarness::kFrameMilliseconds;
    TableOutcome outcome;
    for (bool uneven : {false, true}) {
        FrameClock clock(uneven);
        for (int fromX = table.fromX.first; fromX <= table.fromX.last; fromX += table.fromX.step) {
            for (int runUp = table.runUp.first; runUp <= table.runUp.last; runUp += table.runUp.step) {
                for (int hold = table.hold.first; hold <= table.hold.last; hold += table.hold.step) {
                    for (int release = table.release.first; release <= table.release.last;
                         release += table.release.step) {
                        const JumpKeys keys{runUp * kFrame, hold * kFrame, release * kFrame};
                        SCOPED_TRACE(testing::Message()
                                     << (uneven ? "uneven" : "even") << " frames, from x " << fromX << ", run-up "
                                     << keys.runUp << " ms, W held " << keys.hold << " ms, run key let go "
                                     << keys.release << " ms later");
                        ready();
                        if (::testing::Test::HasFatalFailure()) return outcome;
                        const HangMeter meter = PlayJump(harness, hunter, static_cast<float>(fromX), table.groundY,
                                                         table.towards, keys, clock, onGround);
                        ++outcome.jumps;
                        if (hunter.dead) ++outcome.deaths;
                        if (meter.Longest() > kMostStillFramesInTheAir) {
                            ++outcome.hangs;
                            ADD_FAILURE() << "stood still " << meter.Longest() << " frames at (" << meter.WhereX()
                                          << ", " << meter.WhereY() << ")";
                        }
                    }
                }
            }
        }
    }
    return outcome;
}

// From x 1238 on the tutorial's meadow, D held, W pressed after a run-up and held a while,
// D let go some time after: over run-ups from 0.1 to 0.3 s and holds from 0.05 to 0.2 s at
// frame steps, three releases, on an even and an uneven clock, the hunter never stands
// still in the air over the pit, beside its far wall or on its edges, for more than a few
// frames. (In 2 of 10 tries at 0.2, 0.12 and 0.3 s it stood for seconds 8 units short of
// the far meadow, held by the meadow's corner at its side or under its round bottom.)
TEST_F(WallTopCorner, AJumpAtTheTutorialsPitNeverHangsWhateverTheKeysTimingAndTheFrames) {
    const auto onGround = [&](float x, float y) {
        return (x <= kNearWallX || x >= kFarWallX) && std::fabs(y - (kGroundY + kStandingAbove)) < 2.0f;
    };
    const JumpTable table{{1238, 1238, 1}, kGroundY, kRightKey, {6, 18, kRowStep}, {3, 12, 2}, {6, 30, 12}};
    const TableOutcome outcome = PlayJumpTable(m_Harness, *m_Hunter, table, onGround, [&] { Ready(*m_Hunter); });
    EXPECT_EQ(outcome.hangs, 0) << "of " << outcome.jumps << " jumps";
}

// With the golden bunny's power, holding D, the hunter jumps at the first stage's ledge
// from the meadow: over take-off places, holds of W at frame steps and both clocks, it
// ends on the meadow or on the ledge and never stands still on the wall in between.
TEST_F(WallTopCorner, APoweredJumpAtTheFirstStagesLedgeNeverHangsWhateverTheKeysTimingAndTheFrames) {
    CharacterClass* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(0u, hunter));
    hunter->powerLevel = 1;
    hunter->ApplyPowerLevel();
    m_Harness.Step(90);  // the transformation
    const auto onGround = [&](float x, float y) {
        return (x < kLedgeWallX && std::fabs(y - (kMeadowY + kStandingAbove)) < 2.0f) ||
               (x > kLedgeWallX && std::fabs(y - (kLedgeTopY + kStandingAbove)) < 2.0f);
    };
    const JumpTable table{{990, 1050, 10 * kRowStep}, kMeadowY, kRightKey, {1, 1, 1}, {6, 14, 2}, {24, 24, 1}};
    const TableOutcome outcome =
        PlayJumpTable(m_Harness, *hunter, table, onGround, [&] { ASSERT_FALSE(hunter->dead); });
    EXPECT_EQ(outcome.hangs, 0) << "of " << outcome.jumps << " jumps";
}

// Put beside the pit's wall, a little short of the meadow on its top, at heights around
// the wall's top corner, and pushing against the wall (D at the far wall, A at the near
// one): the hunter slides down the wall into the pit or climbs onto the meadow, and never
// stands still beside the corner. (Its flat side, pressed flush against the far wall,
// ended where the far meadow begins, and the meadow's end held it there, at (1408, -240),
// for as long as D was held.)
TEST_F(WallTopCorner, PushedAgainstThePitsWallsBesideTheirTopCornersTheHunterNeverHangs) {
    const auto onGround = [&](float x, float y) {
        return (x <= kNearWallX || x >= kFarWallX) && std::fabs(y - (kGroundY + kStandingAbove)) < 2.0f;
    };
    const struct {
        float x;
        int key;
    } walls[] = {{kFarWallX - 24.0f, kRightKey}, {kNearWallX + 24.0f, kLeftKey}};
    int hangs = 0;
    for (const auto& wall : walls) {
        for (float below = -8.0f; below <= 18.0f; below += 2.0f) {
            SCOPED_TRACE(testing::Message() << "from (" << wall.x << ", " << kGroundY + kStandingAbove - below << ")");
            ASSERT_NO_FATAL_FAILURE(Ready());
            m_Hunter->SetOldPosition(Math::Point2D(wall.x, kGroundY + kStandingAbove - below));
            m_Hunter->SetVelocity(Math::Vector2D(0.0f, 0.0f));
            m_Harness.SetKey(wall.key, true);
            HangMeter meter;
            for (int frame = 0; frame < 120 && !m_Hunter->dead; ++frame) {
                m_Harness.Game().food = kFed;
                m_Harness.Step(1);
                meter.Frame(*m_Hunter, m_Hunter->dead, onGround);
            }
            m_Harness.SetKey(wall.key, false);
            if (meter.Longest() > kMostStillFramesInTheAir) {
                ++hangs;
                ADD_FAILURE() << "stood still " << meter.Longest() << " frames at (" << meter.WhereX() << ", "
                              << meter.WhereY() << ")";
            }
        }
    }
    EXPECT_EQ(hangs, 0);
}

namespace {

// A piece of a stage's ground under the hunter's feet, from (x0, y0) to (x1, y1), x0 < x1.
struct GroundPiece {
    float x0;
    float y0;
    float x1;
    float y1;
};

// Whether a hunter at (x, y) stands on one of `ground`: its centre above the piece and
// its height the standing one over it, a little more on a slope, where its round bottom
// meets the ground beside its centre.
bool StandsOn(std::initializer_list<GroundPiece> ground, float x, float y) {
    return std::any_of(ground.begin(), ground.end(), [&](const GroundPiece& piece) {
        if (x < piece.x0 || x > piece.x1) return false;
        const float groundY = piece.y0 + (piece.y1 - piece.y0) * (x - piece.x0) / (piece.x1 - piece.x0);
        const float slack = piece.y0 == piece.y1 ? 2.0f : 6.0f;
        return std::fabs(y - (groundY + kStandingAbove)) < slack;
    });
}

// Run-ups, holds of W and releases of the run key for the other stages' tables: the
// tutorial's span at coarser steps, coarser still under the sanitizers (the waterfall's
// swinging vines make its frames many times as long as the tutorial's).
constexpr FrameRange kRunUps{4, 16, 3 * kRowStep};
constexpr FrameRange kHolds{3, 11, 4 * kRowStep};
constexpr FrameRange kReleases{6, 30, 24};
constexpr FrameRange kWaterfallReleases{18, 18, 1};

// Plays each of `tables` at the waterfall stage, each jump after `awake` and a visit left
// of the monkeys' tree, so that none of them throws meanwhile: none may hang.
template <class OnGround, class Awake, std::size_t N>
void ExpectNoHangAtTheWaterfall(GameTest::GameHarness& harness, CharacterClass_S1& hunter,
                                const JumpTable (&tables)[N], OnGround onGround, Awake awake) {
    const auto ready = [&] {
        awake();
        hunter.SetOldPosition(Math::Point2D(kBeyondTheMonkeysX, kStage1MeadowY + kStandingAbove));
        harness.Step(20);
    };
    for (const JumpTable& table : tables) {
        const TableOutcome outcome = PlayJumpTable(harness, hunter, table, onGround, ready);
        EXPECT_EQ(outcome.hangs, 0) << "of " << outcome.jumps << " jumps from x " << table.fromX.first << ", "
                                    << outcome.deaths << " ended in death";
    }
}

} // namespace

// The waterfall's pool with its water taken away: from the pool's floor, holding D at the
// far wall or A at the near one, the hunter jumps at the wall, whose top is about as high
// as a jump goes, over run-ups, holds and releases at frame steps on both clocks: it ends
// on the floor or on the meadow above and never stands still beside the wall. Each jump
// starts with a visit left of the monkeys' tree, so that none of them throws meanwhile.
TEST_F(WallTopCorner, AJumpAtTheWaterfallPoolsWallsFromItsFloorNeverHangs) {
    CharacterClass_S1* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(1u, hunter));
    Kelvane::Sprite* water = Kelvane::FindObject<Kelvane::Sprite>("water");
    ASSERT_NE(water, nullptr);
    const Math::Point2D away(2000.0f, 1200.0f);
    water->SetOldPosition(away);
    water->SetPosition(away);
    const auto onGround = [](float x, float y) {
        return StandsOn({{1080.0f, kStage1MeadowY, 1240.0f, kStage1MeadowY},
                         {1240.0f, kPoolFloorY, 1560.0f, kPoolFloorY},
                         {1560.0f, kStage1MeadowY, 2800.0f, kStage1MeadowY}},
                        x, y);
    };
    const JumpTable tables[] = {
        {{1490, 1490, 1}, kPoolFloorY, kRightKey, kRunUps, kHolds, kWaterfallReleases},
        {{1310, 1310, 1}, kPoolFloorY, kLeftKey, kRunUps, kHolds, kWaterfallReleases},
    };
    ExpectNoHangAtTheWaterfall(m_Harness, *hunter, tables, onGround, [&] { Ready(*hunter); });
}

// The waterfall's two low rock ledges beyond the pool, 252 above the meadow with a gap of
// 160 between them: from either, the hunter runs and jumps at the other, over run-ups,
// holds and releases at frame steps on both clocks. Short of the other ledge it meets the
// ledge's end from below or beside, or it runs off its own ledge's end: it ends on a ledge
// or on the meadow, never standing still in the air at a ledge's end.
TEST_F(WallTopCorner, AJumpBetweenTheWaterfallsRockLedgesNeverHangs) {
    CharacterClass_S1* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(1u, hunter));
    constexpr float kLedgeY = -52.0f;
    const auto onGround = [](float x, float y) {
        return StandsOn({{1560.0f, kStage1MeadowY, 2800.0f, kStage1MeadowY},
                         {1940.0f, kLedgeY, 2080.0f, kLedgeY},
                         {2240.0f, kLedgeY, 2380.0f, kLedgeY}},
                        x, y);
    };
    const JumpTable tables[] = {
        {{2010, 2010, 1}, kLedgeY, kRightKey, kRunUps, kHolds, kWaterfallReleases},
        {{2310, 2310, 1}, kLedgeY, kLeftKey, kRunUps, kHolds, kWaterfallReleases},
    };
    ExpectNoHangAtTheWaterfall(m_Harness, *hunter, tables, onGround, [&] { Ready(*hunter); });
}

namespace {

// The waterfall's leaning log, a solid sprite from the terrace up to the shelf, whose
// ground line begins where the log ends; the hunter's round bottom, a disc 16 below his
// centre.
constexpr float kLogTopX = 900.0f;
constexpr float kLogTopY = 317.0f;
constexpr float kLogRun = 90.0f;
constexpr float kLogRise = 134.0f;
constexpr float kShelfEndX = 980.0f;
constexpr float kDiscRadius = 12.0f;
constexpr float kDiscBelowCentre = 16.0f;

} // namespace

// Up the waterfall's leaning log, holding D, the hunter comes over its top onto the shelf.
// Held up there by the log and by the shelf line's end at once, he was taken to be on the
// end alone and tipped back off it every frame: he stayed at the log's top, in the air,
// where W jumps no one, for as long as D was held. From places along the log's upper part
// (the walk up it is slow), with the monkeys taken away so that none throws meanwhile.
TEST_F(WallTopCorner, WalkedUpTheWaterfallsLeaningLogTheHunterComesOntoTheShelf) {
    CharacterClass_S1* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(1u, hunter));
    for (const char* name : {"monkey0", "monkey1"}) {
        auto* monkey = Kelvane::FindObject<Kelvane::GameObject>(name);
        ASSERT_NE(monkey, nullptr);
        monkey->Destroy();
    }
    hunter->powerLevel = 3;
    hunter->ApplyPowerLevel();
    m_Harness.Step(120);
    const float length = std::hypot(kLogRun, kLogRise);
    const float alongX = kLogRun / length;
    const float alongY = kLogRise / length;
    // Under the sanitizers the nearest place alone, as the tables sample their rows.
    const float places[] = {6.0f, 12.0f, 20.0f, 32.0f};
    for (std::size_t row = 0; row < std::size(places); row += static_cast<std::size_t>(kRowStep)) {
        const float belowTheTop = places[row];
        SCOPED_TRACE(testing::Message() << "from " << belowTheTop << " below the log's top");
        ASSERT_NO_FATAL_FAILURE(Ready(*hunter));
        // The disc just clear of the log, whose open side faces up and left.
        const float clear = kDiscRadius + 0.5f;
        hunter->SetOldPosition(Math::Point2D(kLogTopX - belowTheTop * alongX - clear * alongY,
                                             kLogTopY - belowTheTop * alongY + clear * alongX + kDiscBelowCentre));
        m_Harness.SetKey(kRightKey, true);
        const int frames = m_Harness.StepUntil([&] { return hunter->GetPositionX() > kLogTopX + kDiscRadius; }, 600);
        m_Harness.SetKey(kRightKey, false);
        m_Harness.Step(10);
        EXPECT_NE(frames, -1) << "held at the log's top; the hunter is at (" << hunter->GetPositionX() << ", "
                              << hunter->GetPositionY() << ")" << (hunter->inAir ? ", in the air" : "");
        const bool onTheShelf = !hunter->inAir && hunter->GetPositionX() > kLogTopX && hunter->GetPositionX() < kShelfEndX &&
                                std::fabs(hunter->GetPositionY() - (kLogTopY + kStandingAbove)) < 2.0f;
        EXPECT_TRUE(onTheShelf) << "the hunter is at (" << hunter->GetPositionX() << ", " << hunter->GetPositionY() << ")";
        EXPECT_FALSE(hunter->dead);
    }
}

// The second vine is climbed from the terrace, on its left side, and over its top the
// hunter stands 12 left of its anchor: on the high ledge, which reaches past the anchor,
// and D carries him on along it. (The ledge began right of the anchor: over the top the
// hunter stood on nothing, fell onto the vine's second link and stayed there in the air,
// pressed against the ledge's end above his feet.)
TEST_F(WallTopCorner, OverTheSecondVinesTopTheHunterStandsOnTheHighLedge) {
    constexpr float kJumpFromX = 1200.0f;
    constexpr float kTerraceY = 182.0f;
    constexpr float kHighLedgeY = 658.0f;
    constexpr float kAlongTheLedgeX = 1320.0f;
    CharacterClass_S1* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(1u, hunter));
    for (const char* name : {"monkey0", "monkey1"}) {
        auto* monkey = Kelvane::FindObject<Kelvane::GameObject>(name);
        ASSERT_NE(monkey, nullptr);
        monkey->Destroy();
    }
    hunter->powerLevel = 3;
    hunter->ApplyPowerLevel();
    m_Harness.Step(120);
    ASSERT_NO_FATAL_FAILURE(Ready(*hunter));
    hunter->SetOldPosition(Math::Point2D(kJumpFromX, kTerraceY + kStandingAbove));
    m_Harness.Step(10);
    const auto climbing = [&] { return hunter->GetCurrentAnimationIndex() == CharacterClass_S1::kClimbAnimation; };
    m_Harness.SetKey(kRightKey, true);
    m_Harness.SetKey(kUpKey, true);
    ASSERT_NE(m_Harness.StepUntil(climbing, 120), -1) << "the vine caught";
    m_Harness.SetKey(kRightKey, false);
    ASSERT_NE(m_Harness.StepUntil([&] { return !climbing() && hunter->GetPositionY() > kHighLedgeY; }, 900), -1)
        << "over the top";
    m_Harness.SetKey(kUpKey, false);
    m_Harness.Step(30);
    EXPECT_FALSE(hunter->inAir) << "the hunter is at (" << hunter->GetPositionX() << ", " << hunter->GetPositionY() << ")";
    EXPECT_NEAR(hunter->GetPositionY(), kHighLedgeY + kStandingAbove, 2.0f);
    m_Harness.SetKey(kRightKey, true);
    EXPECT_NE(m_Harness.StepUntil([&] { return hunter->GetPositionX() > kAlongTheLedgeX; }, 120), -1)
        << "the hunter is at (" << hunter->GetPositionX() << ", " << hunter->GetPositionY() << ")";
    m_Harness.SetKey(kRightKey, false);
    EXPECT_NEAR(hunter->GetPositionY(), kHighLedgeY + kStandingAbove, 2.0f);
    EXPECT_FALSE(hunter->dead);
}

namespace {

// The summit's ground from the camp to the cliff: the camp's flat, the first slope, the
// meadow, the second slope and the summit.
constexpr GroundPiece kCamp{-1100.0f, -393.0f, -420.0f, -393.0f};
constexpr GroundPiece kFirstSlope{-420.0f, -393.0f, -160.0f, -309.0f};
constexpr GroundPiece kSummitMeadow{-160.0f, -309.0f, 700.0f, -309.0f};
constexpr GroundPiece kSecondSlope{700.0f, -309.0f, 900.0f, -250.0f};
constexpr GroundPiece kSummitTop{900.0f, kSummitY, kCliffX, kSummitY};

bool OnTheSummitsGround(float x, float y) {
    return StandsOn({kCamp, kFirstSlope, kSummitMeadow, kSecondSlope, kSummitTop}, x, y);
}

} // namespace

// On the summit, up both slopes (from the camp and from the meadow, holding D) and at the
// barrier before the cliff's edge, which holds a hunter without the golden bird's power
// back: over run-ups, holds and releases at frame steps on both clocks, the hunter never
// stands still in the air over a slope's ends or beside the barrier.
TEST_F(WallTopCorner, AJumpUpTheSummitsSlopesAndAtItsBarrierNeverHangs) {
    CharacterClass_S2* hunter = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwakeOnStage(2u, hunter));
    const JumpTable tables[] = {
        {{-470, -470, 1}, kCamp.y0, kRightKey, kRunUps, kHolds, kReleases},
        {{-220, -220, 1}, kSummitMeadow.y0, kLeftKey, kRunUps, kHolds, kReleases},
        {{650, 650, 1}, kSummitMeadow.y0, kRightKey, kRunUps, kHolds, kReleases},
        {{1560, 1560, 1}, kSummitY, kRightKey, kRunUps, kHolds, kReleases},
    };
    for (const JumpTable& table : tables) {
        const TableOutcome outcome =
            PlayJumpTable(m_Harness, *hunter, table, OnTheSummitsGround, [&] { Ready(*hunter); });
        EXPECT_EQ(outcome.hangs, 0) << "of " << outcome.jumps << " jumps from x " << table.fromX.first << ", "
                                    << outcome.deaths << " ended in death";
    }
}

} // namespace WallTopCornerPlayTestFile
