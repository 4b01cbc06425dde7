// The hints on the screen's edges that point towards a spear out of view, as a player
// sees them on a full-size window: they keep clear of what shows along the edge they
// stand on, the spear itself lying just past the view, a bunny on the meadow, and the
// charge gauge.
#include "tests/game/StagePixelSupport.h"

#include "game/player/CharacterClass.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace SpearHintPixelTestFile {

using namespace StagePixels;

namespace {

constexpr std::uint32_t kMeadowStage = 0;
constexpr std::uint32_t kSummitStage = 2;
// A spear this far or farther from the camera's x brings its hint up.
constexpr float kHintDistance = 400.0f;
// A spear placed this far out brings its hint up and shows nothing of itself; a bunny
// this far from the middle stands whole at the screen's edge.
constexpr float kSpearFarOut = 450.0f;
constexpr float kBunnyAtTheEdge = 380.0f;
// Frames for a placed thing's hint to follow and the camera to come to rest.
constexpr int kSettleFrames = 3;
constexpr int kCameraRestFrames = 60;

class SpearHints : public StageOnScreen {
protected:
    void Reach(std::uint32_t stage) {
        ASSERT_NO_FATAL_FAILURE(StartOn(stage));
        // The hunter sleeps where it woke; the camera comes to rest over it.
        m_Harness->Step(kCameraRestFrames);
        m_Camera = Kelvane::FindObject<Kelvane::GameObject>("camera0");
        m_Spear = GameTest::Find("spear");
        ASSERT_NE(m_Camera, nullptr);
        ASSERT_NE(m_Spear, nullptr);
        for (const char* name : {"leftHint", "leftArrow", "rightHint", "rightArrow"})
            ASSERT_NE(GameTest::Find(name), nullptr) << name;
        // How high the level stands its lying spear over the ground under it.
        const std::optional<float> ground = GroundBelow(m_Spear->GetPositionX(), m_Spear->GetPositionY());
        ASSERT_TRUE(ground.has_value());
        m_SpearLift = m_Spear->GetPositionY() - *ground;
    }

    // Puts `sprite` at world x `x`, its lift over the ground there; false when no ground.
    bool PutOnGround(Kelvane::Sprite& sprite, float x, float lift) {
        const std::optional<float> ground = GroundBelow(x, 2000.0f);
        if (!ground) return false;
        sprite.SetPositionXY(x, *ground + lift);
        sprite.SetOldPositionXY(x, *ground + lift);
        return true;
    }

    static Kelvane::Sprite* Hint(int side) { return GameTest::Find(side < 0 ? "leftHint" : "rightHint"); }
    static Kelvane::Sprite* Arrow(int side) { return GameTest::Find(side < 0 ? "leftArrow" : "rightArrow"); }
    // What the hint and its arrow on one side draw; they show by now.
    Box HintBox(int side) {
        EXPECT_TRUE(Hint(side)->GetVisible() && Arrow(side)->GetVisible()) << "the hint towards the spear shows";
        return DrawnBox({Hint(side), Arrow(side)});
    }

    float CameraX() const { return m_Camera->GetPositionX(); }

    Kelvane::GameObject* m_Camera = nullptr;
    Kelvane::Sprite* m_Spear = nullptr;
    float m_SpearLift = 0.0f;
};

// The summit's spear lying on the ground just past either edge of the view: the hint
// towards it stands clear of the part of it that still shows.
TEST_F(SpearHints, OnTheSummitTheHintKeepsClearOfTheSpearJustOutOfView) {
    ASSERT_NO_FATAL_FAILURE(Reach(kSummitStage));
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side < 0 ? "left" : "right");
        ASSERT_TRUE(PutOnGround(*m_Spear, CameraX() + side * (kHintDistance + 1.0f), m_SpearLift));
        m_Harness->Step(kSettleFrames);
        ShowOnly({m_Spear, Hint(side), Arrow(side)});
        const Box hint = HintBox(side);
        const Box spear = DrawnBox({m_Spear});
        ASSERT_FALSE(hint.Empty());
        ASSERT_FALSE(spear.Empty()) << "a part of the spear shows at the edge";
        EXPECT_FALSE(hint.Overlaps(spear)) << "hint " << hint << ", spear " << spear;
    }
}

