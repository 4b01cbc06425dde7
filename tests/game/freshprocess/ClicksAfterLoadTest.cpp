// The screens' buttons answer after every kind of load. The pause dialog: a game saved
// mid-play and one saved with the dialog open, each loaded in a fresh process, and the game
// a replay's playback hands back when it ends; Escape and "no" go on playing, Escape and
// "yes" go to the menu. The menu's and the about screen's buttons: games saved on them,
// loaded in a fresh process.
#include "tests/game/freshprocess/FreshProcessTestSupport.h"
#include "tests/game/freshprocess/PlayScript.h"
#include "tests/game/freshprocess/ScreenClicks.h"
#include "tests/support/HeroKeys.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "input/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ClicksAfterLoadTestFile {

namespace {

using FreshProcess::PlayLevel;

constexpr int kRecordedFrames = 60;
constexpr std::uint32_t kMenuLevel = 3;
constexpr std::uint32_t kAboutLevel = 4;
// Within these the game reaches a screen and its fades settle.
constexpr int kScreenFrames = 120;

// The levels with a pause dialog that stops play: the ending goes on under it.
std::vector<PlayLevel> DialogLevels() {
    std::vector<PlayLevel> levels;
    for (const PlayLevel& level : FreshProcess::PlayLevels())
        if (!level.toTheEnding) levels.push_back(level);
    return levels;
}

// What the fresh process that loaded `save` from `directory` and clicked through `what`
// ("dialog" or "menu") said; empty when all went as a player expects.
std::string ClickedInAFreshProcess(const std::string& directory, const std::string& save, const std::string& what) {
    return FreshProcess::RunGameProcess("clicks_after_load", {directory, save, what}, directory + "/" + save + ".log")
        .failure;
}

class DialogAfterLoad : public FreshProcess::AtSavePoint<PlayLevel> {
protected:
    void SetUp() override { StartAtSavePoint(GetParam(), std::string("click-saves-") + GetParam().name); }

    std::string Clicked(const std::string& save) { return ClickedInAFreshProcess(m_Directory, save, "dialog"); }
};

TEST_P(DialogAfterLoad, SavedMidPlayOrInTheDialogAndLoadedInAFreshProcess) {
    MyGame& game = m_Harness->Game();
    ASSERT_TRUE(Kelvane::SaveGameToFile(game, Kelvane::GetSavePath("mid-play")));
    m_Harness->PressKey(Input::kKeyEscape);
    ASSERT_TRUE(game.pause);
    ASSERT_TRUE(Kelvane::SaveGameToFile(game, Kelvane::GetSavePath("in-dialog")));

    EXPECT_EQ(Clicked("mid-play"), "");
    EXPECT_EQ(Clicked("in-dialog"), "");
}

TEST_P(DialogAfterLoad, AfterAReplayEnds) {
    MyGame& game = m_Harness->Game();
    ASSERT_TRUE(game.StartReplayRecording("dialog"));
    for (int frame = 0; frame < kRecordedFrames; ++frame) {
        FreshProcess::SetKeysAfterSave(*m_Harness, frame);
        m_Harness->Step();
    }
    game.StopReplayRecording();
    for (const HeroKeys::Key& key : HeroKeys::NoneDown()) m_Harness->SetKey(key.engineCode, false);
    m_Harness->Step();
    ASSERT_TRUE(game.StartReplay("dialog"));
    ASSERT_GE(m_Harness->StepUntil([&] { return !game.IsPlayingReplay(); }, kRecordedFrames + 10), 0);
    // The frame after the playback gives the live game back.
    m_Harness->Step();
    ASSERT_EQ(game.GetReplayOutcome(), Kelvane::Game::ReplayOutcome::kMatched);

    EXPECT_EQ(FreshProcess::NoThenYes(*m_Harness), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, DialogAfterLoad, ::testing::ValuesIn(DialogLevels()),
                         [](const ::testing::TestParamInfo<PlayLevel>& info) { return std::string(info.param.name); });

TEST(ScreensAfterLoad, SavedOnTheMenuOrTheAboutScreenAndLoadedInAFreshProcess) {
    const std::string folder = FreshProcess::OwnSaveFolder("click-saves-screens");
    {
        // The game as a player starts it; a key skips the logo once the keyboard has seen
        // none held.
        GameTest::GameHarness harness;
        harness.Step(3);
        harness.PressKey(Input::kKeySpace);
        ASSERT_GE(harness.StepUntil([&] { return harness.Level() == kMenuLevel; }, kScreenFrames), 0);
        harness.Step(kScreenFrames);
        ASSERT_TRUE(Kelvane::SaveGameToFile(harness.Game(), Kelvane::GetSavePath("menu")));
        ASSERT_TRUE(harness.Click("credit"));
        ASSERT_GE(harness.StepUntil([&] { return harness.Level() == kAboutLevel; }, kScreenFrames), 0);
        harness.Step(kScreenFrames);
        ASSERT_TRUE(Kelvane::SaveGameToFile(harness.Game(), Kelvane::GetSavePath("about")));
    }
    EXPECT_EQ(ClickedInAFreshProcess(folder, "menu", "menu"), "");
    EXPECT_EQ(ClickedInAFreshProcess(folder, "about", "menu"), "");
    FreshProcess::RemoveSaveFolder(folder);
}

} // namespace

} // namespace ClicksAfterLoadTestFile
