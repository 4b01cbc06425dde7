// The level in scripts: its methods, its script with hooks and cross-calls, and the record
// that carries the script's managed objects and its own saved values.
#include "BindingTestSupport.h"

#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Viewport.h"
#include "framework/script/LuaScript.h"
#include "platform/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace LevelScriptTestFile {

using namespace BindingTest;

using Core::SmartPointer;

namespace {

// Runs levels with real script files. Each test gets a folder of its own below the
// Resources/Scripts directory beside the executable; WriteScript puts a file there and returns the
// name a level needs to find it. GlobalLevel fetches a level made by a script, and LevelGlobal
// looks inside the level's own script.
class LevelScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        m_Folder = "leveltest-" + std::to_string(::getpid()) + "-" + info->name();
        m_Directory = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts" / m_Folder;
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(m_Directory);
        std::filesystem::create_directories(m_Directory);
    }
    void TearDown() override {
        BindingsTest::TearDown();
        std::filesystem::remove_all(m_Directory);
    }
    std::string WriteScript(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a level opens it.
        std::ofstream(m_Directory / name, std::ios::binary) << text;
        // The name is relative to the scripts directory, for example
        // "leveltest-123-SomeTest/level.lua", because that is the form levels take.
        return m_Folder + "/" + name;
    }
    // Returns a plain pointer; the tests put it into a SmartPointer to hold the level for as long
    // as they use it.
    Kelvane::Level* GlobalLevel(const char* name) {
        lua_getglobal(L, name);
        Kelvane::Level* level = LuaBinding<Kelvane::Level>::CheckObject(L, -1);
        lua_pop(L, 1);
        return level;
    }
    static std::string LevelGlobal(Kelvane::Level& level, const char* name) {
        // Evaluates in the thread of the level's script, where its globals such as log and self
        // are found. The level must have a script, so this cannot be called after TearDown.
        return Eval(level.GetScript()->GetThread(), name);
    }

    std::string m_Folder;
    std::filesystem::path m_Directory;
};

// Every hook appends its name to log, which makes the order of the calls visible as one string.
// The "log or ''" keeps the old text when the chunk runs again in the same script object.
// Constructor also registers a managed object, and Twice gives two results to test calls from
// outside.
const char* const kLevelScript =
    "log = (log or '') .. 'chunk;'\n"
    "function Constructor() log = log .. 'Constructor;' counter = GameObject.new() "
    "  self:AddManagedObject(counter, 'counter') end\n"
    "function OnStart() log = log .. 'OnStart;' end\n"
    "function OnEnd() log = log .. 'OnEnd;' end\n"
    "function Update(dt) log = log .. 'Update' .. dt .. ';' end\n"
    "function Save() log = log .. 'Save;' end\n"
    "function Load() log = log .. 'Load;' end\n"
    "function Twice(x) return x * 2, 'done' end\n";

} // namespace

TEST_F(LevelScriptTest, MethodsFindLayersViewportsAndObjects) {
    // Layer b is added twice and counted twice, so the layers are a, b, b at 0, 1 and 2. The
    // second AddViewport of the same viewport and the number 7 change nothing.
    ASSERT_EQ(Run(L, "lv = Level:new() lv:SetName('Stage') a = Layer:new(1) a:SetName('back') "
                     "b = Layer:new(2) b:SetName('front') lv:AddLayer(a) lv:AddLayer(b) lv:AddLayer(b) "
                     "v = Viewport:new() v:SetName('main') lv:AddViewport(v) lv:AddViewport(v) lv:AddViewport(7)"),
              "");
    SmartPointer<Kelvane::Level> level(GlobalLevel("lv"));
    ASSERT_TRUE(level);
    EXPECT_EQ(Eval(L, "lv:GetName()"), "Stage");
    EXPECT_EQ(Eval(L, "lv:GetLayersCount()"), "3");
    // A fractional index is cut down, not rounded: 1.9 becomes 1, which is b.
    EXPECT_EQ(Eval(L, "lv:GetLayer(1.9) == b"), "true");
    EXPECT_EQ(Eval(L, "lv:GetLayer(2):GetIndex()"), "2");
    EXPECT_EQ(Eval(L, "lv:GetLayer('front'):GetIndex()"), "2") << "the first of the name, at its later index";
    EXPECT_EQ(Eval(L, "select('#', lv:GetLayer('none'))"), "0");
    EXPECT_EQ(Eval(L, "select('#', lv:GetLayer(-1))"), "0");
    EXPECT_EQ(Eval(L, "select('#', lv:GetLayer())"), "0");
    EXPECT_EQ(Eval(L, "lv:GetViewportsCount()"), "1");
    EXPECT_EQ(Eval(L, "lv:GetViewport('main') == v and lv:GetViewport(0) == v"), "true");
    // Removing a viewport that is no longer there is not an error.
    ASSERT_EQ(Run(L, "lv:RemoveViewport(v) lv:RemoveViewport(v)"), "");
    EXPECT_EQ(Eval(L, "lv:GetViewportsCount()"), "0");

    // Joins the four components into one string, so "0001" stands for R 0, G 0, B 0 and A 1.
    const std::string color = "lv:GetClearColor().R .. lv:GetClearColor().G .. lv:GetClearColor().B .. "
                              "lv:GetClearColor().A";
    EXPECT_EQ(Eval(L, color), "0001");
    ASSERT_EQ(Run(L, "lv:SetClearColor({R = 1, G = 0, B = 1, A = 0}) lv:SetClearColor(5) lv:SetClearBackBuffer(true)"), "");
    // The number 5 passed after the table was ignored, so the table's colour is still set.
    EXPECT_EQ(Eval(L, color), "1010");
    EXPECT_EQ(Eval(L, "lv:GetClearBackBuffer()"), "true");
    EXPECT_EQ(Eval(L, "lv:GetJukeBox()"), "nil");

    ASSERT_EQ(Run(L, "g1 = GameObject.new() g1:SetName('bee') g2 = GameObject.new() g2:SetName('ant') "
                     "g3 = GameObject.new() g3:SetName('bee') a:AddGameObject(g1) b:AddGameObject(g2) "
                     "b:AddGameObject(g3)"),
              "");
    EXPECT_EQ(Eval(L, "#lv:GetGameObjects()"), "0") << "not before the next update";
    // Objects added to a layer enter it at the update, so the lists are filled only from here on.
    level->FrameUpdate(0.1f);
    // Layer b is in the level twice: its objects are collected twice.
    EXPECT_EQ(Eval(L, "#lv:GetGameObjects()"), "5");
    // One "bee" is in layer a and one in layer b, which counts twice: 1 + 2 = 3.
    EXPECT_EQ(Eval(L, "#lv:GetGameObjects('bee')"), "3");
    // Results follow the order of the layers, so g1 from a comes before g3 from b.
    EXPECT_EQ(Eval(L, "lv:GetGameObjectsByName('bee')[1] == g1 and lv:GetGameObjectsByName('bee')[2] == g3"), "true");
    EXPECT_EQ(Eval(L, "select('#', lv:GetGameObjectsByName())"), "0");
    EXPECT_EQ(Eval(L, "select('#', lv:ObjectFunction('Twice', 2, 4))"), "0") << "no script: nothing";
    level->TearDown();
}

