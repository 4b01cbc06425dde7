// The summit's golden bird with its real flock, through minutes of play with the hunter
// standing, walking, dying and waking again under its patrol: the golden bird keeps to its
// patrol's height, its companions to their ellipse around it and out of the ground, and the
// bird stays where a spear thrown from the summit's ground reaches it. (A companion's
// dropping struck the golden bird from above and drove it into the ground; the ground's
// contact then pushed it up, and nothing took that speed away: it climbed out of reach.)
#include "game/player/CharacterClass.h"

#include "GameTestSupport.h"
#include "tests/game/SummitGround.h"
#include "tests/game/SummitStart.h"

#include "core/AddressSanitizer.h"
#include "framework/FindObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace GoldenBirdPatrolPlayTestFile {

namespace {

constexpr int kFramesPerSecond = 60;
// Ten minutes of the summit in the build that ships; under the sanitizers, which look for
// memory faults on the same paths, the first two.
constexpr int kPlayFrames = (CORE_ADDRESS_SANITIZER ? 2 : 10) * 60 * kFramesPerSecond;

// The golden bird's patrol: at height 40, turned back 400 px to each side of x 1000 by a
// push that takes it out to about x 240 and 1640; its companions circle it 144 px to each
// side and 120 up and down.
constexpr float kPatrolY = 40.0f;
constexpr float kOrbitHalfWidth = 144.0f;
constexpr float kOrbitHalfHeight = 120.0f;
// How far the golden bird may stray from its patrol's height.
constexpr float kHeightBand = 2.0f;
// A companion is placed on the ellipse before the frame's flight moves the golden bird on
// (3 px a frame at its full speed).
constexpr float kOneFrameOfFlight = 4.0f;
constexpr int kCompanions = 9;

// The hunter cannot stand past the barrier at 1620.
constexpr float kLeftmostStand = -1080.0f;
constexpr float kRightmostStand = 1610.0f;
// A spear (thrown at 720 px/s, falling at 480 px/s/s) rises some 570 px above the ground
// the hunter stands on, and flies over 1000 px ahead: the golden bird is in reach when it
// is no higher than this over the nearest ground the hunter can stand on, and no farther
// aside from that ground's end than this.
constexpr float kSpearReachAbove = 450.0f;
constexpr float kSpearReachAside = 300.0f;

// The places under the patrol where the hunter is put after each waking, in turn: from
// x 280 to the barrier at the cliff.
constexpr float kFirstPlace = 280.0f;
constexpr float kPlaceStep = 110.0f;
constexpr int kPlaces = 13;
constexpr int kStayFrames = 30 * kFramesPerSecond;

class GoldenBirdPatrolPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GameTest::PlayToTheSummit(m_Harness));
    }

    GameTest::GameHarness m_Harness;
};

// What the hunter does in one frame: asleep, it wakes; once awake it is put at the next
// place under the patrol, where it stands, walks a little each way and stands again, until
// a volley kills it or, where the golden bird does not attack, for half a minute.
class Hunter {
public:
    explicit Hunter(GameTest::GameHarness& harness) : m_Harness(harness) {}

    void Play(CharacterClass& hunter, int frame) {
        const bool lying = hunter.asleep && hunter.GetCurrentFrameIndex() == 0 && !hunter.IsPlaying();
        m_Harness.SetKey(CharacterClass::kJumpKey, lying && frame % 2 == 0);
        if (hunter.asleep || hunter.dead) {
            m_Placed = false;
            Walk(0);
            return;
        }
        if (frame - m_Since >= kStayFrames) m_Placed = false;
        if (!m_Placed) {
            const float x = kFirstPlace + kPlaceStep * static_cast<float>(m_Place++ % kPlaces);
            hunter.SetOldPosition(Math::Point2D(x, GameTest::SummitGroundAt(x) + 60.0f));
            m_Placed = true;
            m_Since = frame;
        }
        // Stands 3 s, walks right 1 s, stands 1 s, walks left 1 s.
        const int phase = (frame - m_Since) % (6 * kFramesPerSecond);
        if (phase < 3 * kFramesPerSecond)
            Walk(0);
        else if (phase < 4 * kFramesPerSecond)
            Walk(1);
        else if (phase < 5 * kFramesPerSecond)
            Walk(0);
        else
            Walk(-1);
    }

