// The summit's golden bird in the real level, as a player meets it: a volley falls where
// the bird attacked, whatever the hunter did since the attack began (it followed a hunter
// who had moved away, across the stage to the camp); and brought down beside the lying
// spear and eaten, the bird leaves the spear to be picked up (the pick-up that followed the
// meal in the same squat was cut short by the meal's transformation, and the spear lay
// there for good, marked as taken).
#include "game/app/GameLevelClass.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/SpearClass.h"
#include "game/world/SuperBirdClass.h"

#include "GameTestSupport.h"
#include "tests/game/SummitGround.h"
#include "tests/game/SummitStart.h"

#include "framework/FindObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace GoldenBirdPlayTestFile {

namespace {

constexpr float kCampX = -718.0f;
// The attack starts within 160 px of the hunter; a dropping aims up to 64 px wide of it.
constexpr float kAttackReach = 160.0f;
constexpr float kWidestAim = 64.0f;

// The creatures' whims (the droppings' aim among them) from a fixed seed: every run meets
// the same volleys.
std::uint32_t FixedSeed() { return 7419u; }

class GoldenBirdPlay : public ::testing::Test {
protected:
    void SetUp() override {
        GameLevelClass::SetWhimSeedSource(&FixedSeed);
        ASSERT_TRUE(GameTest::PlayToTheSummit(m_Harness));
        hunter = Kelvane::FindObject<CharacterClass_S2>("character");
        golden = Kelvane::FindObject<SuperBirdClass>("gbird");
        spear = Kelvane::FindObject<SpearClass>("spear");
        ASSERT_NE(hunter, nullptr);
        ASSERT_NE(golden, nullptr);
        ASSERT_NE(spear, nullptr);
        ASSERT_NE(m_Harness.StepUntil([&] { return hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying(); }, 300),
                  -1)
            << "lying asleep";
        m_Harness.PressKey(CharacterClass::kJumpKey);
        m_Harness.Step(120);
        ASSERT_FALSE(hunter->asleep);
    }

    void TearDown() override { GameLevelClass::SetWhimSeedSource(nullptr); }

    void PutHunter(float x) {
        hunter->SetOldPosition(Math::Point2D(x, GameTest::SummitGroundAt(x) + 40.0f));
        m_Harness.Game().food = 100.0f;
    }

    std::int32_t GoldenState() const { return golden->GetGoldenSM()->GetCurrentIndex(); }

    // The droppings flying now, in the level's layer of clones.
    std::vector<Kelvane::GameObject*> Droppings() {
        std::vector<Kelvane::GameObject*> list;
        if (const Kelvane::Level* level = m_Harness.Game().GetCurrentLevel())
            if (const Kelvane::Layer* layer = level->GetLayer(1)) layer->CollectGameObjectsByName("birdshitCopy", list);
        return list;
    }

    // A dead or sleeping hunter is woken, once back asleep at the camp.
    void WakeAgain() {
        int frame = 0;
        const int frames = m_Harness.StepUntil(
            [&] {
                m_Harness.Game().food = 100.0f;
                const bool lying = hunter->asleep && hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying();
                m_Harness.SetKey(CharacterClass::kJumpKey, lying && ++frame % 2 == 0);
                return !hunter->dead && !hunter->asleep;
            },
            1200);
        m_Harness.SetKey(CharacterClass::kJumpKey, false);
        ASSERT_NE(frames, -1) << "awake again";
        m_Harness.Step(60);
    }

    // Squats until `done` holds or 90 frames went by; true when it held.
    template <class Done>
    bool SquatUntil(Done done) {
        m_Harness.SetKey(CharacterClass::kSquatKey, true);
        const int frames = m_Harness.StepUntil(done, 90);
        m_Harness.SetKey(CharacterClass::kSquatKey, false);
        m_Harness.Step(30);
        return frames != -1;
    }

    GameTest::GameHarness m_Harness;
    CharacterClass_S2* hunter = nullptr;
    SuperBirdClass* golden = nullptr;
    SpearClass* spear = nullptr;
};

} // namespace

