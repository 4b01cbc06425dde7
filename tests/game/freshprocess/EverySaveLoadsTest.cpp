// Every save the game writes while a level is played, creatures and all, loads in a fresh
// game process of its own, and the loaded game is the one that was saved: the same state
// hash the replays check. A save the game wrote and its own load refuses is a lost game.
#include "tests/game/freshprocess/LevelPlays.h"

#include "tests/game/EndToEnd/ChildProcess.h"

#include "framework/SaveDirectory.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using FreshProcess::PlayLevel;

// A save every 40 frames: two thirds of a second of play. Under the sanitizers, where a
// fresh game costs seconds, every 120 frames: the loads are checked for memory faults in
// as many states, the release build checks them all.
#if CORE_ADDRESS_SANITIZER
constexpr int kSaveEvery = 120;
#else
constexpr int kSaveEvery = 40;
#endif
// Saves a level's play writes at least: it plays thousands of frames.
constexpr std::size_t kFewestSaves = 12;
// The loading processes load a level's saves one after another, each into a game of its
// own: minutes under the sanitizers on a crowded machine. The bound only ends one that hangs.
constexpr auto kChildBound = std::chrono::minutes(40);
// Mismatches listed in a failure's message.
constexpr int kListed = 12;

} // namespace

namespace FreshProcess {
void PrintTo(const PlayLevel& level, std::ostream* out) { *out << level.name; }
} // namespace FreshProcess

namespace {

class EverySaveOfPlay : public ::testing::TestWithParam<PlayLevel> {
protected:
    void SetUp() override {
        m_Directory = std::string(PAL::GetExecutableDirectory()) + "/play-saves-" + std::to_string(::getpid()) + "-" +
                      GetParam().name;
        fs::remove_all(m_Directory);
        Kelvane::SetSaveDirectory(m_Directory);
    }
    void TearDown() override {
        Kelvane::SetSaveDirectory(std::string());
        std::error_code ignored;
        fs::remove_all(m_Directory, ignored);
    }

    // Each save loaded by load_each_save: its result line by save name, or why none came.
    std::string LoadInAFreshProcess(const std::vector<FreshProcess::SavePoint>& saves,
                                    std::map<std::string, std::string>& results) {
        const std::string list = m_Directory + "/saves.txt";
        const std::string out = m_Directory + "/loaded.txt";
        const std::string log = m_Directory + "/child.log";
        {
            std::ofstream names(list);
            for (const FreshProcess::SavePoint& save : saves) names << save.name << '\n';
        }
        EndToEnd::ChildProcess child(
            {std::string(PAL::GetExecutableDirectory()) + "/load_each_save", m_Directory, list, out}, {}, {}, log);
        if (!child.Started()) return "the loading process did not start";
        const std::optional<int> exit = child.WaitForExit(kChildBound);
        std::ifstream logged(log);
        const std::string said((std::istreambuf_iterator<char>(logged)), std::istreambuf_iterator<char>());
        if (!exit.has_value()) return "the loading process did not end";
        if (*exit != 0) return "the loading process failed (" + std::to_string(*exit) + "): " + said;
        std::ifstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos) results[line.substr(0, space)] = line.substr(space + 1);
        }
        return {};
    }

    std::string m_Directory;
};

TEST_P(EverySaveOfPlay, LoadsInAFreshProcessAsTheGameItSaved) {
    const FreshProcess::ScriptedWhims sameEveryRun;
    std::unique_ptr<GameTest::GameHarness> harness = FreshProcess::StartLevel(GetParam());
    FreshProcess::SavingPlay play(*harness, GetParam().name, kSaveEvery);
    std::vector<FreshProcess::PlayedDeed> deeds;
    EXPECT_EQ(FreshProcess::PlayWithCreatures(play, GetParam(), deeds), "");
    for (const FreshProcess::PlayedDeed& deed : deeds) EXPECT_TRUE(deed.done) << deed.what;
    EXPECT_EQ(play.WriteFailures(), "") << "saves the game could not write";
    const std::vector<FreshProcess::SavePoint> saves = play.Saves();
    harness.reset();
    RecordProperty("saves", static_cast<int>(saves.size()));
    ASSERT_GE(saves.size(), kFewestSaves) << "a level's play of thousands of frames";

    std::map<std::string, std::string> results;
    ASSERT_EQ(LoadInAFreshProcess(saves, results), "");
    int refused = 0;
    int differ = 0;
    std::ostringstream listed;
    for (const FreshProcess::SavePoint& save : saves) {
        const auto found = results.find(save.name);
        const std::string result = found != results.end() ? found->second : "missing from the results";
        const std::string written = std::to_string(save.hash);
        if (result == written) continue;
        const bool wasRefused = result.compare(0, 8, "refused ") == 0 || found == results.end();
        (wasRefused ? refused : differ) += 1;
        if (refused + differ <= kListed)
            listed << "\n  " << save.name << (wasRefused ? ": " + result : ": loaded as another game (hash " + result +
                                                                       ", saved " + written + ")")
                   << "\n    saved while: " << save.seen;
    }
    EXPECT_EQ(refused + differ, 0) << refused << " of " << saves.size() << " saves refused, " << differ
                                   << " loaded as another game:" << listed.str();
}

// The whole play of every level where the long plays run; a build without them plays the
// waterfall alone (its monkeys share the game's logo phase as their throws' number).
INSTANTIATE_TEST_SUITE_P(Levels, EverySaveOfPlay, ::testing::ValuesIn(FreshProcess::PlayLevels()),
                         [](const ::testing::TestParamInfo<PlayLevel>& info) { return std::string(info.param.name); });

} // namespace