TEST_F(LevelScriptTest, TheLevelScriptRunsItsHooksAndAnswersCalls) {
    const std::string name = WriteScript("level.lua", kLevelScript);
    // Running the script executes the chunk first, which defines the functions, and then calls
    // Constructor.
    ASSERT_EQ(Run(L, "lv = Level:new() lv:SetScript('" + name + "') lv:RunScript()"), "");
    SmartPointer<Kelvane::Level> level(GlobalLevel("lv"));
    ASSERT_NE(level->GetScript(), nullptr);
    EXPECT_EQ(LevelGlobal(*level, "log"), "chunk;Constructor;");
    EXPECT_EQ(LevelGlobal(*level, "self == nil"), "false");
    EXPECT_EQ(level->GetManagedObjectCount(), 1u);

    level->OnStart();
    // The frame time is handed to the script's Update, which writes it to the log as "Update0.5;".
    level->FrameUpdate(0.5f);
    level->OnEnd();
    EXPECT_EQ(LevelGlobal(*level, "log"), "chunk;Constructor;OnStart;Update0.5;OnEnd;");
    // The second argument is the number of results wanted and the rest go to the function: 21 * 2
    // = 42, then 'done'. With 0 results wanted, the next line gets nothing back.
    EXPECT_EQ(Eval(L, "table.concat({lv:ObjectFunction('Twice', 2, 21)}, ',')"), "42,done");
    EXPECT_EQ(Eval(L, "select('#', lv:ObjectFunction('Twice', 0, 21))"), "0");
    EXPECT_EQ(Eval(L, "select('#', lv:ObjectFunction('Missing', 1))"), "1") << "the error message";

    // The script runs again in the same script object.
    ASSERT_EQ(Run(L, "lv:RunScript()"), "");
    // The globals survived the second run, so the new "chunk;Constructor;" is appended to the old
    // log.
    EXPECT_EQ(LevelGlobal(*level, "log"), "chunk;Constructor;OnStart;Update0.5;OnEnd;chunk;Constructor;");
    level->TearDown();
    // TearDown lets go of the script as well as the level's contents.
    EXPECT_EQ(level->GetScript(), nullptr);
}

TEST_F(LevelScriptTest, TheRecordRestartsTheScriptAndReloadsItsManagedObjects) {
    const std::string name = WriteScript("saved.lua", kLevelScript);
    SmartPointer<Kelvane::Level> level(new Kelvane::Level());
    level->SetScriptName(name.c_str());
    ASSERT_TRUE(level->RunScript());
    level->SetName("Saved");

    Core::MemoryFile out;
    // Writing the level calls the script's Save hook, as the log shows.
    out.WriteObject(level.Get());
    EXPECT_EQ(LevelGlobal(*level, "log"), "chunk;Constructor;Save;");

    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Kelvane::Level> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded->GetScript(), nullptr);
    EXPECT_EQ(loaded->GetScriptName(), name.c_str());
    // The loaded level has a script of its own that started from the beginning: its log has no
    // "Save;", and Load comes only after Constructor.
    EXPECT_EQ(LevelGlobal(*loaded, "log"), "chunk;Constructor;Load;");
    // Constructor makes the counter again during loading, and the count stays 1: the record does
    // not add a second object.
    EXPECT_EQ(loaded->GetManagedObjectCount(), 1u);
    EXPECT_EQ(in.GetBytesLeft(), 0u) << "the managed object read its record";

    // A script name from a record must stay inside the scripts directory.
    loaded->TearDown();
    SmartPointer<Kelvane::Level> outside(new Kelvane::Level());
    outside->SetScriptName("../outside.lua");
    // The name climbs out of the scripts directory, so the run returns false and no script object
    // is left on the level.
    EXPECT_FALSE(outside->RunScript(true));
    EXPECT_EQ(outside->GetScript(), nullptr);
    level->TearDown();
}

} // namespace LevelScriptTestFile