    int Places() const { return m_Place; }

private:
    void Walk(int direction) {
        m_Harness.SetKey(CharacterClass::kRightKey, direction > 0);
        m_Harness.SetKey(CharacterClass::kLeftKey, direction < 0);
    }

    GameTest::GameHarness& m_Harness;
    bool m_Placed = false;
    int m_Place = 0;
    int m_Since = 0;
};

} // namespace

TEST_F(GoldenBirdPatrolPlay, TheGoldenBirdAndItsFlockKeepTheirHeightsInReachThroughMinutesOfPlay) {
    auto* hunter = Kelvane::FindObject<CharacterClass>("character");
    Kelvane::Sprite* golden = GameTest::Find("gbird");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(golden, nullptr);
    Kelvane::Sprite* companions[kCompanions] = {};
    for (int i = 0; i < kCompanions; ++i) {
        companions[i] = GameTest::Find(("bird" + std::to_string(i)).c_str());
        ASSERT_NE(companions[i], nullptr);
    }

    Hunter player(m_Harness);
    int deaths = 0;
    bool wasDead = false;
    float lowest = golden->GetPositionY();
    float highest = lowest;
    float leftmost = golden->GetPositionX();
    float rightmost = leftmost;
    float widestOrbit = 0.0f;
    float tallestOrbit = 0.0f;
    int framesOutOfBand = 0;
    int framesOutOfReach = 0;
    int companionFramesOffTheEllipse = 0;
    int companionFramesInTheGround = 0;
    int firstBadFrame = -1;
    for (int frame = 0; frame < kPlayFrames; ++frame) {
        // Fed, so that hunger does not end the play.
        m_Harness.Game().food = 100.0f;
        player.Play(*hunter, frame);
        m_Harness.Step(1);
        if (hunter->dead && !wasDead) ++deaths;
        wasDead = hunter->dead;

        const float x = golden->GetPositionX();
        const float y = golden->GetPositionY();
        lowest = std::min(lowest, y);
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
        highest = std::max(highest, y);
        bool bad = false;
        if (std::fabs(y - kPatrolY) > kHeightBand) {
            ++framesOutOfBand;
            bad = true;
        }
        const float standX = std::clamp(x, kLeftmostStand, kRightmostStand);
        if (y - GameTest::SummitGroundAt(standX) > kSpearReachAbove || std::fabs(x - standX) > kSpearReachAside) {
            ++framesOutOfReach;
            bad = true;
        }
        for (Kelvane::Sprite* companion : companions) {
            const std::int32_t animation = companion->GetCurrentAnimationIndex();
            if (animation != 0 && animation != 1) continue;
            const float cx = companion->GetPositionX();
            const float cy = companion->GetPositionY();
            widestOrbit = std::max(widestOrbit, std::fabs(cx - x));
            tallestOrbit = std::max(tallestOrbit, std::fabs(cy - y));
            if (std::fabs(cx - x) > kOrbitHalfWidth + kOneFrameOfFlight ||
                std::fabs(cy - y) > kOrbitHalfHeight + kOneFrameOfFlight) {
                ++companionFramesOffTheEllipse;
                bad = true;
            }
            if (cy < GameTest::SummitGroundAt(cx)) {
                ++companionFramesInTheGround;
                bad = true;
            }
        }
        if (bad && firstBadFrame < 0) {
            firstBadFrame = frame;
            ADD_FAILURE() << "at frame " << frame << " (" << frame / kFramesPerSecond << " s) the golden bird is at ("
                          << x << ", " << y << ")";
        }
    }
    m_Harness.SetKey(CharacterClass::kJumpKey, false);
    m_Harness.SetKey(CharacterClass::kRightKey, false);
    m_Harness.SetKey(CharacterClass::kLeftKey, false);

    EXPECT_EQ(framesOutOfBand, 0) << "heights from " << lowest << " to " << highest;
    EXPECT_EQ(framesOutOfReach, 0) << "from x " << leftmost << " to " << rightmost;
    EXPECT_EQ(companionFramesOffTheEllipse, 0) << "companions up to " << widestOrbit << " to the side, "
                                               << tallestOrbit << " up or down";
    EXPECT_EQ(companionFramesInTheGround, 0);
    // The play did what it is for: the flock's volleys killed the hunter again and again,
    // and it came back to every place under the patrol.
    EXPECT_GE(deaths, 3);
    EXPECT_GE(player.Places(), CORE_ADDRESS_SANITIZER ? 4 : kPlaces);
}

} // namespace GoldenBirdPatrolPlayTestFile
