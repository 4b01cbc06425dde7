// The pause dialog answers after every kind of load: a game saved mid-play and one saved
// with the dialog open, each loaded in a fresh process, and the game a replay's playback
// hands back when it ends. Escape and "no" go on playing; Escape and "yes" go to the menu.
#include "tests/game/freshprocess/PauseDialog.h"
#include "tests/game/freshprocess/PlayScript.h"

#include "tests/game/EndToEnd/ChildProcess.h"
#include "tests/support/HeroKeys.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "input/KeyCodes.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using FreshProcess::PlayLevel;

// The child loads and plays a few hundred frames; the bound only ends one that hangs.
constexpr auto kChildBound = std::chrono::minutes(20);
constexpr int kRecordedFrames = 60;

// The levels with a pause dialog that stops play: the ending goes on under it.
std::vector<PlayLevel> DialogLevels() {
    std::vector<PlayLevel> levels;
    for (const PlayLevel& level : FreshProcess::PlayLevels())
        if (!level.toTheEnding) levels.push_back(level);
    return levels;
}

class DialogAfterLoad : public ::testing::TestWithParam<PlayLevel> {
protected:
    void SetUp() override {
        m_Directory = std::string(PAL::GetExecutableDirectory()) + "/dialog-saves-" + std::to_string(::getpid()) +
                      "-" + GetParam().name;
        fs::remove_all(m_Directory);
        Kelvane::SetSaveDirectory(m_Directory);
        m_Harness = FreshProcess::StartLevel(GetParam());
        ASSERT_EQ(FreshProcess::PlayToSavePoint(*m_Harness, GetParam()), "");
    }
    void TearDown() override {
        m_Harness.reset();
        Kelvane::SetSaveDirectory(std::string());
        std::error_code ignored;
        fs::remove_all(m_Directory, ignored);
    }

    // What the fresh process that loaded `save` and answered the dialog said; empty when
    // all went as a player expects.
    std::string AnsweredInAFreshProcess(const std::string& save) {
        const std::string log = m_Directory + "/" + save + ".log";
        EndToEnd::ChildProcess child(
            {std::string(PAL::GetExecutableDirectory()) + "/dialog_after_load", m_Directory, save}, {}, {}, log);
        if (!child.Started()) return "the child did not start";
        const std::optional<int> exit = child.WaitForExit(kChildBound);
        std::ifstream logged(log);
        const std::string said((std::istreambuf_iterator<char>(logged)), std::istreambuf_iterator<char>());
        if (!exit.has_value()) return "the child did not end";
        return *exit == 0 ? std::string() : "exit " + std::to_string(*exit) + ": " + said;
    }

    std::unique_ptr<GameTest::GameHarness> m_Harness;
    std::string m_Directory;
};

TEST_P(DialogAfterLoad, SavedMidPlayOrInTheDialogAndLoadedInAFreshProcess) {
    MyGame& game = m_Harness->Game();
    ASSERT_TRUE(Kelvane::SaveGameToFile(game, Kelvane::GetSavePath("mid-play")));
    m_Harness->PressKey(Input::kKeyEscape);
    ASSERT_TRUE(game.pause);
    ASSERT_TRUE(Kelvane::SaveGameToFile(game, Kelvane::GetSavePath("in-dialog")));

    EXPECT_EQ(AnsweredInAFreshProcess("mid-play"), "");
    EXPECT_EQ(AnsweredInAFreshProcess("in-dialog"), "");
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

} // namespace
