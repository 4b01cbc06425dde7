// Loading a saved game into MyGame restarts the script engine and builds the script API
// again before the saved level is read: what the running game's scripts did to the Lua
// state does not survive a load, a damaged file leaves the running scripts exactly as they
// were, and replays (which load their snapshot and then the live game) still reproduce
// their recording.
#include "GameTestSupport.h"
#include "TestLevels.h"

#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "platform/FileSystem.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace MyGameLoadTestFile {

using namespace GameTest;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The levels of the C++ test factory, each with a level script that counts in a shared
// global how often it was built in this Lua state.
class ScriptedLevels : public TestLevels {
public:
    explicit ScriptedLevels(std::string script) : m_Script(std::move(script)) {}
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        Kelvane::Level* level = TestLevels::CreateLevel(index);
        level->SetScriptName(m_Script.c_str());
        level->RunScript(true);
        return level;
    }

private:
    std::string m_Script;
};

// Names no other test uses: the tests of a program run side by side.
std::string UniqueName(const char* what) {
    return std::string("load-") + what + "-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class MyGameLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ScriptName = UniqueName("level") + ".lua";
        m_ScriptPath = std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/" + m_ScriptName;
        fs::create_directories(fs::path(m_ScriptPath).parent_path());
        std::ofstream(m_ScriptPath) << "function Constructor() _G.LevelBuilds = (_G.LevelBuilds or 0) + 1 end\n";
        m_Directory = std::string(PAL::GetExecutableDirectory()) + "/" + UniqueName("saves");
        fs::remove_all(m_Directory);
        Kelvane::SetSaveDirectory(m_Directory);
        Start();
    }
    void TearDown() override {
        m_Harness.reset();
        Kelvane::SetSaveDirectory(std::string());
        std::error_code ignored;
        fs::remove_all(m_Directory, ignored);
        fs::remove(m_ScriptPath, ignored);
    }

    // A new game on the logo level, its first frames run.
    void Start() {
        m_Harness.reset();
        m_Harness = std::make_unique<GameHarness>(new ScriptedLevels(m_ScriptName), MyGame::kStartingLevel);
        m_Harness->Step(3);
    }
    MyGame& Game() { return m_Harness->Game(); }
    lua_State* Main() { return ScriptEngine::GetState(); }

    // What a script can see of the shared Lua state: the level script's count, the
    // method a script registered on MyGame and the global function it calls.
    std::string Observe() {
        return Eval(Main(), "tostring(LevelBuilds) .. ' ' .. type(rawget(MyGame, 'Answer')) .. ' ' .. "
                            "(type(Answer) == 'function' and tostring(Answer()) or 'none')");
    }
    bool Load(const char* name) {
        EXPECT_TRUE(Game().RequestLoad(name));
        m_Harness->Step();
        return Game().GetLastSaveLoadResult() == Kelvane::Game::Loaded;
    }

    std::unique_ptr<GameHarness> m_Harness;
    std::string m_ScriptName;
    std::string m_ScriptPath;
    std::string m_Directory;
};

} // namespace

