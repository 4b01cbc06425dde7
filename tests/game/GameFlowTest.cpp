// The real game from its entry, on the harness: the executable's factory builds the game
// over its own level-factory script, and the flow is driven with keys and clicks.
#include "GameTestSupport.h"

#include "core/Clock.h"
#include "framework/GameServices.h"
#include "network/KelNet.h"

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

} // namespace
