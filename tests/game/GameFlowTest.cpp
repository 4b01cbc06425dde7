// The real game from its entry, on the harness: the executable's factory builds the game
// over its own level-factory script, and the flow is driven with keys and clicks.
#include "GameTestSupport.h"

#include "core/Clock.h"
#include "framework/FindObject.h"
#include "framework/GameServices.h"
#include "game/player/CharacterClass_T.h"
#include "network/KelNet.h"
#include "renderer/IRenderer.h"

#include <cstdlib>
#include <vector>

using namespace GameTest;

namespace {

constexpr std::int32_t kMenuState = 5;
constexpr std::int32_t kTutorialState = 6;

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Harness = std::make_unique<GameHarness>();
        ASSERT_EQ(Game().GetLevelFactory()->GetLevelsCount(), 7u) << "the game's level-factory script";
        ASSERT_TRUE(Step()) << "the first frame builds the logo level";
        ASSERT_EQ(Level(), 6u);
    }
    void TearDown() override { m_Harness.reset(); }

    void SkipLogo() {
        // The keyboard takes keys once it has seen none held.
        Step(2);
        m_Harness->PressKey(Input::kKeySpace);
        m_Harness->StepUntil([&] { return Level() == 3u; }, 10);
        ASSERT_EQ(Level(), 3u);
        // The menu starts its screen classes (the buttons' click rectangles) in its first frame.
        Step(5);
    }

    bool Step(int frames = 1) { return m_Harness->Step(frames); }
    MyGame& Game() { return m_Harness->Game(); }
    std::uint32_t Level() const { return m_Harness->Level(); }
    std::int32_t State() const { return m_Harness->State(); }

    std::unique_ptr<GameHarness> m_Harness;
};

TEST_F(GameFlowTest, WithoutInputTheLogoReachesTheMenu) {
    ASSERT_NE(Find("studiologo"), nullptr);
    ASSERT_NE(Find("kvlogo"), nullptr);
    const int frames = m_Harness->StepUntil([&] { return Level() == 3u; }, 900);
    ASSERT_NE(frames, -1) << "the menu within 15 seconds";
    EXPECT_GT(frames, 600) << "the logos take about 11 seconds";
    EXPECT_EQ(State(), kMenuState);
    EXPECT_EQ(std::string(Game().GetWindow()->GetTitle()), "VARDELUNE v3.0");
    for (const char* name : {"cursor", "play", "credit", "exit", "vol_1", "vol_0", "loading", "fade"})
        EXPECT_NE(Find(name), nullptr) << name;
}

TEST_F(GameFlowTest, TheGameRunsWithTheNetworkLayerAndNoSessionUntilAScriptStartsOne) {
    auto* net = dynamic_cast<Kelvane::KelNet*>(Game().GetNetworkEngine());
    ASSERT_NE(net, nullptr) << "the application installs the network layer";
    EXPECT_EQ(&Kelvane::GetNetwork(), net) << "game objects reach the same layer";
    EXPECT_EQ(net->GetSession(), nullptr);
    EXPECT_FALSE(net->IsNetworkGame());
    ASSERT_NE(net->GetAllPlayers(), nullptr);
    EXPECT_EQ(net->GetAllPlayers()->GetSize(), 0u);
    m_Harness->Release();
    EXPECT_FALSE(Kelvane::GetNetwork().IsNetworkGame());
    EXPECT_EQ(Kelvane::GetNetwork().PushToLua(nullptr), 0) << "no layer is left behind the game";
}

TEST_F(GameFlowTest, AKeySkipsTheLogo) {
    Step(30);
    m_Harness->PressKey(Input::kKeyEnter);
    EXPECT_EQ(State(), kMenuState);
    EXPECT_EQ(Level(), 3u);
}

