// The script engine: private globals, starting from source and from kept bytecode,
// compile errors, thread lifetime and script file names from outside the game.
#include "ScriptTestSupport.h"

#include "framework/script/ScriptFiles.h"

#include "platform/Quit.h"

using ScriptTest::EngineTest;
using ScriptTest::ShownBoxes;

namespace {

class ScriptEngineTest : public EngineTest {};

TEST_F(ScriptEngineTest, GlobalsArePrivateAndSharedGlobalsAreVisible) {
    ASSERT_EQ(Run(L, "shared = 11"), "");
    const std::string path = WriteFile("private.lua", "mine = (mine or 0) + shared\n");
    LuaScript* first = ScriptEngine::CreateScript();
    LuaScript* second = ScriptEngine::CreateScript();
    EXPECT_EQ(first->Start(path.c_str()), 0);
    EXPECT_EQ(Number(first->GetThread(), "mine"), 11);
    // The second script's `mine` starts from nothing: the first one's global is its own.
    EXPECT_EQ(second->StartFromBytecode(first), 0);
    EXPECT_EQ(Number(second->GetThread(), "mine"), 11);
    lua_getglobal(L, "mine");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(lua_gettop(first->GetThread()), 0);
}

TEST_F(ScriptEngineTest, LaterInstancesStartFromTheFirstOnesStrippedBytecode) {
    const std::string path = WriteFile("Unit.lua", "count = 1\n\nfunction Fail() error('boom') end\n");
    LuaScript* first = ScriptEngine::CreateScript();
    ASSERT_EQ(first->Start(path.c_str()), 0);
    EXPECT_EQ(first->GetPath(), path.c_str());
    ASSERT_TRUE(first->HasBytecode());
    EXPECT_EQ(first->GetState(), LuaScript::Ready);
    EXPECT_FALSE(first->IsBusy());
    // Stripped: the file's name is nowhere in the kept chunk.
    const std::vector<std::uint8_t>& code = first->GetBytecode();
    EXPECT_EQ(std::string(code.begin(), code.end()).find("Unit.lua"), std::string::npos);

    const Core::String key(path.c_str());
    EXPECT_EQ(ScriptEngine::FindScript(key), first);
    LuaScript* second = ScriptEngine::CreateScript();
    ASSERT_EQ(second->StartFromBytecode(ScriptEngine::FindScript(key)), 0);
    EXPECT_TRUE(second->GetPath().empty());
    EXPECT_EQ(second->GetBytecode(), first->GetBytecode());
    EXPECT_EQ(Number(second->GetThread(), "count"), 1);
    // A third still finds the first (the second has no path).
    EXPECT_EQ(ScriptEngine::FindScript(key), first);

    // Errors of the source instance carry file and line; the stripped copy has neither.
    for (LuaScript* script : {first, second}) {
        lua_State* thread = script->GetThread();
        lua_getglobal(thread, "Fail");
        ASSERT_NE(lua_pcall(thread, 0, 0, 0), 0);
        const std::string message = lua_tostring(thread, -1);
        lua_pop(thread, 1);
        if (script == first)
            EXPECT_NE(message.find("Unit.lua:3:"), std::string::npos) << message;
        else
            EXPECT_EQ(message, "boom") << message;
    }

    // The second keeps its own copy: it outlives the first as a source of code, but only
    // scripts started from the file are found by path.
    ScriptEngine::DestroyScript(first);
    EXPECT_EQ(ScriptEngine::FindScript(key), nullptr);
    LuaScript* fourth = ScriptEngine::CreateScript();
    ASSERT_EQ(fourth->StartFromBytecode(second), 0);
    EXPECT_EQ(Number(fourth->GetThread(), "count"), 1);
    LuaScript* fifth = ScriptEngine::CreateScript();
    ASSERT_EQ(fifth->Start(path.c_str()), 0);
    EXPECT_EQ(ScriptEngine::FindScript(key), fifth);
}

TEST_F(ScriptEngineTest, RestartingFromItsOwnBytecodeKeepsTheBlock) {
    const std::string path = WriteFile("again.lua", "runs = (runs or 0) + 1\n");
    LuaScript* script = ScriptEngine::CreateScript();
    ASSERT_EQ(script->Start(path.c_str()), 0);
    const std::vector<std::uint8_t> before = script->GetBytecode();
    ASSERT_EQ(script->StartFromBytecode(script), 0);
    EXPECT_EQ(script->GetBytecode(), before);
    EXPECT_EQ(Number(script->GetThread(), "runs"), 2);
}

// Running a file again in the same script (an object or level whose script is run twice):
// whatever became of the earlier chunk, the file runs anew with the script's globals.
TEST_F(ScriptEngineTest, AScriptStartedAgainRunsItsFileAnew) {
    struct Case {
        const char* ending;  // how the first run ends
        int firstStatus;
    };
    const Case cases[] = {
        {"", 0},
        {"Script.WaitFrame(1)", LUA_YIELD},
        {"error('stopped')", LUA_ERRRUN},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = WriteFile("again" + std::to_string(index++) + ".lua",
                                           "runs = (runs or 0) + 1\nif runs == 1 then " + std::string(c.ending) +
                                               " end\nfinished = runs\n");
        LuaScript* script = ScriptEngine::CreateScript();
        ASSERT_EQ(script->Start(path.c_str()), c.firstStatus) << c.ending;
        lua_State* first = script->GetThread();
        lua_pushstring(first, "kept");
        lua_setglobal(first, "self");  // set between runs, as an owner does before starting
        for (int run = 2; run <= 3; ++run) {
            LuaScript* start = run == 2 ? nullptr : script;
            const int status = start != nullptr ? script->StartFromBytecode(start) : script->Start(path.c_str());
            ASSERT_EQ(status, 0) << c.ending << " run " << run << ": " << script->GetLastError().c_str();
            lua_State* thread = script->GetThread();
            EXPECT_EQ(Number(thread, "runs"), run) << c.ending;
            EXPECT_EQ(Number(thread, "finished"), run) << c.ending;
            lua_getglobal(thread, "self");
            EXPECT_STREQ(lua_tostring(thread, -1), "kept") << c.ending;
            lua_pop(thread, 1);
            EXPECT_EQ(script->GetState(), LuaScript::Ready);
            EXPECT_EQ(ScriptEngine::GetScriptOfThread(thread), script);
            EXPECT_EQ(lua_gettop(thread), 0);
        }
        // Only a chunk that waited or failed costs a new thread; the old one is let go.
        EXPECT_EQ(script->GetThread() == first, c.firstStatus == 0) << c.ending;
        if (script->GetThread() != first) {
            EXPECT_EQ(ScriptEngine::GetScriptOfThread(first), nullptr);
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// A hook that runs its own script's file again: the new run gets a thread of its own while
// the hook finishes on the old one, which is let go once it has returned.
TEST_F(ScriptEngineTest, AScriptStartedAgainFromItsOwnHook) {
    static LuaScript* s_Script;
    static std::string s_Path;
    s_Path = WriteFile("itself.lua", "runs = (runs or 0) + 1\nfunction Restart() RestartMe() after = runs end\n");
    s_Script = ScriptEngine::CreateScript();
    ASSERT_EQ(s_Script->Start(s_Path.c_str()), 0);
    lua_pushcfunction(L, [](lua_State*) {
        lua_pushinteger(ScriptEngine::GetState(), s_Script->Start(s_Path.c_str()));
        lua_setglobal(ScriptEngine::GetState(), "restartStatus");
        return 0;
    });
    lua_setglobal(L, "RestartMe");
    lua_State* first = s_Script->GetThread();
    EXPECT_TRUE(s_Script->CallHook("Restart"));
    EXPECT_EQ(Number(L, "restartStatus"), 0);
    lua_State* second = s_Script->GetThread();
    EXPECT_NE(second, first);
    EXPECT_EQ(Number(second, "runs"), 2);
    EXPECT_EQ(Number(second, "after"), 2) << "the hook went on with the same globals";
    EXPECT_EQ(lua_gettop(first), 0);
    EXPECT_EQ(lua_gettop(second), 0);
    EXPECT_EQ(ScriptEngine::GetScriptOfThread(first), nullptr);
    ScriptEngine::DestroyScript(ScriptEngine::CreateScript());
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_TRUE(s_Script->CallHook("Restart"));
    EXPECT_EQ(Number(s_Script->GetThread(), "runs"), 3);

    // The main chunk itself starting the file again, the new run waiting: the script waits
    // on its new thread, and the end of the old chunk changes nothing of that.
    s_Path = WriteFile("chunk.lua", "runs = (runs or 0) + 1\n"
                                    "if runs == 1 then RestartMe() else Script.WaitFrame(2) end\n");
    s_Script = ScriptEngine::CreateScript();
    first = s_Script->GetThread();
    EXPECT_EQ(s_Script->Start(s_Path.c_str()), 0) << "the first run went to its end";
    EXPECT_EQ(Number(L, "restartStatus"), LUA_YIELD);
    EXPECT_NE(s_Script->GetThread(), first);
    EXPECT_EQ(s_Script->GetState(), LuaScript::WaitingForFrames);
    EXPECT_TRUE(s_Script->IsBusy());
    EXPECT_EQ(lua_status(s_Script->GetThread()), LUA_YIELD);
    EXPECT_EQ(lua_gettop(s_Script->GetThread()), 1) << "the waiting thread keeps what it yielded";
    EXPECT_EQ(lua_gettop(first), 0);
}

TEST_F(ScriptEngineTest, AFileThatDoesNotCompileShowsTheBoxAndQuits) {
    PAL::PumpMessages();  // nothing pending from before
    const std::string path = WriteFile("broken.lua", "function (\n");
    LuaScript* script = ScriptEngine::CreateScript();
    EXPECT_EQ(script->Start(path.c_str()), LUA_ERRSYNTAX);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, "Script Error");
    EXPECT_NE(ShownBoxes()[0].text.find("broken.lua:1:"), std::string::npos) << ShownBoxes()[0].text;
    EXPECT_EQ(ShownBoxes()[0].icon, 3);
    EXPECT_EQ(ShownBoxes()[0].buttons, 32u);
    EXPECT_FALSE(PAL::PumpMessages()) << "the quit message was not posted";

    // It keeps its path but has nothing to start others from: the next one compiles again.
    EXPECT_EQ(script->GetPath(), path.c_str());
    EXPECT_FALSE(script->HasBytecode());
    EXPECT_EQ(script->GetState(), LuaScript::Ready);
    EXPECT_EQ(lua_gettop(script->GetThread()), 0);
    EXPECT_EQ(ScriptEngine::FindScript(Core::String(path.c_str())), nullptr);

    // A missing file is reported the same way.
    LuaScript* missing = ScriptEngine::CreateScript();
    EXPECT_EQ(missing->Start((m_Directory / "nothere.lua").string().c_str()), LUA_ERRFILE);
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_NE(ShownBoxes()[1].text.find("cannot open"), std::string::npos);
    PAL::PumpMessages();
}

TEST_F(ScriptEngineTest, HooksRunWithTheirArgumentsAndFailuresLeaveNoTrace) {
    ASSERT_EQ(Run(L, "function Shared(x) sharedSeen = x end"), "");
    const std::string path = WriteFile("hooks.lua", "function Update(dt) total = (total or 0) + dt end\n"
                                                    "function Broken() error('hook failed') end\n");
    LuaScript* script = ScriptEngine::CreateScript();
    ASSERT_EQ(script->Start(path.c_str()), 0);
    lua_State* thread = script->GetThread();
    for (int frame = 0; frame < 1000; ++frame) {
        lua_pushnumber(thread, 0.5);
        ASSERT_TRUE(script->CallHook("Update", 1));
        lua_pushnumber(thread, 1);
        lua_pushnumber(thread, 2);
        ASSERT_FALSE(script->CallHook("Missing", 2));
        ASSERT_FALSE(script->CallHook("Broken"));
        ASSERT_EQ(lua_gettop(thread), 0);
    }
    EXPECT_EQ(Number(thread, "total"), 500);
    // A shared global answers when the script defines none.
    lua_pushnumber(thread, 7);
    EXPECT_TRUE(script->CallHook("Shared", 1));
    EXPECT_EQ(Number(L, "sharedSeen"), 7);
    // Values the caller keeps below the arguments stay.
    lua_pushstring(thread, "kept");
    lua_pushnumber(thread, 1);
    script->CallHook("Update", 1);
    EXPECT_EQ(lua_gettop(thread), 1);
    EXPECT_STREQ(lua_tostring(thread, 1), "kept");
}

TEST_F(ScriptEngineTest, ANullPathDoesNothing) {
    LuaScript* script = ScriptEngine::CreateScript();
    EXPECT_EQ(script->Start(nullptr), 0);
    EXPECT_EQ(script->GetState(), LuaScript::New);
    EXPECT_TRUE(script->IsBusy());
}

TEST_F(ScriptEngineTest, ResourcePathsAreResolvedWithBackslashesAndAnyCase) {
    WriteFile("Levels/Intro.lua", "loaded = 1\n");
    const std::string spelled = (m_Directory / "LEVELS").string() + "\\intro.LUA";
    LuaScript* script = ScriptEngine::CreateScript();
    EXPECT_EQ(script->Start(spelled.c_str()), 0);
    EXPECT_EQ(Number(script->GetThread(), "loaded"), 1);
}

TEST_F(ScriptEngineTest, AFirstLineStartingWithHashIsSkippedAndLinesStillCount) {
    const std::string path = WriteFile("shebang.lua", "#!/usr/bin/lua\nx = 1\nerror('line three')\n");
    LuaScript* script = ScriptEngine::CreateScript();
    EXPECT_EQ(script->Start(path.c_str()), LUA_ERRRUN);
    EXPECT_NE(std::string(script->GetLastError().c_str()).find("shebang.lua:3:"), std::string::npos)
        << script->GetLastError().c_str();
    EXPECT_EQ(Number(script->GetThread(), "x"), 1);
}

TEST_F(ScriptEngineTest, DestroyIgnoresPointersThatAreNotLive) {
    LuaScript* first = ScriptEngine::CreateScript();
    LuaScript* second = ScriptEngine::CreateScript();
    LuaScript* third = ScriptEngine::CreateScript();
    ScriptEngine::DestroyScript(second);
    ScriptEngine::DestroyScript(second);
    ScriptEngine::DestroyScript(nullptr);
    ASSERT_EQ(ScriptEngine::GetLiveScripts().size(), 2u);
    EXPECT_EQ(ScriptEngine::GetLiveScripts()[0], first);
    EXPECT_EQ(ScriptEngine::GetLiveScripts()[1], third);
    // A shutdown deletes every script; an owner that destroys its script afterwards is safe.
    ScriptEngine::Shutdown();
    ScriptEngine::DestroyScript(first);
    EXPECT_TRUE(ScriptEngine::GetLiveScripts().empty());
    EXPECT_EQ(ScriptEngine::CreateScript(), nullptr);
    ScriptEngine::Initialize();
    L = ScriptEngine::GetState();
    EXPECT_NE(ScriptEngine::CreateScript(), nullptr);
}

// A restart that is taken back: the parked engine returns with its state, its scripts
// and their generation; what the engine in between made is gone, and its generation
// never comes back. A restart that is kept deletes the parked scripts.
TEST_F(ScriptEngineTest, AParkedEngineComesBackWholeOrGoesWithItsScripts) {
    const std::string path = WriteFile("keep.lua", "private = 7\n");
    LuaScript* old = ScriptEngine::CreateScript();
    ASSERT_EQ(old->Start(path.c_str()), 0);
    ASSERT_EQ(Run(L, "shared = 'old'"), "");
    const std::uint32_t oldGeneration = ScriptEngine::GetGeneration();

    ScriptEngine::Park();
    EXPECT_TRUE(ScriptEngine::HasParked());
    EXPECT_EQ(ScriptEngine::GetState(), nullptr);
    EXPECT_TRUE(ScriptEngine::GetLiveScripts().empty());
    EXPECT_NE(ScriptEngine::GetGeneration(), oldGeneration) << "old script pointers are untrusted meanwhile";
    ScriptEngine::Initialize();
    lua_State* fresh = ScriptEngine::GetState();
    ASSERT_NE(fresh, L);
    lua_getglobal(fresh, "shared");
    EXPECT_TRUE(lua_isnil(fresh, -1)) << "a fresh state";
    lua_pop(fresh, 1);
    ASSERT_NE(ScriptEngine::CreateScript(), nullptr);
    const std::uint32_t between = ScriptEngine::GetGeneration();

    ScriptEngine::RestoreParked();
    EXPECT_FALSE(ScriptEngine::HasParked());
    EXPECT_EQ(ScriptEngine::GetState(), L);
    EXPECT_EQ(ScriptEngine::GetGeneration(), oldGeneration);
    ASSERT_EQ(ScriptEngine::GetLiveScripts(), std::vector<LuaScript*>{old});
    EXPECT_EQ(Number(old->GetThread(), "private"), 7.0) << "the old script runs on its own thread still";
    lua_getglobal(L, "shared");
    EXPECT_STREQ(lua_tostring(L, -1), "old");
    lua_pop(L, 1);

    // Kept this time: the parked scripts go, and no generation is current twice.
    ScriptEngine::Park();
    ScriptEngine::Initialize();
    EXPECT_NE(ScriptEngine::GetGeneration(), oldGeneration);
    EXPECT_NE(ScriptEngine::GetGeneration(), between);
    ScriptEngine::DiscardParked();
    EXPECT_FALSE(ScriptEngine::HasParked());
    EXPECT_TRUE(ScriptEngine::GetLiveScripts().empty());
    L = ScriptEngine::GetState();
    EXPECT_NE(ScriptEngine::CreateScript(), nullptr);
}

// Threads are anchored in the registry, not left on the main stack: a long session that
// creates and destroys many scripts neither fills the main stack nor keeps their memory.
TEST_F(ScriptEngineTest, DestroyedScriptsReleaseTheirThreads) {
    const std::string path = WriteFile("spawn.lua", "local t = {} for i = 1, 50 do t[i] = i end data = t\n");
    LuaScript* source = ScriptEngine::CreateScript();
    ASSERT_EQ(source->Start(path.c_str()), 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int baseline = lua_gc(L, LUA_GCCOUNT, 0);
    for (int i = 0; i < 12000; ++i) {  // beyond the 8000 values a Lua stack may hold
        LuaScript* script = ScriptEngine::CreateScript();
        ASSERT_EQ(lua_gettop(L), 0);
        ASSERT_EQ(script->StartFromBytecode(source), 0);
        ScriptEngine::DestroyScript(script);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), baseline + 64) << "kilobytes still held by destroyed scripts";
    EXPECT_EQ(ScriptEngine::GetLiveScripts().size(), 1u);
}

// A script that destroys itself while its own code runs keeps its thread until it
// returns, whether its main chunk finished, failed or waits.
TEST_F(ScriptEngineTest, AThreadDestroyedWhileRunningLivesUntilItReturns) {
    static LuaScript* s_Victim = nullptr;
    lua_pushcfunction(L, [](lua_State*) -> int {
        ScriptEngine::DestroyScript(s_Victim);
        // Collected from the main state, as a step made by another script would: Lua marks
        // only the thread that runs the collection, not the victim.
        lua_gc(ScriptEngine::GetState(), LUA_GCCOLLECT, 0);
        return 0;
    });
    lua_setglobal(L, "DestroyMe");
    const struct {
        const char* ending;
        int status;
    } cases[] = {{"", 0}, {"error('main chunk failed')", LUA_ERRRUN}, {"Script.WaitFrame(1)", LUA_YIELD}};
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = WriteFile(
            "self" + std::to_string(index++) + ".lua",
            "function Update() DestroyMe() local t = {} for i = 1, 100 do t[i] = {} end after = #t end\n" +
                std::string(c.ending) + "\n");
        s_Victim = ScriptEngine::CreateScript();
        ASSERT_EQ(s_Victim->Start(path.c_str()), c.status) << c.ending;
        lua_State* thread = s_Victim->GetThread();
        const int top = lua_gettop(thread);
        lua_getglobal(thread, "Update");
        EXPECT_EQ(lua_pcall(thread, 0, 0, 0), 0) << c.ending;
        EXPECT_EQ(Number(thread, "after"), 100) << c.ending;
        lua_settop(thread, top);
        EXPECT_EQ(ScriptEngine::GetScriptOfThread(thread), nullptr);
        // The next engine call releases it; the collector may then take it.
        ScriptEngine::DestroyScript(ScriptEngine::CreateScript());
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
}

TEST(ScriptNames, OutsideNamesStayInsideTheScriptsDirectory) {
    using ScriptEngine::ScriptOrigin;
    struct Case {
        const char* name;
        bool allowed;
    };
    const Case cases[] = {
        {"Bunny.lua", true},         {"Levels\\Stage1.lua", true}, {"Levels/Stage1.lua", true},
        {"a..b.lua", true},          {"...lua", true},             {"..", false},
        {"../secret.lua", false},    {"Levels\\..\\..\\x.lua", false}, {"a/../b.lua", false},
        {"/etc/passwd", false},      {"\\server\\x.lua", false},   {"C:\\x.lua", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptEngine::IsAllowedScriptName(c.name, ScriptOrigin::Outside), c.allowed) << c.name;
        EXPECT_TRUE(ScriptEngine::IsAllowedScriptName(c.name, ScriptOrigin::Game)) << c.name;
    }
    EXPECT_FALSE(ScriptEngine::IsAllowedScriptName(nullptr, ScriptOrigin::Game));

    Core::String path("unchanged");
    EXPECT_FALSE(ScriptEngine::MakeScriptPath("../x.lua", ScriptOrigin::Outside, path));
    EXPECT_EQ(path, "unchanged");
    ASSERT_TRUE(ScriptEngine::MakeScriptPath("Bunny.lua", ScriptOrigin::Outside, path));
    EXPECT_EQ(path, ScriptEngine::GetScriptsDirectory() + "Bunny.lua");
    EXPECT_TRUE(std::string(path.c_str()).size() > 25 &&
                std::string(path.c_str()).compare(path.size() - 28, 28, "\\Resources\\Scripts\\Bunny.lua") == 0)
        << path.c_str();
}

TEST_F(ScriptEngineTest, PrecompiledChunksAreRefusedFromOutsideSources) {
    const std::string source = WriteFile("plain.lua", "value = 5\n");
    const std::string compiled = (m_Directory / "plain.luac").string();
    ScriptEngine::CompileFile(source.c_str(), compiled.c_str());

    LuaScript* game = ScriptEngine::CreateScript();
    EXPECT_EQ(game->Start(compiled.c_str()), 0);
    EXPECT_EQ(Number(game->GetThread(), "value"), 5);

    LuaScript* outside = ScriptEngine::CreateScript();
    EXPECT_NE(outside->Start(compiled.c_str(), false), 0);
    EXPECT_TRUE(lua_isnil((lua_getglobal(outside->GetThread(), "value"), outside->GetThread()), -1));
    lua_pop(outside->GetThread(), 1);
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_NE(ShownBoxes().back().text.find("precompiled"), std::string::npos);
    // A source file is still fine from outside.
    LuaScript* text = ScriptEngine::CreateScript();
    EXPECT_EQ(text->Start(source.c_str(), false), 0);
    PAL::PumpMessages();
}

} // namespace