// The hunter stands under the golden bird until it attacks; then, at a frame of the attack's
// 120 (or not at all), it leaves: to the camp, or along the summit out of the attack's
// reach. The volley falls where the bird attacked: no dropping goes farther aside than the
// attack's reach and its aim's spread (beyond the companion it fell from), and a hunter who
// left is not killed. One who stayed is.
TEST_F(GoldenBirdPlay, AVolleyFallsWhereTheBirdAttackedNotWhereTheHunterWentSince) {
    const struct {
        const char* name;
        int leavesAtFrame;  // of the attack; -1: stays
        float toX;          // absolute, or beside the bird where `aside`
        bool aside;
        bool companionsDown;
    } cases[] = {
        {"stays under it", -1, 0.0f, false, false},
        {"to the camp as the attack begins", 0, kCampX, false, false},
        {"to the camp just before the volley", 119, kCampX, false, false},
        {"far along the summit", 60, 520.0f, true, false},
        {"to the camp, the companions down", 60, kCampX, false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(hunter->dead);
        // Under the golden bird, inside its patrol, until it attacks.
        const int waited = m_Harness.StepUntil(
            [&] {
                if (GoldenState() == SuperBirdClass::kShit) return true;
                PutHunter(std::clamp(golden->GetPositionX(), 700.0f, 1300.0f));
                return false;
            },
            3600);
        ASSERT_NE(waited, -1) << "it attacks";
        if (row.companionsDown) {
            // Shown falling, the companions no longer fly: the golden bird drops on alone.
            for (int i = 0; i < SuperBirdClass::kSatelliteCount; ++i)
                GameTest::Find(("bird" + std::to_string(i)).c_str())->SetCurrentAnimationIndex(2, false);
        }
        const float birdX = golden->GetPositionX();
        float farthest = 0.0f;
        int droppings = 0;
        bool killed = false;
        for (int frame = 0; frame < 300; ++frame) {
            if (frame == row.leavesAtFrame) PutHunter(row.aside ? birdX - row.toX : row.toX);
            m_Harness.Game().food = 100.0f;
            m_Harness.Step(1);
            killed |= hunter->dead;
            for (Kelvane::GameObject* dropping : Droppings()) {
                farthest = std::max(farthest, std::fabs(dropping->GetPositionX() - birdX));
                ++droppings;
            }
        }
        EXPECT_GT(droppings, 0) << "a volley fell";
        EXPECT_LE(farthest, kAttackReach + kWidestAim + 60.0f)
            << "a dropping followed the hunter";
        if (row.leavesAtFrame < 0)
            EXPECT_TRUE(killed) << "the volley kills the hunter it was aimed at";
        else
            EXPECT_FALSE(killed) << "killed where it went, at x " << hunter->GetPositionX();
        if (row.companionsDown) break;
        // Back awake for the next case.
        ASSERT_NO_FATAL_FAILURE(WakeAgain());
    }
}

} // namespace GoldenBirdPlayTestFile

namespace GoldenBirdPlayTestFile {

// The hunter, holding the spear, throws it at the golden bird, held on the spear's path
// until they meet; the bird falls and lies as meat beside the spear, where the squatting
// hunter eats it, and squats again until the spear is in its hand: the spear is taken up
// at the first squat or the next, and never lies for good as if it were held.
TEST_F(GoldenBirdPlay, BroughtDownBesideTheLyingSpearAndEatenItLeavesTheSpearToBePickedUp) {
    // The spear from where it starts, on the summit's meadow.
    PutHunter(spear->GetPositionX() + 16.0f);
    m_Harness.Step(60);
    ASSERT_TRUE(SquatUntil([&] { return spear->inHand; })) << "the spear picked up where it starts";

    // Thrown up and ahead from the meadow's rise, at the golden bird.
    constexpr float kFromX = 760.0f;
    PutHunter(kFromX);
    hunter->SetFlipHorizontal(false);
    m_Harness.Step(40);
    const Kelvane::GameObject* camera = Kelvane::FindObject<Kelvane::GameObject>("camera0");
    ASSERT_NE(camera, nullptr);
    m_Harness.PointAt(hunter->GetPositionX() + 200.0f - camera->GetPositionX(),
                      hunter->GetPositionY() + 200.0f - camera->GetPositionY());
    m_Harness.Step(2);
    m_Harness.SetMouseButton(0, true);
    m_Harness.Step(1);
    m_Harness.SetMouseButton(0, false);
    ASSERT_NE(m_Harness.StepUntil([&] { return spear->flying; }, 120), -1) << "thrown";
    // Its companions out of the way (shown falling, they are no longer carried along), the
    // golden bird waits where the spear's arc will be twelve frames on.
    for (int i = 0; i < SuperBirdClass::kSatelliteCount; ++i)
        GameTest::Find(("bird" + std::to_string(i)).c_str())->SetCurrentAnimationIndex(2, false);
    Math::Point2D arc[3];
    for (Math::Point2D& point : arc) {
        m_Harness.Step(1);
        point = Math::Point2D(spear->GetPositionX(), spear->GetPositionY());
    }
    constexpr float kAhead = 12.0f;
    const float stepX = arc[2].x - arc[1].x;
    const float stepY = arc[2].y - arc[1].y;
    const float fallY = stepY - (arc[1].y - arc[0].y);
    const Math::Point2D wait(arc[2].x + kAhead * stepX, arc[2].y + kAhead * stepY + kAhead * (kAhead + 1.0f) / 2.0f * fallY);
    ASSERT_NE(m_Harness.StepUntil(
                  [&] {
                      if (GoldenState() == SuperBirdClass::kDrop) return true;
                      golden->SetOldPosition(wait);
                      return false;
                  },
                  60),
              -1)
        << "the spear brings the golden bird down";
    ASSERT_NE(m_Harness.StepUntil([&] { return GoldenState() == SuperBirdClass::kMeat; }, 600), -1) << "it lies";
    ASSERT_NE(m_Harness.StepUntil([&] { return spear->MovingSM->GetCurrentIndex() == SpearClass::kNotHolding; }, 600),
              -1)
        << "the spear lies";
    m_Harness.Step(30);
    // Beside the lying spear, as the player found it.
    const float spearX = spear->GetPositionX();
    golden->SetOldPosition(Math::Point2D(spearX + 20.0f, GameTest::SummitGroundAt(spearX + 20.0f) + 20.0f));
    m_Harness.Step(10);
    ASSERT_TRUE(golden->edible);

    PutHunter(spearX + 10.0f);
    m_Harness.Step(60);
    // Squatting on through the meal, as a player holds the key.
    m_Harness.SetKey(CharacterClass::kSquatKey, true);
    ASSERT_NE(m_Harness.StepUntil([&] { return !golden->edible; }, 90), -1) << "eaten";
    m_Harness.Step(90);
    m_Harness.SetKey(CharacterClass::kSquatKey, false);
    m_Harness.Step(30);
    EXPECT_EQ(hunter->powerLevel, CharacterClass_S2::kFullPowerLevel);
    // Squats at the spear, the first perhaps during the meal's transformation, until the
    // spear is in hand (or ten tries went by), walking off and back between them.
    int squats = 0;
    bool inHand = spear->inHand;
    while (!inHand && squats < 10) {
        ++squats;
        PutHunter(spearX + static_cast<float>(squats % 3));
        m_Harness.Step(20);
        inHand = SquatUntil([&] { return spear->inHand; });
        m_Harness.Step(60);
    }
    EXPECT_TRUE(inHand) << "the spear still lies at (" << spear->GetPositionX() << ", " << spear->GetPositionY()
                        << ") after " << squats << " squats, taken as held: " << spear->owned;
}

} // namespace GoldenBirdPlayTestFile

