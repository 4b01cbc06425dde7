// MyGame on the harness over levels built in C++: its start values, the levels-management
// machine from the logo to the stages and back, the per-frame hook's dialog, volume, music
// and keys, and the machine's saved record.
#include "GameTestSupport.h"
#include "TestLevels.h"

#include "core/File.h"
#include "framework/StateFields.h"
#include "framework/Sound.h"
#include "game/app/MyLevelFactory.h"
#include "physics/PhysicsEngine.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

namespace MyGameTestFile {

using namespace GameTest;

namespace {

constexpr std::int32_t kLogoState = 0;
constexpr std::int32_t kAboutState = 1;
constexpr std::int32_t kLevel1State = 2;
constexpr std::int32_t kLevel2State = 3;
constexpr std::int32_t kLevel0State = 4;
constexpr std::int32_t kMenuState = 5;
constexpr std::int32_t kTutorialState = 6;

class MyGameTest : public ::testing::Test {
protected:
    void SetUp() override { m_Harness = std::make_unique<GameHarness>(new TestLevels(), MyGame::kStartingLevel); }
    void TearDown() override { m_Harness.reset(); }

    // From the start to the menu level by a key on the logo.
    void GoToMenu() {
        Step(2);
        m_Harness->PressKey(Input::kKeySpace);
        Step();
        ASSERT_EQ(Level(), 3u);
        ASSERT_EQ(State(), kMenuState);
    }
    // From the menu to the tutorial level by Enter on "play" and the loading fade.
    void GoToTutorial() {
        GoToMenu();
        m_Harness->PressKey(Input::kKeyEnter);
        ASSERT_EQ(State(), kTutorialState);
        ASSERT_NE(m_Harness->StepUntil([&] { return Level() == 5u; }, 200), -1);
    }

    bool Step(int frames = 1) { return m_Harness->Step(frames); }
    MyGame& Game() { return m_Harness->Game(); }
    std::uint32_t Level() const { return m_Harness->Level(); }
    std::int32_t State() const { return m_Harness->State(); }
    std::string Title() { return Game().GetWindow()->GetTitle(); }

