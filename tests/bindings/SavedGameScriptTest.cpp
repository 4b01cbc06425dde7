// Saved games in scripts: Save and Load take plain names only and are carried out at the
// next frame step; GetSavedGames and GetReplayFiles list the save directory. Each test
// owns a window (Xvfb).
#include "BindingTestSupport.h"

#include "framework/Game.h"
#include "framework/Level.h"
#include "framework/SavedGame.h"
#include "platform/Quit.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace SavedGameScriptTestFile {

using namespace BindingTest;

namespace {

// A real game is driven from scripts and stepped by hand, so the tests can look at it between a
// script's request and the frame that carries it out. Save and Load only record a pending command;
// the next FrameStep performs it. The factory's level names, "first" and "second", let a test see
// which level is current after a load. SetUp gives each test its own save directory and a global
// "game", and TearDown removes the directory again.
class TwoLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 2; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        auto* level = new Kelvane::Level();
        level->SetName(index == 0 ? "first" : "second");
        return level;
    }
    void Reload() override {}
    // No name is ever found, so the tests change level by index.
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
};

class SavedGameScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        // The process id and the test's name keep test processes that run side by side out of each
        // other's directories. The directory is only named here, not created, and the listing test
        // relies on its absence.
        m_Directory = (std::filesystem::temp_directory_path() /
                       ("saved-game-script-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                          .string();
        Kelvane::SetSaveDirectory(m_Directory);
        m_Game.reset(new Kelvane::Game(new TwoLevels(), Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0));
        SetGlobal(L, "game", m_Game.get());
        m_Game->Update();
    }
    // Takes SetUp back in reverse: the game is shut down before it is destroyed, and the base
    // class comes last. The error code keeps remove_all from throwing, since a failed clean-up
    // should not fail the test.
    void TearDown() override {
        m_Game->Shutdown();
        m_Game.reset();
        PAL::PumpMessages();
        Kelvane::SetSaveDirectory(std::string());
        std::error_code ignored;
        std::filesystem::remove_all(m_Directory, ignored);
        BindingsTest::TearDown();
    }
    std::string m_Directory;
    std::unique_ptr<Kelvane::Game> m_Game;
};

} // namespace

TEST_F(SavedGameScriptTest, SaveAndLoadByPlainNamesAtTheNextFrame) {
    // A refused name is no script error: Run returns "" and the pending command stays 0. The calls
    // cover a missing name, a path upwards, a subdirectory, a table, and names that start with a
    // dot.
    for (const char* call : {"game:Save()", "game:Save('../up')", "game:Save('a/b')", "game:Save({})",
                             "game:Load('..')", "game:Load('.hidden')"}) {
        ASSERT_EQ(Run(L, call), "") << call;
        EXPECT_EQ(m_Game->GetPendingCommand(), 0) << call;
    }
    ASSERT_EQ(Run(L, "game:Save('slot1')"), "");
    // The pending command is 1 for a save, 2 for a load and 0 for none.
    EXPECT_EQ(m_Game->GetPendingCommand(), 1);
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_TRUE(std::filesystem::exists(m_Directory + "/slot1"));

    // Leaves the saved level first; otherwise loading slot1 would change nothing the test could
    // see.
    m_Game->GoToLevel(1);
    m_Game->FrameStep(1.0f / 60.0f);
    ASSERT_EQ(Eval(L, "game:GetCurrentLevel():GetName()"), "second");
    ASSERT_EQ(Run(L, "game:Load('slot1')"), "");
    EXPECT_EQ(m_Game->GetPendingCommand(), 2);
    EXPECT_EQ(Eval(L, "game:GetCurrentLevel():GetName()"), "second") << "only recorded";
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(Eval(L, "game:GetCurrentLevel():GetName()"), "first");
    EXPECT_EQ(Eval(L, "game:GetCurrentLevelIndex()"), "0");
}

TEST_F(SavedGameScriptTest, ListsOfSavedGamesAndReplays) {
    // With nothing to list, the functions return no value at all rather than an empty table, so a
    // script must check the result before indexing it.
    EXPECT_EQ(Eval(L, "select('#', game:GetSavedGames())"), "0") << "no directory";
    EXPECT_EQ(Eval(L, "select('#', game:GetReplayFiles())"), "0");
    std::filesystem::create_directories(m_Directory);
    for (const char* file : {"run1_replayData", "run1_replayData_gameSaved"}) std::ofstream(m_Directory + "/" + file) << "x";
    EXPECT_EQ(Eval(L, "select('#', game:GetSavedGames())"), "0") << "only replays and their snapshots";
    // The text joins the list's length and its first entry: one replay, named run1 without its
    // _replayData ending. The _gameSaved snapshot is not counted.
    EXPECT_EQ(Eval(L, "#game:GetReplayFiles() .. game:GetReplayFiles()[1]"), "1run1");
    // A name without the replay endings is listed as a saved game; the content "x" shows that
    // listing does not depend on valid data.
    std::ofstream(m_Directory + "/mine") << "x";
    EXPECT_EQ(Eval(L, "#game:GetSavedGames() .. game:GetSavedGames()[1]"), "1mine");
}

} // namespace SavedGameScriptTestFile