TEST_F(MyGameLoadTest, ALoadGivesTheScriptsOfAFreshGameThatLoadsTheSameFile) {
    // Before the save: a function registered by a script as a method of MyGame.
    ASSERT_EQ(GameTest::Run(Main(), "function Answer() return 1 end Game.Get():RegisterFunction('Answer')"), "");
    ASSERT_EQ(Observe(), "1 function 1");
    ASSERT_TRUE(Game().RequestSave("slot"));
    m_Harness->Step();
    ASSERT_EQ(Game().GetLastSaveLoadResult(), Kelvane::Game::Saved);
    const std::int32_t savedState = m_Harness->State();

    // After it: both changed.
    ASSERT_EQ(GameTest::Run(Main(), "LevelBuilds = 40 function Answer() return 2 end"), "");
    ASSERT_EQ(Observe(), "40 function 2");

    // Damaged files change neither, nor the running level: one refused by its trailer,
    // one from before the trailer whose record is cut (read into a restarted engine,
    // which is then taken back).
    const Bytes file = ReadFile(m_Directory + "/slot");
    Bytes flipped = file;
    flipped[file.size() / 2] ^= 0x04;
    WriteFile(m_Directory + "/flipped", flipped);
    WriteFile(m_Directory + "/cut", Bytes(file.begin(), file.begin() + (file.size() - Kelvane::kSealSize) * 3 / 4));
    for (const char* damaged : {"flipped", "cut"}) {
        SCOPED_TRACE(damaged);
        lua_State* state = Main();
        const std::uint32_t generation = ScriptEngine::GetGeneration();
        Kelvane::Level* level = Game().GetCurrentLevel();
        EXPECT_FALSE(Load(damaged));
        EXPECT_EQ(Main(), state);
        EXPECT_EQ(ScriptEngine::GetGeneration(), generation) << "every script pointer still holds";
        EXPECT_EQ(Game().GetCurrentLevel(), level);
        EXPECT_EQ(Observe(), "40 function 2");
        EXPECT_EQ(Game().GetCurrentLevel()->GetScript() != nullptr, true);
    }

    ASSERT_TRUE(Load("slot"));
    const std::string loaded = Observe();
    EXPECT_EQ(loaded, "1 nil none") << "only the loaded level's script ran in the new state";
    EXPECT_EQ(m_Harness->State(), savedState);
    ASSERT_NE(Game().GetCurrentLevel()->GetScript(), nullptr);
    EXPECT_TRUE(m_Harness->Step(5)) << "the loaded game runs on";

    // A freshly started game that loads the same file sees the same.
    Start();
    ASSERT_TRUE(Load("slot"));
    EXPECT_EQ(Observe(), loaded);
}

TEST_F(MyGameLoadTest, AReplayPlaysFromItsSnapshotAndTheLiveGameComesBackWithTheStateHashMatching) {
    ASSERT_TRUE(Game().StartReplayRecording("run"));
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 20) m_Harness->PressKey(Input::kKeySpace);  // off the logo to the menu
        m_Harness->Step();
    }
    Game().StopReplayRecording();
    m_Harness->Step();  // writes the data
    const std::uint64_t recorded = Game().GetLastReplayHash();
    ASSERT_EQ(m_Harness->Level(), 3u) << "the recording left the logo";

    // The live game runs on, differently.
    ASSERT_EQ(GameTest::Run(Main(), "LevelBuilds = 40"), "");
    m_Harness->Step(10);
    const std::uint64_t live = Game().ComputeStateHash();
    // The hash of the state each frame starts from, once the replay steps are done.
    struct Seen {
        Kelvane::Game* game;
        std::vector<std::uint64_t> hashes;
    } seen{&Game(), {}};
    Game().SetStepObserver(
        [](const char* step, void* data) {
            auto* seen = static_cast<Seen*>(data);
            if (std::string(step) == "replay read") seen->hashes.push_back(seen->game->ComputeStateHash());
        },
        &seen);

    ASSERT_TRUE(Game().StartReplay("run"));
    const int frames = m_Harness->StepUntil([&] { return !Game().IsPlayingReplay(); }, 200);
    ASSERT_NE(frames, -1);
    m_Harness->Step();  // judges the playback and brings the live game back
    Game().SetStepObserver(nullptr, nullptr);
    EXPECT_EQ(Game().GetReplayOutcome(), Kelvane::Game::ReplayOutcome::kMatched);
    EXPECT_EQ(Game().GetLastReplayHash(), recorded);
    ASSERT_FALSE(seen.hashes.empty());
    EXPECT_EQ(seen.hashes.back(), live) << "the live game came back as it was";
    EXPECT_EQ(Observe(), "1 nil none") << "each load started the scripts afresh";
    EXPECT_TRUE(m_Harness->Step(3));
}

} // namespace MyGameLoadTestFile
