// The stage's level class and its player character: hunger runs only while the character
// is awake and alive, and an empty hunger bar kills it. A stage saved hungry and loaded
// into a fresh game goes on with the hunger, the gauge and its blink it was saved with.
#include "tests/game/CharacterTestSupport.h"
#include "tests/game/StagePixelSupport.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "game/app/GameLevelClass.h"
#include "game/app/MyGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace StageHungerTestFile {

using namespace CharacterTest;

namespace {

class StageHunger : public CharacterStage {};

TEST_F(StageHunger, FoodRunsDownOnlyWhileTheCharacterIsAwakeAndAnEmptyBarKillsIt) {
    StageContents contents;
    contents.stageLevel = true;
    Start(contents);
    ASSERT_TRUE(Character().asleep);
    Step(2);
    const float asleepFood = Game().food;
    Step(30);
    EXPECT_EQ(Game().food, asleepFood) << "the clock stands while the character sleeps";
    EXPECT_FALSE(Character().dead);

    WakeUp();
    const float awakeFood = Game().food;
    Step(10);
    EXPECT_NEAR(Game().food, awakeFood - 0.1f, 0.001f);
    EXPECT_FALSE(Character().dead);

    Game().food = 1.05f;
    const int frames = StepUntil([&] { return Character().dead; }, 30);
    ASSERT_GE(frames, 0) << "hunger did not kill the character";
    EXPECT_LE(Game().food, 1.0f + 0.011f);
    // A dead character stops the clock.
    const float deadFood = Game().food;
    Step(5);
    EXPECT_EQ(Game().food, deadFood);
}

// A stage's start seeds the creatures' whims from the level class's seed source: a
// scripted play that gives its own meets the same throws every run.
std::vector<std::uint32_t> g_SeedsGiven;
std::uint32_t GiveSeed() {
    g_SeedsGiven.push_back(1000u + static_cast<std::uint32_t>(g_SeedsGiven.size()));
    return g_SeedsGiven.back();
}

TEST_F(StageHunger, ItsStartSeedsTheWhimsFromTheGivenSource) {
    g_SeedsGiven.clear();
    GameLevelClass::SetWhimSeedSource(&GiveSeed);
    StageContents contents;
    contents.stageLevel = true;
    Start(contents);
    GameLevelClass::SetWhimSeedSource(nullptr);
    EXPECT_FALSE(g_SeedsGiven.empty()) << "the start seeded the whims from somewhere else";
}

// ---------------------------------------------------------------------------------------
// A hungry stage saved and loaded

constexpr std::uint32_t kMeadowStage = 0;
// Below the bar's thinnest (30): the gauge no longer narrows but slides left, and the
// food cannot be told from its width.
constexpr float kLowFood = 25.0f;
constexpr int kFramesAfterLoad = 60;

// What the stage's hunger shows, and what its level keeps of it.
struct Hunger {
    float food = 0;
    float gaugeX = 0, gaugeScale = 0, gaugeOpacity = 0, frameOpacity = 0;
    bool running = false;
    float barX = 0, blinkStep = 0;

    bool operator==(const Hunger& o) const {
        return food == o.food && gaugeX == o.gaugeX && gaugeScale == o.gaugeScale &&
               std::fabs(gaugeOpacity - o.gaugeOpacity) < 1e-5f && std::fabs(frameOpacity - o.frameOpacity) < 1e-5f &&
               running == o.running && barX == o.barX && blinkStep == o.blinkStep;
    }
};

std::ostream& operator<<(std::ostream& out, const Hunger& h) {
    return out << "food " << h.food << ", gauge x " << h.gaugeX << " scale " << h.gaugeScale << " opacity "
               << h.gaugeOpacity << " (frame " << h.frameOpacity << "), clock " << (h.running ? "runs" : "stands")
               << ", full bar at " << h.barX << ", blink step " << h.blinkStep;
}

class HungryStageSaved : public StagePixels::StageWithOwnSaves {
protected:
    CharacterClass* Hero() { return Kelvane::FindObject<CharacterClass>("character"); }
    GameLevelClass* StageLevel() { return dynamic_cast<GameLevelClass*>(Game().GetCurrentLevel()); }

    Hunger Look() {
        Hunger seen;
        seen.food = Game().food;
        if (const Kelvane::Sprite* gauge = GameTest::Find("innerbar")) {
            seen.gaugeX = gauge->GetPositionX();
            seen.gaugeScale = gauge->GetScaleX();
            seen.gaugeOpacity = gauge->GetOpacity();
        }
        if (const Kelvane::Sprite* frame = GameTest::Find("hungerbar")) seen.frameOpacity = frame->GetOpacity();
        if (const GameLevelClass* level = StageLevel()) {
            seen.running = level->hungerRunning;
            seen.barX = level->barX;
            seen.blinkStep = level->blinkStep;
        }
        return seen;
    }

    std::vector<Hunger> Continue() {
        std::vector<Hunger> frames;
        for (int i = 0; i < kFramesAfterLoad; ++i) {
            m_Harness->Step();
            frames.push_back(Look());
        }
        return frames;
    }
};

TEST_F(HungryStageSaved, AStageSavedHungryLoadsWithItsHungerAndGauge) {
    ASSERT_NO_FATAL_FAILURE(StartOn(kMeadowStage));
    ASSERT_NE(StageLevel(), nullptr);
    ASSERT_NE(Hero(), nullptr);
    ASSERT_NE(GameTest::Find("innerbar"), nullptr);
    // Lying down, then asleep on frame 0; a walk key wakes it and starts the clock.
    ASSERT_GE(m_Harness->StepUntil([&] { return Hero()->GetCurrentFrameIndex() == 0 && !Hero()->IsPlaying(); }, 300),
              0);
    m_Harness->PressKey(CharacterClass::kRightKey);
    ASSERT_GE(m_Harness->StepUntil([&] { return !Hero()->IsAsleep() && !Hero()->dead; }, 300), 0);
    Game().food = kLowFood;
    // The blink fades the gauge out and in again; saved on its way back in, which the
    // gauge alone cannot tell from its way out.
    ASSERT_GE(m_Harness->StepUntil([&] { return StageLevel()->blinkStep > 0.0f; }, 120), 0);
    m_Harness->Step(3);
    const Hunger atSave = Look();
    ASSERT_TRUE(atSave.running) << atSave;
    ASSERT_LT(atSave.food, 30.0f) << atSave;
    ASSERT_GT(atSave.blinkStep, 0.0f) << atSave;
    ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), Kelvane::GetSavePath("hungry")));
    const std::vector<Hunger> wentOn = Continue();

    m_Harness.reset();
    m_Harness = std::make_unique<GameTest::GameHarness>();
    ASSERT_TRUE(m_Harness->Step());
    ASSERT_TRUE(Load("hungry"));
    ASSERT_NE(StageLevel(), nullptr);
    EXPECT_EQ(Look(), atSave) << "as read";
    const std::vector<Hunger> loaded = Continue();
    for (std::size_t i = 0; i < wentOn.size(); ++i)
        ASSERT_EQ(loaded[i], wentOn[i]) << "frame " << i + 1 << " after the load";
    EXPECT_LT(loaded.back().food, atSave.food) << "the clock ran on";
}

} // namespace

} // namespace StageHungerTestFile
