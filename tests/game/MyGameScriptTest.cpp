// MyGame in scripts: `new` and Game.Get give the running game and nothing else, the class
// takes the framework game's place in the bindings, and ObjectFunction calls into a script.
#include "GameTestSupport.h"
#include "TestLevels.h"

#include "bindings/ScriptRegistry.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptObjects.h"

#include <string>

using namespace GameTest;

namespace {

// Searches the registration table by slot and not by name, so the name check proves what that slot
// holds. It starts neither a game nor a script engine itself.
TEST(MyGameScript, TheGameClassTakesTheFrameworkGamesPlace) {
    const ScriptRegistrationInfo* entries = nullptr;
    const int count = GetScriptRegistrations(&entries);
    int myGame = -1;
    for (int i = 0; i < count; ++i)
        if (entries[i].slot == BindingSlot::MyGame) myGame = i;
    // Stops here when no entry has the slot, since -1 must not be used as an index below.
    ASSERT_NE(myGame, -1);
    EXPECT_STREQ(entries[myGame].name, "MyGame");
}

TEST(MyGameScript, NewAndGameGetHandOutTheRunningGameOnly) {
    {
        // Lives only in this inner block: its end destroys the game, which the second half of the
        // test relies on.
        GameHarness harness(new TestLevels(), MyGame::kStartingLevel);
        lua_State* L = ScriptEngine::GetState();
        EXPECT_EQ(Eval(L, "tostring(Game.Get())"), "MyGame");
        EXPECT_EQ(Eval(L, "MyGame.new() == Game.Get()"), "true");
        EXPECT_EQ(Eval(L, "MyGame() == Game.Get()"), "true");
        // The class table is itself the metatable of the game object, so scripts that reach the
        // one reach the other.
        EXPECT_EQ(Eval(L, "getmetatable(Game.Get()) == MyGame"), "true");
        EXPECT_EQ(Eval(L, "Game.className"), "nil") << "Game is the library, not a class";
        EXPECT_EQ(Eval(L, "MyGame.className"), "MyGame");
        EXPECT_EQ(Eval(L, "Game.Get():GetLevelsCount()"), "7");
        EXPECT_EQ(Eval(L, "type(MyGame.ObjectFunction)"), "function");
        EXPECT_EQ(Engine::Application::GetInstance(), static_cast<Engine::Application*>(&harness.Game()))
            << "no second application";
        // Run returns the error text, so an empty string means the call succeeded; the title is
        // then read from the real window.
        EXPECT_EQ(GameTest::Run(L, "Game.Get():SetTitle('from a script')"), "");
        EXPECT_EQ(std::string(harness.Game().GetWindow()->GetTitle()), "from a script");
    }
    // No game: new raises, Get gives nothing.
    ScriptEngine::Initialize();
    // The harness is gone, so the engine and its bindings are set up by hand here, and the
    // Shutdown at the end matches this start.
    RegisterScriptBindings();
    lua_State* L = ScriptEngine::GetState();
    const std::string error = GameTest::Run(L, "MyGame.new()");
    EXPECT_NE(error.find("no game is running"), std::string::npos) << error;
    // select('#') counts results and so tells nothing at all, 0, from a returned nil, which would
    // count as 1.
    EXPECT_EQ(Eval(L, "select('#', Game.Get())"), "0");
    ScriptEngine::Shutdown();
}

TEST(MyGameScript, ObjectFunctionWithoutAScriptGivesNothing) {
    GameHarness harness(new TestLevels(), MyGame::kStartingLevel);
    lua_State* L = ScriptEngine::GetState();
    // Two results are asked for and print exists as a global, yet the count is 0: without a script
    // there is neither a call nor padding with nil.
    EXPECT_EQ(Eval(L, "select('#', Game.Get():ObjectFunction('print', 2, 'a', 'b'))"), "0");
    EXPECT_EQ(lua_gettop(L), 0);
}

// Runs a script whose Add and Fail raise a counter before they do anything else, so a test can
// tell a call that failed from one that was never made. Call puts the arguments on the stack L,
// passes them to CallScriptFunction and turns the outcome into text, such as "2: 7 sum" for two
// results.
class ObjectFunctionTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        m_Script = ScriptEngine::CreateScript();
        const std::string path = WriteFixture("functions.lua",
                                              "calls = 0\n"
                                              "function Add(a, b) calls = calls + 1 return a + b, 'sum' end\n"
                                              "function Fail() calls = calls + 1 error('broken') end\n"
                                              "function Echo(...) return ... end\n");
        ASSERT_EQ(m_Script->Start(path.c_str()), 0);
    }
    // ObjectFunction(name, wanted, ...) as a bound method sees it: the object first.
    std::string Call(const std::string& arguments) {
        lua_settop(L, 0);
        lua_pushnil(L);  // the object
        // The arguments are compiled as a Lua return statement, so a case can use any expression,
        // such as 0/0 or {}; LUA_MULTRET leaves all the values in order above the nil.
        const std::string source = "return " + arguments;
        EXPECT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "=args"), 0);
        EXPECT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0);
        const int threadTop = lua_gettop(m_Script->GetThread());
        const int results = MyGame::CallScriptFunction(m_Script, L);
        EXPECT_EQ(lua_gettop(m_Script->GetThread()), threadTop) << "the script's stack is left as it was";
        std::string text = std::to_string(results) + ":";
        // The results are the topmost values: with 5 on the stack and 2 results, they are at 4 and
        // 5. Each round must leave the height unchanged, because the loop reads it again.
        for (int i = lua_gettop(L) - results + 1; i <= lua_gettop(L); ++i) {
            // Lua's own tostring also turns nil into text, where lua_tostring would give a null
            // pointer.
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            // The text is copied before the pop, as Lua guarantees the pointer only while the
            // value is on the stack.
            text += std::string(" ") + lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        return text;
    }
    LuaScript* m_Script = nullptr;
};

TEST_F(ObjectFunctionTest, CallsTheScriptsFunctionAndHandsBackTheResultsAskedFor) {
    struct Case {
        const char* arguments;
        const char* results;
    };
    // Surplus results are cut and missing ones padded with nil. A wanted count that is nil,
    // negative, not a number or absent gives none. The table passed to Echo is left out and not
    // replaced by nil, so 5 moves up to first place.
    const Case cases[] = {
        {"'Add', 2, 3, 4", "2: 7 sum"},       {"'Add', 1, 3, 4", "1: 7"},
        {"'Add', 0, 3, 4", "0:"},             {"'Add', nil, 3, 4", "0:"},
        {"'Add', -3, 3, 4", "0:"},            {"'Add', 0/0, 3, 4", "0:"},
        {"'Echo', 3, 'x'", "3: x nil nil"},   {"'Echo', 2, {}, 5", "2: 5 nil"},
        {"'Fail', 2", "0:"},                  {"'Missing', 2, 1", "0:"},
        {"'calls', 1", "0:"},                 {"42, 1", "0:"},
        {"'Add'", "0:"},
    };
    // Seven rows run Add and one runs Fail, which makes the 8 below. The bare 'Add' counts too, as
    // it raises the counter before adding nil fails; Echo does not count.
    for (const Case& c : cases) EXPECT_EQ(Call(c.arguments), c.results) << c.arguments;
    // Every call that found its function ran it, whatever results were asked for.
    EXPECT_EQ(ScriptGlobal(m_Script->GetThread(), "calls"), "8");
    EXPECT_EQ(MyGame::CallScriptFunction(nullptr, L), 0);
}

} // namespace