TEST_F(GameFlowTest, AClickOnPlayFadesToTheTutorial) {
    SkipLogo();
    ASSERT_TRUE(m_Harness->Click("play"));
    EXPECT_EQ(State(), kTutorialState);
    Kelvane::Sprite* loading = Find("loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->GetVisible());
    EXPECT_GT(loading->GetOpacity(), 0.0f);
    const int frames = m_Harness->StepUntil([&] { return Level() == 5u; }, 120);
    EXPECT_NE(frames, -1) << "the loading screen fades in, then the tutorial starts";
    EXPECT_EQ(State(), kTutorialState);
}

TEST_F(GameFlowTest, CreditsShowTheAboutScreenAndBackReturnsToTheMenu) {
    SkipLogo();
    ASSERT_TRUE(m_Harness->Click("credit"));
    ASSERT_NE(m_Harness->StepUntil([&] { return Level() == 4u; }, 120), -1) << "the fade to the about screen";
    // While the credits pass behind the button, and once they have gone.
    for (int frames : {5, 300, 1200}) {
        Step(frames);
        ASSERT_TRUE(m_Harness->Click("backToMain"));
        EXPECT_NE(m_Harness->StepUntil([&] { return Level() == 3u; }, 120), -1) << "back on the menu after " << frames;
        EXPECT_EQ(State(), kMenuState);
        if (frames == 1200) break;
        Step(5);
        ASSERT_TRUE(m_Harness->Click("credit"));
        ASSERT_NE(m_Harness->StepUntil([&] { return Level() == 4u; }, 120), -1);
    }
}

TEST_F(GameFlowTest, EscapeOpensTheDialogAtAThirdOfTheVolumeAndNoClosesIt) {
    SkipLogo();
    ASSERT_TRUE(m_Harness->Click("play"));
    ASSERT_NE(m_Harness->StepUntil([&] { return Level() == 5u; }, 120), -1);
    Step(10);
    Kelvane::Sprite* panel = Find("yesno");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->GetPositionY(), 300.0f) << "closed at the start";
    EXPECT_FLOAT_EQ(Game().GetMasterVolume(), Game().volume);

    m_Harness->PressKey(Input::kKeyEscape);
    EXPECT_EQ(panel->GetPositionY(), -1.0f);
    EXPECT_TRUE(Game().pause);
    EXPECT_NEAR(Game().GetMasterVolume(), Game().volume / 3.0f, 1e-6f);

    ASSERT_TRUE(m_Harness->Click("no"));
    EXPECT_EQ(panel->GetPositionX(), -1.0f);
    EXPECT_EQ(panel->GetPositionY(), 660.0f);
    Step();
    EXPECT_FALSE(Game().pause);
    EXPECT_FLOAT_EQ(Game().GetMasterVolume(), Game().volume);
    EXPECT_EQ(State(), kTutorialState);
}

// Starving: the hunter dies, the black sheet covers the level, and the game-over picture
// plays on it, seen on a full-size frame before the machine goes back to the menu.
TEST_F(GameFlowTest, StarvingShowsTheGameOverPictureOverTheSheetBeforeTheMenu) {
    SkipLogo();
    ASSERT_TRUE(m_Harness->Click("play"));
    ASSERT_NE(m_Harness->StepUntil([&] { return Level() == 5u; }, 120), -1);
    auto* hunter = Kelvane::FindObject<CharacterClass_T>("character");
    Kelvane::Sprite* gameOver = Find("gameover");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(gameOver, nullptr);
    // Woken (the hunger clock stands while he sleeps), then starved.
    ASSERT_NE(m_Harness->StepUntil([&] { return hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying(); }, 300),
              -1);
    m_Harness->PressKey(CharacterClass::kJumpKey);
    ASSERT_NE(m_Harness->StepUntil([&] { return !hunter->asleep; }, 300), -1);
    Game().food = 1.0f;
    ASSERT_NE(m_Harness->StepUntil([&] { return gameOver->GetVisible(); }, 600), -1)
        << "the sheet covers the level, then the game is over";

    // This test looks at pixels: the frame is drawn at the game's own size.
    constexpr int kWidth = 800, kHeight = 600;
    Game().GetWindow()->SetClientSize(kWidth, kHeight);
    Game().GetRenderer()->Present();  // the driver takes the new size at a swap
    // The picture comes up out of the dark over its first frames; the machine leaves at 24.
    ASSERT_NE(m_Harness->StepUntil([&] { return gameOver->GetCurrentFrameIndex() >= 18; }, 300), -1);
    ASSERT_EQ(Level(), 5u) << "still before the menu";
    ASSERT_EQ(State(), kTutorialState);

    // The frame just drawn (the harness never swaps it away), rows from the bottom.
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * kHeight);
    Game().GetRenderer()->ReadPixels(pixels.data());
    auto at = [&](int x, int y) { return pixels.data() + static_cast<std::size_t>(y) * stride + x * 3; };
    // The sheet alone in the corner; the picture (one 320 x 80 frame) stands on (0, -64),
    // the screen's middle being (0, 0).
    const std::uint8_t* sheet = at(4, 4);
    int differing = 0, total = 0;
    for (int y = kHeight / 2 - 64 - 40; y < kHeight / 2 - 64 + 40; ++y) {
        for (int x = kWidth / 2 - 160; x < kWidth / 2 + 160; ++x, ++total) {
            const std::uint8_t* p = at(x, y);
            if (std::abs(p[0] - sheet[0]) + std::abs(p[1] - sheet[1]) + std::abs(p[2] - sheet[2]) > 48) ++differing;
        }
    }
    EXPECT_GT(differing, total / 20) << "the game-over picture shows over the sheet (" << differing << " of "
                                     << total << " pixels differ from the sheet's colour)";

    EXPECT_NE(m_Harness->StepUntil([&] { return Level() == 3u; }, 600), -1) << "then the menu";
}

} // namespace
