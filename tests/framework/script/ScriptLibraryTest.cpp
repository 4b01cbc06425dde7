// The `Script` library (waits, Compile, Run) and math.random over the engine generator.
#include "ScriptTestSupport.h"

#include "framework/script/ScriptFiles.h"

#include "core/Random.h"
#include "platform/FileSystem.h"
#include "tests/support/FifoFixture.h"

#include <cmath>
#include <cstdint>

using ScriptTest::EngineTest;
using ScriptTest::ShownBoxes;

namespace {

// Exercises the `Script` library and math.random from Lua source run by a started engine. Snippets
// run either on the main state `L` through Run, which hands back an error text, or as files
// started on a LuaScript's own thread, and the results are read back as globals. The two routes
// matter because a wait suspends a script's thread but has no effect on the main state. The random
// tests also depend on call order, since Lua and the engine draw from one shared sequence.
class ScriptLibraryTest : public EngineTest {};

TEST_F(ScriptLibraryTest, WaitsFromTheMainChunkSuspendTheScriptForGood) {
    struct Case {
        const char* source;
        int state;
        int frames;
        float wake;
    };
    // Frame counts are cut toward zero: 2.7 gives 2 and -3.9 gives -3, where rounding down would
    // give -4. A frame wait leaves the wake time at 0, and a time wait leaves the frame count at
    // 0.
    const Case cases[] = {
        {"Script.WaitFrame(2.7)", LuaScript::WaitingForFrames, 2, 0.0f},
        {"Script.WaitFrame(-3.9)", LuaScript::WaitingForFrames, -3, 0.0f},
        {"Script.WaitTime(12.25)", LuaScript::WaitingForTime, 0, 12.25f},
        {"Script.WaitSeconds(1.5)", LuaScript::WaitingForTime, 0, 1.5f},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Every case gets its own file, wait0.lua to wait3.lua. The assignment on the second line
        // would run only if the chunk continued past its wait.
        const std::string path =
            WriteFile("wait" + std::to_string(index++) + ".lua", std::string(c.source) + "\nafter = true\n");
        LuaScript* script = ScriptEngine::CreateScript();
        EXPECT_EQ(script->Start(path.c_str()), LUA_YIELD) << c.source;
        EXPECT_EQ(script->GetState(), c.state) << c.source;
        EXPECT_TRUE(script->IsBusy());
        EXPECT_EQ(script->GetFramesToWait(), c.frames) << c.source;
        EXPECT_FLOAT_EQ(script->GetWakeTime(), c.wake) << c.source;
        lua_getglobal(script->GetThread(), "after");
        EXPECT_TRUE(lua_isnil(script->GetThread(), -1)) << "the chunk went on after " << c.source;
        lua_pop(script->GetThread(), 1);
    }
}

TEST_F(ScriptLibraryTest, AWaitInsideAHookFailsTheHookButSetsTheState) {
    const std::string path = WriteFile(
        "hook.lua", "function Update() Script.WaitFrame(3) reached = true end\nfunction Other() return 9 end\n");
    LuaScript* script = ScriptEngine::CreateScript();
    // The chunk only defines two functions, so it runs to its end and Start returns 0 instead of
    // LUA_YIELD.
    ASSERT_EQ(script->Start(path.c_str()), 0);
    lua_State* thread = script->GetThread();
    lua_getglobal(thread, "Update");
    // In Lua 5.1 a coroutine cannot yield through lua_pcall, so the wait turns into an error here.
    // The state and frame count are recorded all the same, which is why the script counts as busy
    // although nothing is suspended.
    ASSERT_NE(lua_pcall(thread, 0, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(thread, -1)).find("yield across"), std::string::npos);
    lua_pop(thread, 1);
    EXPECT_EQ(script->GetState(), LuaScript::WaitingForFrames);
    EXPECT_EQ(script->GetFramesToWait(), 3);
    EXPECT_TRUE(script->IsBusy());
    // The thread is intact: nothing of the hook is left and other calls still work.
    EXPECT_EQ(lua_gettop(thread), 0);
    // Status 0 means the thread is neither suspended nor dead from an error, so functions can
    // still be called on it directly.
    EXPECT_EQ(lua_status(thread), 0);
    lua_getglobal(thread, "reached");
    EXPECT_TRUE(lua_isnil(thread, -1));
    lua_pop(thread, 1);
    lua_getglobal(thread, "Other");
    ASSERT_EQ(lua_pcall(thread, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(thread, -1), 9);
    lua_pop(thread, 1);
}

TEST_F(ScriptLibraryTest, WaitsOnTheMainStateDoNothing) {
    // `done` is set only if all three waits return normally instead of yielding or raising an
    // error.
    EXPECT_EQ(Run(L, "Script.WaitFrame(1) Script.WaitTime(2) Script.WaitSeconds(3) done = true"), "");
    lua_getglobal(L, "done");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    // The argument is still checked on the main state: a string that is no number raises an error.
    EXPECT_NE(Run(L, "Script.WaitFrame('x')"), "");
    EXPECT_EQ(Run(L, "assert(Script.ObjectFunction() == nil)"), "");
}

TEST_F(ScriptLibraryTest, CompileWritesALoadableStrippedChunk) {
    const std::string source = WriteFile("Source.lua", "local function twice(x) return x * 2 end\nresult = twice(21)\n");
    const std::string target = (m_Directory / "Compiled.luac").string();
    // The paths travel as globals rather than inside the Lua source, so no character in them needs
    // escaping.
    lua_pushstring(L, source.c_str());
    lua_setglobal(L, "source");
    lua_pushstring(L, target.c_str());
    lua_setglobal(L, "target");
    ASSERT_EQ(Run(L, "Script.Compile(source, target)"), "");

    std::ifstream file(target, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A Lua 5.1 chunk starts with a 12-byte header: the four signature bytes, the version byte
    // 0x51, then format and size fields.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x1bLua\x51"));
    EXPECT_EQ(bytes.find("Source.lua"), std::string::npos);
    // `twice` is a local, so its name exists only in debug data. The global `result` is a string
    // constant the code needs, and it has to survive stripping.
    EXPECT_EQ(bytes.find("twice"), std::string::npos) << "local names are kept";
    // Lua's own loader runs it.
    ASSERT_EQ(luaL_loadfile(L, target.c_str()), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_EQ(Number(L, "result"), 42);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptLibraryTest, CompileWritesNothingWhenItCannot) {
    const std::string good = WriteFile("good.lua", "x = 1\n");
    const std::string bad = WriteFile("bad.lua", "x = = 1\n");
    const std::string target = (m_Directory / "out.luac").string();
    lua_pushstring(L, good.c_str());
    lua_setglobal(L, "good");
    lua_pushstring(L, bad.c_str());
    lua_setglobal(L, "bad");
    lua_pushstring(L, target.c_str());
    lua_setglobal(L, "target");
    lua_pushstring(L, (m_Directory / "no" / "such" / "dir" / "x.luac").string().c_str());
    lua_setglobal(L, "unwritable");
    // The four failures are a missing target argument, a syntax error, a target in a directory
    // that does not exist and a missing source. Each ends quietly, with no Lua error and no
    // message box.
    EXPECT_EQ(Run(L, "Script.Compile(good)"), "");
    EXPECT_EQ(Run(L, "Script.Compile(bad, target)"), "");
    EXPECT_EQ(Run(L, "Script.Compile(good, unwritable)"), "");
    EXPECT_EQ(Run(L, "Script.Compile(good .. '.missing', target)"), "");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(lua_gettop(L), 0);
}

// Pipes at script paths: loading one and compiling into one both give up at once.
TEST_F(ScriptLibraryTest, PipesAtScriptPathsAreRefusedWithoutWaiting) {
    const std::string pipe = (m_Directory / "Level.lua").string();
    TestSupport::FifoWatchdog watchdog(pipe);
    ASSERT_TRUE(watchdog.Made());
    EXPECT_EQ(ScriptEngine::LoadScriptFile(L, pipe.c_str(), false), LUA_ERRFILE);
    // The text is copied because Lua's pointer is only sure to stay valid while the string is on
    // the stack, which is cleared below.
    const std::string message = lua_tostring(L, -1);
    EXPECT_NE(message.find("cannot open"), std::string::npos) << message;
    lua_settop(L, 0);

    const std::string good = WriteFile("good.lua", "x = 1\n");
    const std::string target = (m_Directory / "out.luac").string();
    lua_pushstring(L, good.c_str());
    lua_setglobal(L, "good");
    lua_pushstring(L, pipe.c_str());
    lua_setglobal(L, "pipe");
    lua_pushstring(L, target.c_str());
    lua_setglobal(L, "target");
    // The pipe is tried first as the target, then as the source.
    EXPECT_EQ(Run(L, "Script.Compile(good, pipe)"), "");
    EXPECT_EQ(Run(L, "Script.Compile(pipe, target)"), "");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo) << "the pipe is left alone";
    EXPECT_FALSE(watchdog.HadToRescue()) << "a script file open waited for the pipe's other end";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptLibraryTest, RunExecutesASharedFileInTheMainState) {
    // Script.Run reads below the executable's own Resources\Scripts directory.
    const std::filesystem::path file =
        std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts" / "SharedRunTest.lua";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // script reads it. The counter shows how often the file ran, and the three return values give
    // Run something to discard.
    std::ofstream(file) << "runCount = (runCount or 0) + 1\nreturn 1, 2, 3\n";

    const std::string path = WriteFile("runner.lua", "Script.Run('SharedRunTest.lua')\nseen = runCount\n");
    LuaScript* script = ScriptEngine::CreateScript();
    ASSERT_EQ(script->Start(path.c_str()), 0);
    // The script never assigns `runCount` itself; it sees the value because its globals fall back
    // to the shared ones.
    EXPECT_EQ(Number(script->GetThread(), "seen"), 1);
    EXPECT_EQ(Number(L, "runCount"), 1) << "the file runs in the main state";
    // The file is executed anew on each call: one run from the script plus fifty here make 51.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Run(L, "Script.Run('SharedRunTest.lua')"), "");
    EXPECT_EQ(Number(L, "runCount"), 51);
    EXPECT_EQ(lua_gettop(L), 0) << "results pile up on the main stack";
    EXPECT_EQ(Run(L, "Script.Run('NoSuchFile.lua') Script.Run()"), "");
    // This file lies outside the scratch directory, so TearDown does not delete it.
    std::filesystem::remove(file);
}

// The engine's generator, written out here: state * 214013 + 2531011, bits 16 to 30.
struct Generator {
    std::uint32_t state;
    int Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From seed 77 the
        // state becomes 77 * 214013 + 2531011 = 19010012, and its upper bits give 290.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    // Next can return 32767, which the remainder maps to 0. The fraction therefore stays below 1,
    // and scaling it by 6 and rounding down never exceeds 5.
    double Fraction() { return static_cast<double>(Next() % 32767) / 32767.0; }
};

TEST_F(ScriptLibraryTest, MathRandomDrawsFromTheEngineGenerator) {
    ASSERT_EQ(Run(L, "math.randomseed(77) a = math.random() b = math.random(6) c = math.random(-3, 3)"), "");
    // The mirror must draw in the order of the Lua calls, one draw for each, or every later
    // comparison shifts.
    Generator expected{77};
    EXPECT_DOUBLE_EQ(Number(L, "a"), expected.Fraction());
    EXPECT_DOUBLE_EQ(Number(L, "b"), std::floor(expected.Fraction() * 6) + 1);
    // The range -3 to 3 holds seven integers, so the scaled draw runs from 0 to 6 before 3 is
    // taken off.
    EXPECT_DOUBLE_EQ(Number(L, "c"), std::floor(expected.Fraction() * 7) - 3);
    // Scripts and the engine share one sequence.
    EXPECT_EQ(Core::Rand(), expected.Next());
    Core::SRand(5);
    ASSERT_EQ(Run(L, "d = math.random(1000000)"), "");
    Generator fromEngine{5};
    EXPECT_DOUBLE_EQ(Number(L, "d"), std::floor(fromEngine.Fraction() * 1000000) + 1);

    EXPECT_NE(Run(L, "math.random(0)").find("interval is empty"), std::string::npos);
    EXPECT_NE(Run(L, "math.random(3, 2)").find("interval is empty"), std::string::npos);
    EXPECT_NE(Run(L, "math.random(1, 2, 3)").find("wrong number of arguments"), std::string::npos);
    // This range holds 4294967295 integers, more than an int can count, and must still be
    // accepted.
    EXPECT_EQ(Run(L, "assert(math.random(-2147483647, 2147483647))"), "");

    // Seeds that are not numbers of the int range seed as Random.SetSeed reads them.
    struct Case {
        const char* call;
        std::uint32_t seed;
    };
    // Finite seeds near the 32-bit range wrap: -1 becomes 4294967295, and 4294967298 - 4294967296
    // leaves 2. The extremes match a clamp to 64 bits that keeps the low 32: all ones for
    // infinity, all zeros for -1e300. NaN gives 0.
    const Case seeds[] = {{"math.randomseed(-1)", 4294967295u}, {"math.randomseed(4294967298)", 2u},
                          {"math.randomseed(0/0)", 0u}, {"math.randomseed(1/0)", 4294967295u},
                          {"math.randomseed(-1e300)", 0u}};
    for (const Case& c : seeds) {
        ASSERT_EQ(Run(L, c.call), "") << c.call;
        Generator seeded{c.seed};
        EXPECT_EQ(Core::Rand(), seeded.Next()) << c.call;
    }
}

} // namespace
