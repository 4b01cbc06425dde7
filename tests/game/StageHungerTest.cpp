// The stage's level class and its player character: hunger runs only while the character
// is awake and alive, and an empty hunger bar kills it.
#include "tests/game/CharacterTestSupport.h"

#include "game/app/MyGame.h"

#include <gtest/gtest.h>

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

} // namespace