namespace GoldenBirdPlayTestFile {

// The hunter throws the spear almost straight up from the cliff's end, a little to the
// right: at each angle it comes down somewhere between the hunter and the cliff's edge. It
// comes to lie where he can stand and take it up again (left of the barrier before the
// edge, which he cannot pass without the golden bird's power), so the stage can still be
// finished. (It lay for good beyond the barrier, out of his reach.)
TEST_F(GoldenBirdPlay, ASpearThatComesDownPastTheBarrierLiesWhereTheHunterCanTakeItUp) {
    constexpr float kBarrierX = 1620.0f;
    constexpr float kFromX = 1590.0f;
    for (const float degrees : {80.0f, 84.0f, 86.0f, 87.0f, 88.0f, 89.0f, 89.5f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        // The spear in hand, from wherever it lies.
        PutHunter(spear->GetPositionX() + 10.0f);
        m_Harness.Step(60);
        ASSERT_TRUE(spear->inHand || SquatUntil([&] { return spear->inHand; })) << "the spear picked up";
        PutHunter(kFromX);
        hunter->SetFlipHorizontal(false);
        m_Harness.Step(40);
        const Kelvane::GameObject* camera = Kelvane::FindObject<Kelvane::GameObject>("camera0");
        ASSERT_NE(camera, nullptr);
        const float radians = degrees * 0.017453292f;
        m_Harness.PointAt(hunter->GetPositionX() + 200.0f * std::cos(radians) - camera->GetPositionX(),
                          hunter->GetPositionY() + 200.0f * std::sin(radians) - camera->GetPositionY());
        m_Harness.Step(2);
        m_Harness.SetMouseButton(0, true);
        m_Harness.Step(1);
        m_Harness.SetMouseButton(0, false);
        ASSERT_NE(m_Harness.StepUntil([&] { return spear->flying; }, 120), -1) << "thrown";
        ASSERT_NE(m_Harness.StepUntil([&] { return spear->MovingSM->GetCurrentIndex() == SpearClass::kNotHolding; }, 900),
                  -1)
            << "the spear lies";
        m_Harness.Step(10);
        EXPECT_LT(spear->GetPositionX(), kBarrierX) << "it lies past the barrier, at x " << spear->GetPositionX();
        // Taken up where it lies.
        PutHunter(std::min(spear->GetPositionX(), kBarrierX - 15.0f));
        m_Harness.Step(30);
        EXPECT_TRUE(SquatUntil([&] { return spear->inHand; })) << "taken up at x " << spear->GetPositionX();
    }
}

} // namespace GoldenBirdPlayTestFile
