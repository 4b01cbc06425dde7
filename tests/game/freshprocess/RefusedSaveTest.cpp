// A save holding what a script set and play carried past a load's bound is refused as it is
// written, in the load's own words, and the save already in the slot stays: a game process
// of its own loads it as the game it was.
#include "tests/game/freshprocess/PlayScript.h"

#include "tests/game/EndToEnd/ChildProcess.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "game/player/CharacterClass.h"
#include "game/world/WorldObject.h"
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
using Bytes = std::vector<char>;

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result line load_each_save wrote for `name` in a process of its own ("<hash>" or
// "refused <why>"), or why there is none.
std::string LoadInAFreshProcess(const std::string& directory, const std::string& name) {
    const std::string list = directory + "/list.txt";
    const std::string out = directory + "/loaded.txt";
    const std::string log = directory + "/child.log";
    std::ofstream(list) << name << '\n';
    EndToEnd::ChildProcess child({std::string(PAL::GetExecutableDirectory()) + "/load_each_save", directory, list, out},
                                 {}, {}, log);
    if (!child.Started()) return "the loading process did not start";
    const std::optional<int> exit = child.WaitForExit(std::chrono::minutes(10));
    if (!exit.has_value() || *exit != 0) return "the loading process failed";
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line.compare(0, name.size() + 1, name + " ") == 0 ? line.substr(name.size() + 1) : "no result: " + line;
}

TEST(RefusedSave, TheHeroSetFarOutOnTheMeadowKeepsThePreviousSaveForAFreshProcess) {
    const std::string directory =
        std::string(PAL::GetExecutableDirectory()) + "/refused-save-" + std::to_string(::getpid());
    fs::remove_all(directory);
    Kelvane::SetSaveDirectory(directory);
    std::unique_ptr<GameTest::GameHarness> harness = FreshProcess::StartLevel(*FreshProcess::FindPlayLevel("meadow"));
    MyGame& game = harness->Game();
    const std::string path = Kelvane::GetSavePath("slot");
    ASSERT_TRUE(Kelvane::SaveGameToFile(game, path));
    const std::uint64_t savedHash = game.ComputeStateHash();
    const Bytes previous = FileBytes(path);
    ASSERT_FALSE(previous.empty());

    // As a script writer would: the place is taken (it is within what a body keeps), and a
    // second of play later the camera's follow point has followed the hero out.
    lua_State* L = ScriptEngine::GetState();
    auto* hero = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName);
    ASSERT_NE(hero, nullptr);
    hero->PushToLua(L);
    lua_setglobal(L, "hero");
    ASSERT_EQ(GameTest::Run(L, "hero:SetPosition(1e15, 1e15)"), "");
    // A speed the body would keep past its bound (times the physics scale) is refused when set.
    const std::string speed = GameTest::Run(L, "hero:SetVelocity(CreateVector(1e15, 0))");
    EXPECT_NE(speed.find("a game object's velocity's x is 1e+15, outside -6.6666667e+13 to 6.6666667e+13"),
              std::string::npos)
        << speed;
    harness->Step(60);

    const Kelvane::SaveWriteResult refused = Kelvane::SaveGameToFile(game, path);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.failure.rfind("a load would refuse it: the camera's follow point's x is ", 0), 0u)
        << refused.failure;
    EXPECT_NE(refused.failure.find(", outside -1e+06 to 1e+06"), std::string::npos) << refused.failure;
    EXPECT_EQ(Kelvane::DescribeWriteFailure(refused).substr(refused.failure.size()), "; the previous save is kept");
    EXPECT_TRUE(FileBytes(path) == previous);
    // The same through the script's own save: the game says it failed and plays on.
    ASSERT_EQ(GameTest::Run(L, "Game.Get():Save('slot')"), "");
    EXPECT_TRUE(harness->Step());
    EXPECT_EQ(game.GetLastSaveLoadResult(), Kelvane::Game::SaveFailed);
    EXPECT_TRUE(FileBytes(path) == previous);
    EXPECT_TRUE(harness->Step(10));
    harness.reset();

    EXPECT_EQ(LoadInAFreshProcess(directory, "slot"), std::to_string(savedHash));
    Kelvane::SetSaveDirectory(std::string());
    std::error_code ignored;
    fs::remove_all(directory, ignored);
}

} // namespace