// A bunny of the meadow at either edge of the view while the spear lies out of view on
// that side.
TEST_F(SpearHints, OnTheMeadowTheHintKeepsClearOfABunnyAtTheEdge) {
    ASSERT_NO_FATAL_FAILURE(Reach(kMeadowStage));
    Kelvane::Sprite* bunny = GameTest::Find("bunny");
    ASSERT_NE(bunny, nullptr);
    const std::optional<float> ground = GroundBelow(bunny->GetPositionX(), bunny->GetPositionY());
    ASSERT_TRUE(ground.has_value());
    const float bunnyLift = bunny->GetPositionY() - *ground;
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side < 0 ? "left" : "right");
        ASSERT_TRUE(PutOnGround(*m_Spear, CameraX() + side * kSpearFarOut, m_SpearLift));
        ASSERT_TRUE(PutOnGround(*bunny, CameraX() + side * kBunnyAtTheEdge, bunnyLift));
        m_Harness->Step(kSettleFrames);
        // The bunny moves on its own: the hint is measured without it.
        ShowOnly({Hint(side), Arrow(side)});
        const Box hint = HintBox(side);
        bunny->SetVisible(true);
        const Box seen = DrawnBox({bunny});
        ASSERT_FALSE(hint.Empty());
        ASSERT_FALSE(seen.Empty()) << "the bunny shows";
        EXPECT_FALSE(hint.Overlaps(seen)) << "hint " << hint << ", bunny " << seen;
    }
}

// The charge gauge where the level stands it, and at rest and at each stretch a charge
// gives it; it rides at the hunter's height, so with the hunter asleep on the hill, half
// way down the slope below it and on the meadow. The spear lies out of view on either side.
TEST_F(SpearHints, TheHintKeepsClearOfTheChargeGauge) {
    ASSERT_NO_FATAL_FAILURE(Reach(kMeadowStage));
    auto* hunter = Kelvane::FindObject<CharacterClass>("character");
    Kelvane::Sprite* gauge = GameTest::Find("charger");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(gauge, nullptr);
    const float placedX = gauge->GetPositionX(), placedY = gauge->GetPositionY();
    const float placedScale = gauge->GetScaleX();
    const std::optional<float> ground = GroundBelow(hunter->GetPositionX(), hunter->GetPositionY());
    ASSERT_TRUE(ground.has_value());
    const float hunterLift = hunter->GetPositionY() - *ground;
    constexpr int kAsPlaced = -1;
    const struct {
        const char* name;
        std::optional<float> x;
    } places[] = {{"on the hill", std::nullopt}, {"on the slope", -420.0f}, {"on the meadow", 400.0f}};
    for (const auto& place : places) {
        if (place.x) {
            const std::optional<float> under = GroundBelow(*place.x, 2000.0f);
            ASSERT_TRUE(under.has_value()) << place.name;
            hunter->SetOldPosition(Math::Point2D(*place.x, *under + hunterLift));
            m_Harness->Step(kCameraRestFrames);
        }
        for (int side : {-1, 1}) {
            SCOPED_TRACE(std::string(side < 0 ? "left, " : "right, ") + place.name);
            ASSERT_TRUE(PutOnGround(*m_Spear, CameraX() + side * kSpearFarOut, m_SpearLift));
            m_Harness->Step(kSettleFrames);
            ShowOnly({gauge, Hint(side), Arrow(side)});
            const Box hint = HintBox(side);
            ASSERT_FALSE(hint.Empty());
            for (int charge : {kAsPlaced, 0, 60, 120}) {
                SCOPED_TRACE("charge " + std::to_string(charge));
                if (charge == kAsPlaced) {
                    gauge->SetPositionXY(placedX, placedY);
                    gauge->SetScale(placedScale, 1.0f);
                } else {
                    hunter->chargeCounter = charge;
                    hunter->UpdateChargeGauge();
                }
                m_Harness->Step();
                const Box seen = DrawnBox({gauge});
                EXPECT_EQ(seen.Empty(), charge <= 0) << "the gauge shows only while a charge gathers";
                EXPECT_FALSE(hint.Overlaps(seen)) << "hint " << hint << ", gauge " << seen;
            }
        }
    }
}

} // namespace

} // namespace SpearHintPixelTestFile
