// Saved games that the build before the records held each class's state wrote (record
// version 1, kept in the tests' data) load at least as well as that build loaded them: the
// hero as his machines and the power badge show him, at the power he had, the food the
// hunger bar showed, and the bar's fill where it was, in its frame, as play goes on.
#include "GameTestSupport.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "game/app/GameLevelClass.h"
#include "game/player/CharacterClass.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FirstVersionSave {
    const char* name;
    std::uint32_t level;
    // What the saving game showed: the hero awake at this power (not the stage's start
    // power), the food part eaten.
    std::int32_t power;
    float food;
};

// Written by that build with the hero woken, walked, raised to power level 1, and the food
// set to 55 thirty frames before the save.
const FirstVersionSave kSaves[] = {
    {"first-version-tutorial", 5, 1, 54.7f},
    {"first-version-meadow", 0, 1, 54.7f},
    {"first-version-waterfall", 1, 1, 54.7f},
    {"first-version-summit", 2, 1, 54.7f},
};

// A second of play: the previous load had the hero asleep at power 0 by then.
constexpr int kPlayedFrames = 60;
// The food falls 0.01 a frame while the hero is up.
constexpr float kFoodPerFrame = 0.01f;
constexpr float kFoodTolerance = 0.05f;
// The fill moves 5/6 of a unit for each unit of food eaten.
constexpr float kFillTolerance = 1.0f;

void PrintTo(const FirstVersionSave& save, std::ostream* out) { *out << save.name; }

class FirstVersionLoad : public ::testing::TestWithParam<FirstVersionSave> {
protected:
    void SetUp() override {
        Kelvane::SetSaveDirectory(std::string(PAL::GetExecutableDirectory()) + "/first-version-saves");
        // The game as a player starts it, on its logo, with its food full.
        m_Harness = std::make_unique<GameTest::GameHarness>();
        ASSERT_TRUE(m_Harness->Step());
    }
    void TearDown() override {
        m_Harness.reset();
        Kelvane::SetSaveDirectory(std::string());
    }

    bool Load(const char* name) {
        std::vector<std::uint8_t> bytes;
        const Kelvane::SaveReadResult read =
            Kelvane::ReadSaveFile(Kelvane::GetSavePath(name), Kelvane::kMaximumSaveFileSize, bytes);
        EXPECT_TRUE(read.read) << read.failure;
        std::string reason;
        const bool loaded =
            read.read && Kelvane::LoadGameFromFileBytes(m_Harness->Game(), bytes.data(), bytes.size(), reason);
        EXPECT_TRUE(loaded) << reason;
        return loaded;
    }

    std::unique_ptr<GameTest::GameHarness> m_Harness;
};

// Half the width of the picture the sprite shows.
float HalfWidth(const Kelvane::Sprite& sprite) {
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    if (engine == nullptr) return 0.0f;
    const auto animation = engine->GetAnimation(engine->GetCurrentAnimationIndex());
    return animation ? static_cast<float>(animation->GetFrameWidth()) * sprite.GetScaleX() / 2.0f : 0.0f;
}

CharacterClass* Hero() { return Kelvane::FindObject<CharacterClass>("character"); }

TEST_P(FirstVersionLoad, TheHeroGoesOnAsHeWasAndTheHungerBarStaysInItsFrame) {
    const FirstVersionSave& save = GetParam();
    ASSERT_TRUE(Load(save.name));
    ASSERT_EQ(m_Harness->Level(), save.level);
    MyGame& game = m_Harness->Game();
    ASSERT_NE(Hero(), nullptr);
    const Kelvane::Sprite* badge = GameTest::Find("power");
    Kelvane::Sprite* fill = GameTest::Find("innerbar");
    const Kelvane::Sprite* frame = GameTest::Find("hungerbar");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(frame, nullptr);
    const float savedFillX = fill->GetPositionX();

    EXPECT_FALSE(Hero()->IsAsleep());
    EXPECT_FALSE(Hero()->dead);
    EXPECT_EQ(Hero()->powerLevel, save.power);
    EXPECT_EQ(badge->GetCurrentFrameIndex(), save.power);
    EXPECT_NEAR(game.food, save.food, kFoodTolerance) << "the food the bar showed, not the running game's";

    m_Harness->Step(kPlayedFrames);
    ASSERT_NE(Hero(), nullptr);
    EXPECT_FALSE(Hero()->IsAsleep()) << "he stays up";
    EXPECT_FALSE(Hero()->dead);
    EXPECT_NE(Hero()->GetCurrentAnimationIndex(), CharacterClass::kSleepAnimation);
    EXPECT_EQ(Hero()->powerLevel, save.power);
    EXPECT_EQ(badge->GetCurrentFrameIndex(), save.power);
    EXPECT_NEAR(game.food, save.food - kFoodPerFrame * kPlayedFrames, kFoodTolerance) << "the hunger clock runs on";
    // The fill stays where the save drew it, inside its frame, not at the middle of the
    // screen.
    EXPECT_NEAR(fill->GetPositionX(), savedFillX, kFillTolerance);
    EXPECT_LE(std::abs(fill->GetPositionX() - frame->GetPositionX()), HalfWidth(*frame));
}

INSTANTIATE_TEST_SUITE_P(Saves, FirstVersionLoad, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<FirstVersionSave>& info) {
                             return std::string(info.param.name).substr(std::string("first-version-").size());
                         });

} // namespace