    std::unique_ptr<GameHarness> m_Harness;
};

TEST_F(MyGameTest, TheConstructorSetsTheEngineAndTheFirstFrameTheSharedValues) {
    EXPECT_EQ(Game().GetDesiredFrameRate(), 60.0);
    EXPECT_TRUE(Game().IsFrameRateLocked());
    EXPECT_FLOAT_EQ(Game().GetMasterVolume(), 1.0f);
    EXPECT_EQ(Physics2D::PhysicsEngine::GetScale(), 15.0f);
    EXPECT_EQ(Game().GetPhysicsEngine()->GetAccuracy(), 150u);
    EXPECT_EQ(Title(), MyGame::kLoadingTitle);
    EXPECT_NE(std::string(Game().GetWindow()->GetIconPath()).find("GameIcon.ico"), std::string::npos);
    ASSERT_NE(Game().GetLevelsManagementSM(), nullptr);
    EXPECT_EQ(std::string(Game().GetLevelsManagementSM()->GetName().c_str()), "levelsManagementSM");
    EXPECT_EQ(Game().GetLevelsManagementSM()->GetStateCount(), 7);
    EXPECT_EQ(GetMyGame(), &Game());

    Game().food = -7.0f;
    Game().volume = 0.25f;
    Game().logoCounter = 55;
    Step();  // the first frame: the logo level is built, then the start values
    EXPECT_EQ(Level(), 6u);
    EXPECT_EQ(Game().food, 100.0f);
    EXPECT_FALSE(Game().levelComplete);
    EXPECT_EQ(Game().menuChoice, 0);
    EXPECT_EQ(Game().volume, 1.0f);
    EXPECT_FALSE(Game().mute);
    EXPECT_EQ(Game().sliderX, 0.0f);
    EXPECT_EQ(Game().logoPhase, 0);
    EXPECT_EQ(Game().logoCounter, 55) << "the start hook leaves the logo counter";
    EXPECT_FALSE(Game().pause);
}

TEST_F(MyGameTest, WithoutInputTheLogoFadesInHoldsFadesOutAndLeadsToTheMenu) {
    Step(2);
    EXPECT_EQ(Title(), "(Loading Game) VARDELUNE");
    EXPECT_EQ(Game().logoPhase, -119);
    Kelvane::Sprite* first = Find("studiologo");
    Kelvane::Sprite* second = Find("kvlogo");
    // 120 frames of waiting before the first logo shows.
    Step(118);
    EXPECT_EQ(first->GetOpacity(), 0.0f);
    Step();
    EXPECT_FLOAT_EQ(first->GetOpacity(), 0.01f);
    // The loading title belongs to the whole logo sequence, not only to building its level.
    EXPECT_EQ(Title(), "(Loading Game) VARDELUNE");
    // Fading in by 0.01 per frame, then held while the second logo is fully shown.
    const int fadeIn = m_Harness->StepUntil([&] { return first->GetOpacity() >= 1.0f; }, 200);
    EXPECT_EQ(fadeIn, 100);
    EXPECT_EQ(second->GetOpacity(), 1.0f);
    const int held = m_Harness->StepUntil([&] { return Game().logoPhase == 1; }, 300);
    EXPECT_GE(held, 118);
    EXPECT_LE(held, 121);
    const int fadeOut = m_Harness->StepUntil([&] { return first->GetOpacity() <= 0.0f; }, 300);
    EXPECT_GE(fadeOut, 100);
    EXPECT_LE(fadeOut, 103);
    EXPECT_EQ(second->GetOpacity(), 1.0f);
    EXPECT_EQ(Title(), "(Loading Game) VARDELUNE");
    const int toMenu = m_Harness->StepUntil([&] { return State() == kMenuState; }, 400);
    EXPECT_GE(toMenu, 220);
    EXPECT_LE(toMenu, 224);
    EXPECT_LE(second->GetOpacity(), 0.0f);
    EXPECT_EQ(Level(), 6u) << "the level changes at the next frame";
    EXPECT_EQ(Title(), "VARDELUNE v3.0");
    Step();
    EXPECT_EQ(Level(), 3u);
    // About 11 seconds in all.
    EXPECT_NEAR(m_Harness->GetClock(), 11000.0, 700.0);
}

TEST_F(MyGameTest, AKeyOrAMouseButtonSkipsTheLogoWhateverThePhase) {
    Step(30);
    const std::int32_t phase = Game().logoPhase;
    m_Harness->SetKey(Input::kKeySpace, true);
    Step();
    EXPECT_EQ(State(), kMenuState);
    EXPECT_EQ(Game().logoPhase, phase) << "the skip leaves the phase as it was";
    m_Harness->SetKey(Input::kKeySpace, false);
    Step();
    EXPECT_EQ(Level(), 3u);

    GameHarness other(new TestLevels(), MyGame::kStartingLevel);
    other.Step(300);
    other.SetMouseButton(2, true);
    other.Step();
    EXPECT_EQ(other.State(), kMenuState);
}

TEST_F(MyGameTest, TheLogoLevelRunsOnlyThePauseTestAndTheMachine) {
    Step(5);
    m_Harness->SetKey(Input::kKeyAlt, true);
    m_Harness->SetKey(Input::kKeyF1 + 3, true);
    EXPECT_TRUE(Step()) << "no Alt+F4 on the logo level";
    EXPECT_EQ(Game().GetMasterVolume(), 1.0f);
    EXPECT_EQ(Kelvane::FindObject<Kelvane::Sound>("BGM"), nullptr);
    EXPECT_EQ(State(), kMenuState) << "the held keys skipped the logo";
    m_Harness->SetKey(Input::kKeyAlt, false);
    m_Harness->SetKey(Input::kKeyF1 + 3, false);
    Step(2);
    ASSERT_EQ(Level(), 3u);
    // F4 alone or Alt alone does not quit; both do.
    m_Harness->SetKey(Input::kKeyF1 + 3, true);
    EXPECT_TRUE(Step(2));
    m_Harness->SetKey(Input::kKeyAlt, true);
    EXPECT_FALSE(Step());
    EXPECT_TRUE(m_Harness->HasQuit());
}

TEST_F(MyGameTest, EnterOnTheMenuActsOnTheVisibleButton) {
    GoToMenu();
    // The menu's fade clears by 0.01 per frame; food is reset only once it is clear.
    Game().food = 40.0f;
    Step(50);
    EXPECT_EQ(Game().food, 40.0f);
    m_Harness->StepUntil([&] { return Find("fade")->GetOpacity() <= 0.0f; }, 200);
    Step();
    EXPECT_EQ(Game().food, 100.0f);

    // Escape does nothing on the menu.
    m_Harness->PressKey(Input::kKeyEscape);
    EXPECT_EQ(Find("yesno")->GetPositionY(), 660.0f);

    // Nothing visible: no choice.
    Find("play")->SetVisible(false);
    Game().menuChoice = 7;
    m_Harness->SetKey(Input::kKeyEnter, true);
    Step();
    EXPECT_EQ(Game().menuChoice, 0);
    m_Harness->SetKey(Input::kKeyEnter, false);
    Step();

    // "credit" visible: the about screen, which fades the menu out and switches once.
    Find("credit")->SetVisible(true);
    m_Harness->PressKey(Input::kKeyEnter);
    EXPECT_EQ(State(), kAboutState);
    EXPECT_EQ(Game().menuChoice, 0) << "the about screen's start clears the choice";
    const int fade = m_Harness->StepUntil([&] { return Level() == 4u; }, 100);
    EXPECT_GE(fade, 20);
    EXPECT_LE(fade, 26);
    EXPECT_EQ(Game().GetTargetLevelIndex(), 4u);
    Kelvane::Sprite* thanks = Find("thanks");
    const float top = thanks->GetPositionY();
    Step(3);
    EXPECT_EQ(thanks->GetPositionY(), top + 3.0f) << "the credits scroll one unit per frame";
    thanks->SetPositionY(851.0f);
    Step();
    EXPECT_EQ(thanks->GetPositionY(), 851.0f) << "and stop past 850";

    // Enter on "backToMain": the menu again.
    m_Harness->PressKey(Input::kKeyEnter);
    EXPECT_EQ(State(), kMenuState);
    Step();
    EXPECT_EQ(Level(), 3u);

    // "exit" visible: Enter quits.
    Find("exit")->SetVisible(true);
    m_Harness->SetKey(Input::kKeyEnter, true);
    EXPECT_FALSE(Step());
}

TEST_F(MyGameTest, PlayFadesInTheLoadingScreenThenTheTutorialStarts) {
    GoToMenu();
    Game().food = 30.0f;
    Game().levelComplete = true;
    // Enter makes the choice; the machine acts on it at the next frame.
    m_Harness->SetKey(Input::kKeyEnter, true);
    Step();
    m_Harness->SetKey(Input::kKeyEnter, false);
    EXPECT_EQ(Game().menuChoice, 1);
    EXPECT_EQ(State(), kMenuState);
    Step();
    EXPECT_EQ(State(), kTutorialState);
    Kelvane::Sprite* loading = Find("loading");
    EXPECT_TRUE(loading->GetVisible());
    EXPECT_FLOAT_EQ(loading->GetOpacity(), 0.02f) << "made transparent, then the first update";
    EXPECT_EQ(Game().food, 100.0f);
    EXPECT_FALSE(Game().levelComplete);
    const int frames = m_Harness->StepUntil([&] { return Level() == 5u; }, 200);
    EXPECT_GE(frames, 49);
    EXPECT_LE(frames, 52);
    // The music starts silent on the tutorial level, in its layer 1.
    Step();
    Kelvane::Sound* music = Kelvane::FindObject<Kelvane::Sound>("BGM");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetVolume(), 0.0f);
    EXPECT_TRUE(music->GetLooping());
    Step(3);
    std::vector<Kelvane::GameObject*> sounds;
    Game().GetCurrentLevel()->CollectGameObjectsByName("BGM", sounds);
    EXPECT_EQ(sounds.size(), 1u) << "one music object per level";
}

TEST_F(MyGameTest, WithoutTheMusicsLayerNoMusicIsMade) {
    GoToMenu();
    static_cast<TestLevels*>(Game().GetLevelFactory())->layers = 1;
    m_Harness->PressKey(Input::kKeyEnter);
    ASSERT_NE(m_Harness->StepUntil([&] { return Level() == 5u; }, 200), -1);
    EXPECT_TRUE(Step(5));
    EXPECT_EQ(Kelvane::FindObject<Kelvane::Sound>("BGM"), nullptr);
}

TEST(MyGameStart, AFactoryScriptThatGivesNoLevelEndsTheRunCleanly) {
    // Made before the harness starts the script engine: the factory's first call starts
    // its script.
    auto* factory = new MyLevelFactory(WriteFixture("nolevel.lua",
                                                    "function GetLevelsCount() return 7 end\n"
                                                    "function CreateLevel(index) return nil end\n")
                                           .c_str());
    GameHarness harness(factory, MyGame::kStartingLevel);
    EXPECT_FALSE(harness.Step()) << "no level: the run ends";
    EXPECT_TRUE(harness.Game().HasFailed());
    EXPECT_EQ(harness.Game().GetCurrentLevel(), nullptr);
}

TEST_F(MyGameTest, EscapeOpensTheDialogWhichPausesAndLowersTheVolume) {
    GoToTutorial();
    Game().volume = 0.9f;
    Step();
    EXPECT_FLOAT_EQ(Game().GetMasterVolume(), 0.9f);
    EXPECT_FALSE(Game().pause);
    m_Harness->SetKey(Input::kKeyEscape, true);
    Step();
    m_Harness->SetKey(Input::kKeyEscape, false);
    struct Place {
        const char* name;
        float x;
        float y;
    };
    for (const Place& place : {Place{"yesno", 20.0f, -1.0f}, Place{"yes", -130.0f, -19.0f}, Place{"no", 93.0f, -16.0f},
                               Place{"barhandle", 37.0f, -95.0f}, Place{"barslider", 5.0f, -95.0f},
                               Place{"vol_1", 300.0f, -95.0f}, Place{"vol_0", 300.0f, 600.0f}}) {
        EXPECT_EQ(Find(place.name)->GetPositionX(), place.x) << place.name;
        EXPECT_EQ(Find(place.name)->GetPositionY(), place.y) << place.name;
    }
    EXPECT_NEAR(Game().GetMasterVolume(), 0.3f, 1e-6f);
    Step();
    EXPECT_TRUE(Game().pause);
    Game().mute = true;
    Step();
    EXPECT_EQ(Game().GetMasterVolume(), 0.0f);

    // The dialog out of view: no pause.
    Find("yesno")->SetPositionY(660.0f);
    Step();
    EXPECT_FALSE(Game().pause);
    EXPECT_EQ(Game().GetMasterVolume(), 0.0f) << "muted whether or not the dialog is open";
    Game().mute = false;
    Step();
    EXPECT_FLOAT_EQ(Game().GetMasterVolume(), 0.9f);
}

TEST_F(MyGameTest, CompletedLevelsLeadThroughTheStagesAndTheEndingBackToTheMenu) {
    GoToTutorial();
    struct Hop {
        std::int32_t state;
        std::uint32_t level;
    };
    for (const Hop& hop : {Hop{kLevel0State, 0u}, Hop{kLevel1State, 1u}, Hop{kLevel2State, 2u}}) {
        Game().levelComplete = true;
        Game().menuChoice = 2;
        Step();
        EXPECT_EQ(State(), hop.state);
        EXPECT_FALSE(Game().levelComplete);
        EXPECT_EQ(Game().menuChoice, 0);
        Step();
        EXPECT_EQ(Level(), hop.level);
    }
    // Stage 2's closing scene: no way out until it is over.
    Game().food = -105.0f;
    Step(5);
    EXPECT_EQ(State(), kLevel2State);
    Game().food = -110.0f;
    Step();
    EXPECT_EQ(State(), kMenuState);
    Step();
    EXPECT_EQ(Level(), 3u);
}

TEST_F(MyGameTest, StarvationShowsGameOverOnceTheFadeIsOpaque) {
    GoToTutorial();
    Kelvane::Sprite* gameOver = Find("gameover");
    Kelvane::Sprite* fade = Find("fade");
    Game().food = 1.0f;
    fade->SetOpacity(0.5f);
    Step();
    EXPECT_FALSE(gameOver->GetVisible());
    fade->SetOpacity(1.0f);
    Step();
    EXPECT_TRUE(gameOver->GetVisible());
    EXPECT_EQ(gameOver->GetPositionX(), 0.0f);
    EXPECT_EQ(gameOver->GetPositionY(), -64.0f);
    EXPECT_FALSE(Find("cursor")->GetVisible());
    EXPECT_EQ(State(), kTutorialState) << "the machine leaves once the animation reaches frame 24";
}

TEST_F(MyGameTest, TheMachineRecordAndTheSharedValuesEndTheSaveAndLoadBackOnlyWithAWholeSave) {
    GoToMenu();
    Game().food = 42.0f;
    Game().logoCounter = 7;
    Core::MemoryFile file;
    Game().Save(file);
    // The saved game ends with the machine, then the shared values. Each state of the
    // machine: its transitions (target, hold, accumulated), its name, its minimum time; then
    // the time in state, the current, pending and initial indices and the entering flag.
    MyGameFields values = Game();
    Core::MemoryFile valuesRecord;
    Kelvane::SaveFields(valuesRecord, values);
    const std::size_t fields = valuesRecord.GetSize();
    const char* names[] = {"StudioLogo", "ABOUT", "Level1", "level2", "Level0", "Menu", "Tutorial"};
    const int transitions[] = {1, 1, 2, 1, 2, 2, 2};
    std::size_t machine = 4 + 4 + 4 + 4 + 1;
    for (int i = 0; i < 7; ++i) machine += transitions[i] * 12 + 4 + std::strlen(names[i]) + 4;
    ASSERT_GT(file.GetSize(), machine + fields);
    EXPECT_EQ(std::memcmp(file.GetData() + file.GetSize() - fields, valuesRecord.GetData(), fields), 0);
    const std::size_t machineEnd = file.GetSize() - fields;
    Core::MemoryFile reader(file.GetData() + machineEnd - machine, machine);
    std::int32_t target = 0;
    reader.ReadInt32(target);
    EXPECT_EQ(target, kMenuState) << "StudioLogo's transition goes to Menu";
    const std::uint8_t* tail = file.GetData() + machineEnd - 17;
    EXPECT_EQ(tail[4], kMenuState) << "the current state";
    EXPECT_EQ(tail[8] & tail[9] & tail[10] & tail[11], 0xFF) << "no pending state";
    EXPECT_EQ(tail[12], kLogoState) << "the initial state";
    EXPECT_EQ(tail[16], 0) << "not entering";

    // The game moves on to the tutorial; a damaged or short save is refused whole and
    // leaves it there.
    m_Harness->PressKey(Input::kKeyEnter);
    ASSERT_EQ(State(), kTutorialState);
    ASSERT_NE(m_Harness->StepUntil([&] { return Level() == 5u; }, 200), -1);
    Game().food = 77.0f;
    std::vector<std::uint8_t> damaged(file.GetData(), file.GetData() + file.GetSize());
    damaged[machineEnd - 13] = 9;  // current index 9
    Core::MemoryFile bad(damaged.data(), damaged.size());
    Game().Load(bad);
    EXPECT_TRUE(bad.HasFailed());
    EXPECT_EQ(State(), kTutorialState);
    EXPECT_EQ(Level(), 5u);
    EXPECT_EQ(Game().food, 77.0f);
    Core::MemoryFile shortRecord(file.GetData(), file.GetSize() - 1);
    Game().Load(shortRecord);
    EXPECT_TRUE(shortRecord.HasFailed());
    EXPECT_EQ(State(), kTutorialState);
    EXPECT_EQ(Game().food, 77.0f);

    // The whole save brings the menu, its machine state and the shared values back.
    Core::MemoryFile input(file.GetData(), file.GetSize());
    Game().Load(input);
    EXPECT_FALSE(input.HasFailed());
    EXPECT_EQ(State(), kMenuState);
    EXPECT_EQ(Level(), 3u);
    EXPECT_EQ(Game().food, 42.0f);
    EXPECT_EQ(Game().logoCounter, 7);
    EXPECT_TRUE(Step());
    EXPECT_EQ(State(), kMenuState);
}

} // namespace

} // namespace MyGameTestFile
